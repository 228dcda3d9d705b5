#pragma once

#include "World/Geometry.h"

#include <QString>

#include <array>
#include <optional>

// What flies: a balloon or an airship; written out as its raw string.
enum class FlightKind { balloon, airship };

inline constexpr std::array<FlightKind, 2> allFlightKinds = {FlightKind::balloon,
                                                             FlightKind::airship};

QString rawValue(FlightKind kind);
std::optional<FlightKind> flightKindFromRawValue(const QString& raw);

// The drawn box at scale 1, in points.
Size baseSize(FlightKind kind);
