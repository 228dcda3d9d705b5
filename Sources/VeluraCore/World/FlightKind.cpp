/*
 * Maps each kind to its raw string and unscaled size, and finds a kind again by comparing those
 * strings.
 */
#include "World/FlightKind.h"

QString rawValue(FlightKind kind) {
    switch (kind) {
    case FlightKind::balloon:
        return QStringLiteral("balloon");
    case FlightKind::airship:
        return QStringLiteral("airship");
    }
    return {};
}

std::optional<FlightKind> flightKindFromRawValue(const QString& raw) {
    for (FlightKind kind : allFlightKinds) {
        // The comparison is exact and case-sensitive, so "Balloon" finds no kind.
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

Size baseSize(FlightKind kind) {
    switch (kind) {
    case FlightKind::balloon:
        return {220, 300};
    case FlightKind::airship:
        return {380, 155};
    }
    return {};
}
