#pragma once

#include <QImage>
#include <QSize>

// The airship, the reminder plane and its banner. All face right.
namespace CraftPainter {

inline constexpr QSize airshipSize{760, 310};
inline constexpr QSize airplaneSize{400, 200};
inline constexpr QSize ribbonSize{620, 196};

QImage paintAirship();
QImage paintAirplane();
QImage paintRibbon();

} // namespace CraftPainter
