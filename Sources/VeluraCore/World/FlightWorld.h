#pragma once

#include "World/FlightBody.h"
#include "World/FlightKind.h"
#include "World/Geometry.h"
#include "World/PlaneFlight.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <utility>

// The simulated sky: balloons and airships drifting over the screen rectangles and at most one
// reminder plane. Reproducible from its seed and the calls it receives: it never reads the clock
// and draws chance only from its own generator.
class FlightWorld {
public:
    explicit FlightWorld(std::uint64_t seed);

    const QHash<QUuid, FlightBody>& bodies() const { return m_bodies; }
    const std::optional<PlaneFlight>& plane() const { return m_plane; }
    const QList<Rect>& screens() const { return m_screens; }
    std::optional<Point> suctionCenter() const { return m_suctionCenter; }
    double suctionRadius() const { return m_suctionRadius; }

    // Screens, placement and lifecycle.
    void setScreens(const QList<Rect>& screens);
    void upsert(const QUuid& id, FlightKind kind, std::int64_t skin, std::optional<QUuid> itemId,
                double scale, std::optional<Point> position = std::nullopt);
    void depart(const QUuid& id);
    void remove(const QUuid& id);

    // One frame: dt seconds since the last one, now the caller's animation clock.
    void update(double dt, double now);

    // The user's hand: recall and return, carrying, and the gathering circle.
    void recall(const QUuid& id, Point to, double scale);
    void release(const QUuid& id);
    bool beginDrag(const QUuid& id);
    void drag(const QUuid& id, Point to);
    void endDrag(const QUuid& id);

    // The reminder plane.
    bool startPlane(const QUuid& id, const QString& title, Rect screen);
    void stopPlane();
    void updatePlane(const QUuid& id, const QString& title);
    void pausePlane();
    void resumePlane(std::optional<QString> title = std::nullopt);

private:
    friend class FlightWorldProbe; // tests reach the geometry and the generator through it

    struct Constrained {
        Point point;
        bool hitX = false;
        bool hitY = false;
    };
    struct TrailSample {
        Point point;
        double time = 0;
    };
    // Factors shared by every body within one sub-step.
    struct StepFactors {
        double h = 0;
        double ease = 0;
        double decay035 = 1; // departing shrink
        double decay04 = 1;  // scatter slowdown
        double decay2 = 1;   // scatter tilt
        double decay5 = 1;   // return tilt
        double decay8 = 1;   // recall tilt
        double decay16 = 1;  // wind tilt
    };

    double nextRandom();

    Rect screenContainingOrNearest(Point p) const;
    Constrained constrained(Point p, const FlightBody& body) const;
    Point roamingPoint(const Rect& rect, std::optional<QUuid> excluding);
    static std::optional<std::pair<Point, Point>> passage(const Rect& from, const Rect& to,
                                                          double fraction);
    Point recallTarget(Point to) const;
    void endHold();

    void advance(double h, double now);
    void stepDeparting(FlightBody& body, const StepFactors& f) const;
    void stepGathered(FlightBody& body, Point goal, const StepFactors& f) const;
    void stepScattering(FlightBody& body, const StepFactors& f) const;
    static void stepRecalled(FlightBody& body, const StepFactors& f);
    static void stepReturning(FlightBody& body, const StepFactors& f);
    void stepCruising(FlightBody& body, double now, const StepFactors& f);
    void resolveCollisions();

    void gatherNearbyBalloons();
    void releaseSuction(bool scatter);
    void testCircleGesture();

    void flyPlane(double h);
    // Lighter bodies give way more, in collisions and in the plane's wake.
    static double collisionWeight(const FlightBody& body);
    static void applyWind(const PlaneFlight& plane, FlightBody& body, double dt);
    QList<Point> tourRoute() const;

    QHash<QUuid, FlightBody> m_bodies;
    std::optional<PlaneFlight> m_plane;
    QList<Rect> m_screens;
    std::optional<Point> m_suctionCenter;
    double m_suctionRadius = 0;
    std::uint64_t m_randomState = 1;
    QList<QUuid> m_bodyOrder;
    std::optional<QUuid> m_dragOwner;
    QList<TrailSample> m_dragTrail;
    double m_simulationTime = 0;
    QHash<QUuid, Vector> m_gatherOffsets; // slot of each gathered balloon, from the centre
};
