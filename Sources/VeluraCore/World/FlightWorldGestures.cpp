/*
 * Turns the user's grabbing, calling and letting go of bodies into state that the stepping code
 * acts on. These methods set flags, progress values and saved positions, and advance() then runs
 * one behaviour per body, testing in a fixed order: departing, dragged, gathered, scattering,
 * recalled, returning, cruising. Starting a behaviour therefore means clearing those tested before
 * it. Dragging a balloon also leaves a timed trail; once that closes into a loop, a circle opens
 * that gathers nearby balloons, travels with the held one and scatters them when the drag ends.
 */
#include "World/FlightWorld.h"

#include <cmath>
#include <limits>

namespace {

constexpr double minimumRecallScale = 0.1;

// Drag samples closer than this to the last one add nothing to the gesture.
constexpr double trailSpacing = 4;
// The gesture looks back this many seconds of world time.
constexpr double trailWindow = 3;
constexpr qsizetype minimumTrailSamples = 12;
constexpr double minimumGestureDuration = 0.3;
// A loop counts between these sizes across, when roughly round.
constexpr double minimumLoopSize = 44;
constexpr double maximumLoopSize = 700;
constexpr double minimumLoopRoundness = 0.55;
constexpr double minimumLoopTurn = 5.183627878423159; // 1.65 π
constexpr double minimumLoopPath = 160;
constexpr double minimumOneWayShare = 0.82;
constexpr double closingShareOfRadius = 0.9;
constexpr double radiusPerLoopRadius = 5;
constexpr double minimumSuctionRadius = 400;
constexpr double maximumSuctionRadius = 900;

// Gathered balloons sit on a sunflower around the centre.
constexpr double goldenAngle = 2.399963229728653; // π (3 − √5)
constexpr double sunflowerSpacing = 24;

constexpr double scatterDuration = 1.6;
constexpr double scatterBaseSpeed = 65;
constexpr double scatterSpeedPerScale = 25;
constexpr double scatterBaseDistance = 260;
constexpr double scatterDistancePerScale = 100;
constexpr double scatterCruiseDelay = 120;
constexpr double scatterCrossingDelay = 240;

} // namespace

void FlightWorld::recall(const QUuid& id, Point to, double scale) {
    const auto it = m_bodies.find(id);
    if (it == m_bodies.end() || it->isDeparting || it->isDragged)
        return;
    FlightBody& body = *it;
    // advance() looks at gathering and scattering before recall, so leftovers of either would hold
    // up the recall glide.
    m_gatherOffsets.remove(id);
    body.isGathered = false;
    body.scatterRemaining = 0;
    if (!body.isRecalled) {
        // A second recall keeps the place saved by the first.
        body.returnPosition = body.position;
        body.returnVelocity = body.velocity;
    }
    body.isRecalled = true;
    // The glide restarts from wherever the body is now, so a second recall made halfway heads for
    // the new target without a jump.
    body.recallProgress = 0;
    body.recallFrom = body.position;
    body.recallFromScale = body.scale;
    body.recallTo = recallTarget(to);
    body.recallScale = std::max(scale, minimumRecallScale);
    body.velocity = {};
}

void FlightWorld::release(const QUuid& id) {
    const auto it = m_bodies.find(id);
    if (it == m_bodies.end() || !it->isRecalled || it->isDeparting)
        return;
    FlightBody& body = *it;
    body.isRecalled = false;
    // Progress 0 hands the body to stepReturning and keeps it out of collisions and gathering
    // until it reaches 1.
    body.returnProgress = 0;
    body.returnFrom = body.position;
    body.returnFromScale = body.scale;
    // The return glide interpolates position and ignores velocity, so this takes effect only when
    // cruising resumes.
    body.velocity = body.returnVelocity;
}

bool FlightWorld::beginDrag(const QUuid& id) {
    const auto found = m_bodies.constFind(id);
    if (found == m_bodies.cend() || found->isDeparting)
        return false;
    releaseSuction(false);
    // One body at most is held; the previous one simply resumes cruising where it is.
    for (const QUuid& other : std::as_const(m_bodyOrder)) {
        if (other == id)
            continue;
        const auto it = m_bodies.find(other);
        if (it != m_bodies.end())
            it->isDragged = false;
    }
    FlightBody& body = m_bodies[id];
    m_dragOwner = id;
    m_dragTrail = {TrailSample{body.position, m_simulationTime}};
    body.isGathered = false;
    body.scatterRemaining = 0;
    body.isDragged = true;
    body.isRecalled = false;
    // Ends a return that was under way; left below 1, stepReturning would take over after the drop
    // and pull the body back onto its old glide.
    body.returnProgress = 1;
    body.velocity = {};
    body.tilt = 0;
    body.windTilt = 0;
    body.crossingEntry.reset();
    body.crossingExit.reset();
    return true;
}

void FlightWorld::drag(const QUuid& id, Point to) {
    const auto it = m_bodies.find(id);
    if (it == m_bodies.end() || !it->isDragged)
        return;
    // Read before the move, so that the circle shifts by the distance the body really covered
    // after constraining, not by the pointer's.
    const Point old = it->position;
    it->position = constrained(to, *it).point;
    const Point now = it->position;
    if (it->kind == FlightKind::airship || m_dragOwner != id)
        return;

    if (m_suctionCenter) {
        // The circle and its balloons follow the held one.
        const Vector delta = now - old;
        *m_suctionCenter += delta;
        for (const QUuid& other : std::as_const(m_bodyOrder)) {
            const auto g = m_bodies.find(other);
            if (g != m_bodies.end() && g->isGathered)
                g->position = constrained(g->position + delta, *g).point;
        }
        return;
    }

    if (!m_dragTrail.isEmpty() && distance(now, m_dragTrail.last().point) < trailSpacing)
        return;
    m_dragTrail.append({now, m_simulationTime});
    m_dragTrail.removeIf(
        [this](const TrailSample& sample) { return m_simulationTime - sample.time > trailWindow; });
    testCircleGesture();
}

// A loop needs enough samples and time, a roughly round bounding box, and a nearly full turn
// around the box's centre, mostly one way and ending close to its start. The start is the oldest
// sample still in the window.
void FlightWorld::testCircleGesture() {
    if (m_dragTrail.size() < minimumTrailSamples ||
        m_simulationTime - m_dragTrail.first().time < minimumGestureDuration)
        return;

    double minX = std::numeric_limits<double>::infinity();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    for (const TrailSample& sample : std::as_const(m_dragTrail)) {
        minX = std::min(minX, sample.point.x);
        maxX = std::max(maxX, sample.point.x);
        minY = std::min(minY, sample.point.y);
        maxY = std::max(maxY, sample.point.y);
    }
    const double bw = maxX - minX;
    const double bh = maxY - minY;
    const double small = std::min(bw, bh);
    const double large = std::max(bw, bh);
    // The size test comes first, so large is at least 44 when it divides. A box of 100 by 60
    // passes with 0.6; 100 by 50 does not.
    if (!(small >= minimumLoopSize && large <= maximumLoopSize &&
          small / large > minimumLoopRoundness))
        return;

    const Point c{minX + bw / 2, minY + bh / 2};
    double sum = 0;
    double sumAbs = 0;
    double path = 0;
    for (qsizetype k = 0; k + 1 < m_dragTrail.size(); ++k) {
        const Point p = m_dragTrail[k].point;
        const Point q = m_dragTrail[k + 1].point;
        const double raw = std::atan2(q.y - c.y, q.x - c.x) - std::atan2(p.y - c.y, p.x - c.x);
        // Wraps the difference into −π..π, so crossing the cut of atan2 does not count as a turn
        // back: from 3.1 to −3.1, raw is −6.2 and delta about 0.08.
        const double delta = std::atan2(std::sin(raw), std::cos(raw));
        sum += delta;
        sumAbs += std::abs(delta);
        path += distance(p, q);
    }
    const double turn = std::abs(sum);
    // A quarter of width plus height is the mean radius: 240 by 200 gives 110, hence a closing gap
    // below 99 and a suction radius of 550.
    const double r = (bw + bh) / 4;
    const bool closed =
        distance(m_dragTrail.last().point, m_dragTrail.first().point) < closingShareOfRadius * r;
    // A hand that swings back adds to sumAbs but takes away from sum. A net turn of 6 out of 7
    // radians passes at 0.86; 6 out of 7.5 fails at 0.8.
    if (!(turn >= minimumLoopTurn && path >= minimumLoopPath &&
          turn / std::max(sumAbs, 0.01) > minimumOneWayShare && closed))
        return;

    m_suctionCenter = c;
    m_suctionRadius =
        std::min(std::max(radiusPerLoopRadius * r, minimumSuctionRadius), maximumSuctionRadius);
    gatherNearbyBalloons();
}

void FlightWorld::endDrag(const QUuid& id) {
    const auto found = m_bodies.constFind(id);
    if (found == m_bodies.cend() || !found->isDragged)
        return;
    if (m_dragOwner == id) {
        releaseSuction(true);
        m_dragOwner.reset();
        m_dragTrail.clear();
    }
    FlightBody& body = m_bodies[id];
    body.isDragged = false;
    body.returnPosition = body.position;
    body.cruiseTarget = body.position;
    // With the timers empty, stepCruising starts fresh ones, so the body stays around the drop
    // point: at phase 2 it picks a new target 114 seconds later.
    body.nextCruiseAt.reset();
    body.nextCrossingAt.reset();
    body.velocity = {};
}

// Called when the circle opens and again in every sub-step, so balloons that drift inside later
// join too. Unlike the hash, m_bodyOrder hands out the slots in a repeatable order.
void FlightWorld::gatherNearbyBalloons() {
    if (!m_suctionCenter)
        return;
    const Point c = *m_suctionCenter;
    for (const QUuid& id : std::as_const(m_bodyOrder)) {
        const auto it = m_bodies.find(id);
        if (it == m_bodies.end())
            continue;
        FlightBody& body = *it;
        if (body.kind != FlightKind::balloon || body.isDragged || body.isRecalled ||
            body.isDeparting || body.returnProgress < 1 ||
            !(distance(body.position, c) < m_suctionRadius))
            continue;
        if (!m_gatherOffsets.contains(id)) {
            // Counting the slots held, so a late joiner may share a slot someone left.
            const auto k = static_cast<double>(m_gatherOffsets.size());
            const double angle = k * goldenAngle;
            // The extra spacing keeps the first slot off the centre: k = 0 lies 24 away, k = 4
            // lies 72 away.
            const double radius = sunflowerSpacing * std::sqrt(k) + sunflowerSpacing;
            m_gatherOffsets.insert(id, Vector{std::cos(angle), std::sin(angle)} * radius);
        }
        body.isGathered = true;
        body.scatterRemaining = 0;
        body.crossingEntry.reset();
        body.crossingExit.reset();
    }
}

void FlightWorld::releaseSuction(bool scatter) {
    const std::optional<Point> centre = m_suctionCenter;
    const bool scatters = scatter && centre.has_value();
    for (const QUuid& id : std::as_const(m_bodyOrder)) {
        const auto it = m_bodies.find(id);
        if (it == m_bodies.end() || !it->isGathered)
            continue;
        FlightBody& body = *it;
        body.isGathered = false;
        body.returnPosition = body.position;
        if (scatters) {
            const Vector out = body.position - *centre;
            // Within one point of the centre the outward direction means little, so the phase
            // supplies the angle.
            const double a = out.length() > 1 ? std::atan2(out.dy, out.dx) : body.phase;
            const Vector direction{std::cos(a), std::sin(a)};
            // At scale 1 this is 90 points per second, toward a target 360 points from the centre
            // before constraining.
            body.velocity = direction * (scatterSpeedPerScale * body.scale + scatterBaseSpeed);
            body.scatterRemaining = scatterDuration;
            body.cruiseTarget =
                constrained(*centre + direction * (scatterDistancePerScale * body.scale +
                                                   scatterBaseDistance),
                            body)
                    .point;
            body.nextCruiseAt = m_simulationTime + scatterCruiseDelay;
            body.nextCrossingAt = m_simulationTime + scatterCrossingDelay;
        } else {
            body.velocity = {};
            body.scatterRemaining = 0;
            body.cruiseTarget = body.position;
            body.nextCruiseAt.reset();
            body.nextCrossingAt.reset();
        }
        body.crossingEntry.reset();
        body.crossingExit.reset();
    }
    m_suctionCenter.reset();
    m_suctionRadius = 0;
    m_gatherOffsets.clear();
}
