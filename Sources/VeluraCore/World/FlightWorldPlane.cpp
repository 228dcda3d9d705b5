/*
 * Plans and flies the reminder plane and lets its wake disturb cruising bodies. startPlane builds
 * a list of points, either one straight run across the given screen or, with two or more screens,
 * a rounded tour of them, and stores it with its total length. In each sub-step flyPlane walks
 * that list by distance, before the bodies move, and drops the plane at the end. stepCruising then
 * passes its body to applyWind, unless the plane is gone or paused.
 */
#include "World/FlightWorld.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// The plane starts and ends this far outside the screens, so it flies in and out of view.
constexpr double offscreenRun = 300;
constexpr double crossingSpeed = 125;
constexpr double minimumCrossingTime = 14;
constexpr double crossingLowestHeight = 0.64; // share of the screen's height
constexpr double crossingHeightRange = 0.13;
constexpr double tourSpeed = 160;
constexpr double tourHeight = 0.7;
// Corners of a tour are rounded with a quadratic curve cut at most this far into each leg.
constexpr double maximumCornerCut = 40;
constexpr int cornerPoints = 12;
constexpr double minimumLeg = 0.01;

// The wake: a capsule from behind the plane to ahead of it, fading with distance.
constexpr double wakeBehind = 30;
constexpr double wakeAhead = 190;
constexpr double wakeReach = 155;
constexpr double wakeLengthwiseSquash = 0.7;
constexpr double wakeForward = 0.36;
constexpr double wakeTilt = 0.2;

double yOnScreen(const Rect& screen) {
    return screen.minY() + tourHeight * screen.height();
}

// Keeps the first and last waypoint and rounds every corner between them.
QList<Point> roundCorners(const QList<Point>& waypoints) {
    QList<Point> route{waypoints.first()};
    for (qsizetype i = 1; i + 1 < waypoints.size(); ++i) {
        const Point a = waypoints[i - 1];
        const Point b = waypoints[i];
        const Point c = waypoints[i + 1];
        const double u = distance(a, b);
        const double v = distance(b, c);
        // Dividing by a leg of almost no length would blow up, so such a corner is left out,
        // waypoint included.
        if (!(u > minimumLeg && v > minimumLeg))
            continue;
        // Taking at most a quarter of each leg leaves at least half of it straight between two
        // corners: legs of 100 and 400 give a cut of 25.
        const double w = std::min({u / 4, v / 4, maximumCornerCut});
        const Point p1 = b + (a - b) * (w / u);
        const Point p2 = b + (c - b) * (w / v);
        route.append(p1);
        // Starts at 1 because p1 is already in the route; the last step, t = 1, lands on p2.
        for (int step = 1; step <= cornerPoints; ++step) {
            const double t = static_cast<double>(step) / cornerPoints;
            route.append({(1 - t) * (1 - t) * p1.x + 2 * t * (1 - t) * b.x + t * t * p2.x,
                          (1 - t) * (1 - t) * p1.y + 2 * t * (1 - t) * b.y + t * t * p2.y});
        }
    }
    route.append(waypoints.last());
    return route;
}

} // namespace

bool FlightWorld::startPlane(const QUuid& id, const QString& title, Rect screen) {
    // Refusing before the draws leaves the generator untouched, so a rejected start does not
    // change later chance.
    if (m_plane || !(screen.width() > 0 && screen.height() > 0))
        return false;
    // Both draws happen also for a tour, which ignores them.
    const double direction = nextRandom() < 0.5 ? 1 : -1;
    const double y = screen.minY() +
                     screen.height() * (crossingLowestHeight + crossingHeightRange * nextRandom());

    PlaneFlight plane;
    plane.id = id;
    plane.title = title;
    if (m_screens.size() < 2) {
        const Point left{screen.minX() - offscreenRun, y};
        const Point right{screen.maxX() + offscreenRun, y};
        plane.route = direction > 0 ? QList<Point>{left, right} : QList<Point>{right, left};
        const double length = screen.width() + 2 * offscreenRun;
        // Narrow screens are crossed more slowly, to last 14 seconds: width 1000 gives a run of
        // 1600, which at 125 would take 12.8, so the speed drops to about 114.
        plane.speed = length / std::max(length / crossingSpeed, minimumCrossingTime);
        plane.velocity = {direction * plane.speed, 0};
        plane.direction = direction;
    } else {
        plane.route = roundCorners(tourRoute());
        plane.speed = tourSpeed;
        plane.velocity = {tourSpeed, 0};
        plane.direction = 1;
    }
    for (qsizetype i = 1; i < plane.route.size(); ++i)
        plane.length += distance(plane.route[i - 1], plane.route[i]);
    plane.position = plane.route.first();
    m_plane = plane;
    return true;
}

// The corner waypoints of a tour over every screen, portrait screens and large ones first, the
// first screen last, passing between screens only through shared edges.
QList<Point> FlightWorld::tourRoute() const {
    const Rect first = m_screens.first();
    QList<Rect> order;
    for (const Rect& screen : m_screens) {
        if (screen != first)
            order.append(screen);
    }
    std::stable_sort(order.begin(), order.end(), [](const Rect& a, const Rect& b) {
        const bool portraitA = a.width() < a.height();
        const bool portraitB = b.width() < b.height();
        // Orientation outranks area: 1080 by 1920 comes before 2560 by 1440. The stable sort keeps
        // equals in screen order.
        if (portraitA != portraitB)
            return portraitA;
        return a.width() * a.height() > b.width() * b.height();
    });
    order.append(first);

    Rect current = order.first();
    QList<Point> waypoints{{current.minX() - offscreenRun, yOnScreen(current)},
                           {current.midX(), yOnScreen(current)}};
    for (qsizetype t = 1; t < order.size(); ++t) {
        const Rect target = order[t];
        // Breadth-first search over screen indices: shorter paths leave the queue first, so the
        // path that reaches the target crosses the fewest screens. If none does, current stays as
        // it is and the target adds no waypoints.
        QList<QList<qsizetype>> queue{{m_screens.indexOf(current)}};
        std::set<qsizetype> visited{m_screens.indexOf(current)};
        for (qsizetype head = 0; head < queue.size(); ++head) {
            // A copy, since appending to the queue below may move its elements.
            const QList<qsizetype> path = queue[head];
            const Rect end = m_screens[path.last()];
            if (end == target) {
                for (qsizetype k = 0; k + 1 < path.size(); ++k) {
                    const Rect a = m_screens[path[k]];
                    const Rect b = m_screens[path[k + 1]];
                    if (const auto pair = passage(a, b, 0.5)) {
                        waypoints.append(pair->first);
                        waypoints.append(pair->second);
                    }
                    waypoints.append({b.midX(), yOnScreen(b)});
                }
                current = target;
                break;
            }
            for (qsizetype k = 0; k < m_screens.size(); ++k) {
                // Screens are neighbours when the sky may pass between them.
                if (visited.contains(k) || !passage(m_screens[k], end, 0.5))
                    continue;
                visited.insert(k);
                QList<qsizetype> longer = path;
                longer.append(k);
                queue.append(longer);
            }
        }
    }
    // Always leave to the right of the last screen reached.
    waypoints.append({current.maxX() + offscreenRun, waypoints.last().y});
    return waypoints;
}

void FlightWorld::stopPlane() {
    m_plane.reset();
}

void FlightWorld::updatePlane(const QUuid& id, const QString& title) {
    if (!m_plane)
        return;
    m_plane->id = id;
    m_plane->title = title;
}

// A paused plane keeps its place and still blocks startPlane, but makes no wind.
void FlightWorld::pausePlane() {
    if (m_plane)
        m_plane->isPaused = true;
}

void FlightWorld::resumePlane(std::optional<QString> title) {
    if (title && m_plane)
        m_plane->title = *title;
    if (m_plane)
        m_plane->isPaused = false;
}

// Requires m_plane to be set. The distance due in h may span several route points, as on the short
// pieces of a rounded corner, so the loop spends it piece by piece.
void FlightWorld::flyPlane(double h) {
    PlaneFlight& plane = *m_plane;
    if (plane.isPaused)
        return;
    const qsizetype count = plane.route.size();
    double rem = plane.speed * h;
    while (rem > 0 && plane.segment < count) {
        const Vector d = plane.route[plane.segment] - plane.position;
        const double dist = d.length();
        // A point this near counts as reached, which also avoids dividing by almost zero.
        if (dist < 0.001) {
            ++plane.segment;
            continue;
        }
        plane.velocity = plane.speed * d / dist;
        // Nearly vertical legs keep the heading the banner already shows.
        if (std::abs(plane.velocity.dx) > 2)
            plane.direction = plane.velocity.dx > 0 ? 1 : -1;
        const double step = std::min(dist, rem);
        plane.position += d / dist * step;
        plane.traveled += step;
        if (dist <= step)
            ++plane.segment;
        rem -= step;
    }
    // Passing the last point sets progress to exactly 1, so rounding in traveled cannot leave the
    // plane hanging at the end.
    plane.progress = plane.segment < count ? std::min(plane.traveled / plane.length, 1.0) : 1.0;
    // The reference plane points into m_plane and must not be used after the reset.
    if (plane.progress >= 1)
        m_plane.reset();
}

void FlightWorld::applyWind(const PlaneFlight& plane, FlightBody& body, double dt) {
    const Vector u = plane.velocity / std::max(plane.velocity.length(), 1.0);
    const Vector rel = body.position - plane.position;
    const double along = u.dx * rel.dx + u.dy * rel.dy;
    double across = u.dx * rel.dy - u.dy * rel.dx; // positive to the left of the heading
    // Zero beside the capsule's straight part, from 30 behind to 190 ahead. A body 250 ahead has
    // 60 left over, which the squash counts as 42, so the wake reaches further past its ends than
    // sideways.
    const double excess = along - std::clamp(along, -wakeBehind, wakeAhead);
    const double dist = std::hypot(wakeLengthwiseSquash * excess, across);
    if (dist >= wakeReach)
        return;
    // A target scale of 1.15 gives depth 0 and 0.25 gives 1; the deepest bodies feel 0.7 of the
    // wind.
    const double depth = (1.15 - body.targetScale) / 0.9;
    const double fade = 1 - dist / wakeReach;
    const double strength = fade * fade * (0.7 + 0.3 * (1 - std::clamp(depth, 0.0, 1.0)));
    // Right on the flight line, the body's phase picks its side.
    if (std::abs(across) <= 1)
        across = std::sin(body.phase);
    const double side = across > 0 ? 1 : -1;
    // The square root softens the weight: at target scale 1 an airship gets about 0.47 of a
    // balloon's push, not 0.22.
    const double push = strength * wakeReach * std::sqrt(collisionWeight(body));
    const Vector sideways{-u.dy, u.dx};
    body.velocity += dt * push * (wakeForward * u + side * sideways);
    body.windTilt += dt * strength * plane.direction * wakeTilt;
}
