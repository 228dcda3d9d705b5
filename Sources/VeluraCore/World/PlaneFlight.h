#pragma once

#include "World/Geometry.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>

// The one reminder plane of a world, flying its route with a banner.
struct PlaneFlight {
    QUuid id; // the reminder's id
    QString title;
    Point position;
    Vector velocity;
    double direction = 1; // +1 flying right, −1 left
    Size displaySize{520, 100};
    double progress = 0; // distance flown over route length, 0 … 1
    bool isPaused = false;
    QList<Point> route;
    double speed = 0;         // points per second
    double length = 0;        // sum of the route's legs
    std::int64_t segment = 1; // index of the next waypoint
    double traveled = 0;

    friend bool operator==(const PlaneFlight&, const PlaneFlight&) = default;
};
