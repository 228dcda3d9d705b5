#pragma once

#include "World/FlightKind.h"
#include "World/Geometry.h"

#include <QUuid>

#include <algorithm>
#include <cstdint>
#include <optional>

// One balloon or airship of a flight world. The presenters read the first fifteen fields; the
// rest is the world's own bookkeeping.
struct FlightBody {
    QUuid id;
    FlightKind kind = FlightKind::balloon;
    Point position;         // centre of the drawn box
    Vector velocity;        // points per second
    double scale = 0;       // drawn scale; eases towards targetScale
    double targetScale = 0; // nearness as the caller sets it
    double tilt = 0;        // radians
    double opacity = 1;
    std::int64_t skin = 0;
    std::optional<QUuid> itemId;
    bool isRecalled = false;
    bool isDragged = false;
    bool isGathered = false;
    bool isDeparting = false;
    double recallProgress = 0;

    double phase = 0; // [0, 2π), fixed at creation
    Point recallFrom;
    Point recallTo;
    double recallFromScale = 1;
    double recallScale = 1.2;
    Point returnPosition;
    Vector returnVelocity;
    double returnProgress = 1; // 1 = not returning
    Point returnFrom;
    double returnFromScale = 1;
    double departureAge = 0;
    double windTilt = 0;
    std::optional<double> nextCrossingAt;
    std::optional<Point> crossingEntry;
    std::optional<Point> crossingExit;
    std::optional<Point> cruiseTarget;
    std::optional<double> nextCruiseAt;
    double scatterRemaining = 0;

    // 0 nearest … 1 farthest, from the target scale so a recalled body keeps its depth.
    double depth() const { return depthForScale(targetScale); }
    Size displaySize() const {
        const Size base = baseSize(kind);
        return {base.width * scale, base.height * scale};
    }

    static double depthForScale(double targetScale) {
        return std::clamp((1.15 - targetScale) / 0.9, 0.0, 1.0);
    }

    friend bool operator==(const FlightBody&, const FlightBody&) = default;
};
