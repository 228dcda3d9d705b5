#pragma once

#include "Fixtures.h"
#include "Models/BalloonSlot.h"
#include "World/FlightWorld.h"

#include <QByteArray>
#include <QList>

#include <cmath>

// Readable failures for the geometry types.
inline char* toString(const Point& p) {
    return qstrdup(QByteArray("Point(" + QByteArray::number(p.x, 'g', 17) + ", " +
                              QByteArray::number(p.y, 'g', 17) + ")"));
}
inline char* toString(const Vector& v) {
    return qstrdup(QByteArray("Vector(" + QByteArray::number(v.dx, 'g', 17) + ", " +
                              QByteArray::number(v.dy, 'g', 17) + ")"));
}
inline char* toString(const Rect& r) {
    return qstrdup(QByteArray(
        "Rect(" + QByteArray::number(r.origin.x) + ", " + QByteArray::number(r.origin.y) + ", " +
        QByteArray::number(r.size.width) + ", " + QByteArray::number(r.size.height) + ")"));
}

// For failure messages: the caller keeps the text alive.
inline QByteArray describe(const Point& p) {
    return "(" + QByteArray::number(p.x, 'g', 17) + ", " + QByteArray::number(p.y, 'g', 17) + ")";
}
inline QByteArray describe(const Vector& v) {
    return describe(Point{v.dx, v.dy});
}

// Builders and a clock driver that keep the world tests to the lines that matter.
namespace WorldFixtures {

inline Rect mainScreen() {
    return {0, 0, 1440, 900};
}

// Two screens side by side: 0…1440 and 1440…2880, both 0…900.
inline QList<Rect> sideBySide() {
    return {{0, 0, 1440, 900}, {1440, 0, 1440, 900}};
}

// Drives a world's clock in equal frames; `now` is the clock value of the last frame.
struct Frames {
    FlightWorld& world;
    double now = 0;

    void step(double dt) {
        now += dt;
        world.update(dt, now);
    }
    void run(double seconds, double dt = 1.0 / 60) {
        const int count = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < count; ++i)
            step(dt);
    }
};

inline QUuid addBalloon(FlightWorld& world, int n, double scale = 1,
                        std::optional<Point> at = std::nullopt) {
    const QUuid id = Fixtures::uuid(n);
    world.upsert(id, FlightKind::balloon, n % BalloonSlot::skinCount, std::nullopt, scale, at);
    return id;
}

inline QUuid addAirship(FlightWorld& world, int n, std::optional<Point> at = std::nullopt) {
    const QUuid id = Fixtures::uuid(n);
    world.upsert(id, FlightKind::airship, 0, id, 0.78, at);
    return id;
}

} // namespace WorldFixtures
