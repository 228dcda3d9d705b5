/*
 * Opens FlightWorld's private members to tests through static functions, which works only as long
 * as FlightWorld grants this class access. Some functions forward to a private operation, others
 * read a field, and `body` and `plane` hand out mutable references that bypass the world's own
 * operations. `sameState` compares two worlds field by field, for tests that expect them to stay
 * in step. The class itself keeps no state.
 */
#pragma once

#include "World/FlightWorld.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

// Test access to the world's private geometry, generator and bookkeeping.
class FlightWorldProbe {
public:
    // A public copy of what the world's `constrained` returns, so that tests need not name the
    // world's own result type.
    struct Constrained {
        Point point;
        bool hitX = false;
        bool hitY = false;
    };

    static double nextRandom(FlightWorld& world) { return world.nextRandom(); }
    // Reads the generator's state without drawing a number, so a test can compare it before and
    // after a call.
    static std::uint64_t randomState(const FlightWorld& world) { return world.m_randomState; }
    static Rect screenContainingOrNearest(const FlightWorld& world, Point p) {
        return world.screenContainingOrNearest(p);
    }
    static Constrained constrained(const FlightWorld& world, Point p, const FlightBody& body) {
        const auto c = world.constrained(p, body);
        return {c.point, c.hitX, c.hitY};
    }
    static Point roamingPoint(FlightWorld& world, const Rect& rect,
                              std::optional<QUuid> excluding = std::nullopt) {
        return world.roamingPoint(rect, excluding);
    }
    // Needs no world, as the function it forwards to is static. The result can be empty, so check
    // it before use.
    static std::optional<std::pair<Point, Point>> passage(const Rect& from, const Rect& to,
                                                          double fraction) {
        return FlightWorld::passage(from, to, fraction);
    }
    static QList<Point> tourWaypoints(const FlightWorld& world) { return world.tourRoute(); }
    static void resolveCollisions(FlightWorld& world) { world.resolveCollisions(); }
    static void applyWind(const PlaneFlight& plane, FlightBody& body, double dt) {
        FlightWorld::applyWind(plane, body, dt);
    }

    // A reference into the world, not a snapshot: it shows later changes and must not outlive the
    // world.
    static const QList<QUuid>& bodyOrder(const FlightWorld& world) { return world.m_bodyOrder; }
    static std::optional<QUuid> dragOwner(const FlightWorld& world) { return world.m_dragOwner; }
    // Copies the samples, in order, into pairs, which can be compared with == as `sameState` does.
    static QList<std::pair<Point, double>> dragTrail(const FlightWorld& world) {
        QList<std::pair<Point, double>> trail;
        for (const auto& sample : world.m_dragTrail)
            trail.append({sample.point, sample.time});
        return trail;
    }
    static double simulationTime(const FlightWorld& world) { return world.m_simulationTime; }
    static QHash<QUuid, Vector> gatherOffsets(const FlightWorld& world) {
        return world.m_gatherOffsets;
    }

    // Sets up a body for a case the public operations cannot reach directly.
    static FlightBody& body(FlightWorld& world, const QUuid& id) { return world.m_bodies[id]; }
    // Call this only while there is a plane, because `m_plane` is dereferenced as it is.
    static PlaneFlight& plane(FlightWorld& world) { return *world.m_plane; }

    // All of the state, public and private, equal between the two worlds.
    static bool sameState(const FlightWorld& a, const FlightWorld& b, QString* difference) {
        // Names the first mismatch and gives the false that the caller returns. `difference` may
        // be null, and it is left untouched when the worlds are equal.
        const auto differ = [&](const char* what) {
            if (difference)
                *difference = QString::fromLatin1(what);
            return false;
        };
        if (a.m_bodies != b.m_bodies)
            return differ("bodies");
        if (a.m_plane != b.m_plane)
            return differ("plane");
        if (a.m_screens != b.m_screens)
            return differ("screens");
        if (a.m_suctionCenter != b.m_suctionCenter || a.m_suctionRadius != b.m_suctionRadius)
            return differ("suction");
        // Bodies can match while the generators do not, and then the next random draw would part
        // the worlds.
        if (a.m_randomState != b.m_randomState)
            return differ("randomState");
        // Checked apart from the bodies, so that equal bodies kept in a different order still
        // count as a difference.
        if (a.m_bodyOrder != b.m_bodyOrder)
            return differ("bodyOrder");
        if (a.m_dragOwner != b.m_dragOwner)
            return differ("dragOwner");
        if (dragTrail(a) != dragTrail(b))
            return differ("dragTrail");
        // An exact comparison of doubles: a rounding difference in the last bit is enough to fail.
        if (a.m_simulationTime != b.m_simulationTime)
            return differ("simulationTime");
        if (a.m_gatherOffsets != b.m_gatherOffsets)
            return differ("gatherOffsets");
        // A field added to the world needs a check of its own above, or a difference in it goes
        // unnoticed here.
        return true;
    }
};
