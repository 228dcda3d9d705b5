#pragma once

#include <QImage>
#include <QSize>

struct BalloonSkin;

namespace BalloonPainter {

inline constexpr QSize imageSize{440, 600};

// One balloon skin seen from the front (with its name plate) or from behind.
QImage paint(const BalloonSkin& skin, bool back);

} // namespace BalloonPainter
