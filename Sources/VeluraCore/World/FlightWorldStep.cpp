#include "World/FlightWorld.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Frames are split into sub-steps of at most 1/60 s, and a stalled frame counts at most 0.1 s,
// so the world never tries to catch up.
constexpr double maximumFrame = 0.1;
constexpr double subStepsPerSecond = 60;

constexpr double departureDuration = 1.25;
constexpr double departureBaseRise = 100; // points per second at the start
constexpr double departureRiseGain = 200; // extra points per second for every second of age
constexpr double departureSideDrift = 25; // points per second, sideways by the phase

constexpr double gatherSpring = 7;
constexpr double gatherDamping = 4;
constexpr double gatherMaximumSpeed = 240;
constexpr double gatherTiltPerSpeed = 0.002;
constexpr double gatherMaximumTilt = 0.18;

constexpr double recallDuration = 0.85;
constexpr double returnDuration = 1.1;

// Cruise and crossing timers: the phase spreads them so bodies do not all turn at once.
constexpr double firstCruiseDelay = 90;
constexpr double cruiseDelayPerPhase = 12;
constexpr double minimumCruiseDelay = 100;
constexpr double firstCrossingDelay = 180;
constexpr double crossingDelayPerPhase = 20;
constexpr double crossingRetryDelay = 60;
constexpr double minimumCruiseDelayAfterCrossing = 180;
constexpr double crossingCooldown = 90;
constexpr double waypointReach = 18;

constexpr double balloonSteering = 0.7;
constexpr double airshipSteering = 0.45;
constexpr double airshipCruiseBoost = 1.15;
constexpr double cruiseMaximumTilt = 0.2;
constexpr double cruiseTiltPerSpeed = 0.0018;

// Margins take speed out of a body that bounces off them.
constexpr double bounceX = -0.55;
constexpr double bounceY = -0.4;

// Bodies push each other only when they fly at a similar depth.
constexpr double collisionDepthBand = 0.32;
constexpr int collisionPasses = 2;
constexpr double collisionSlop = 0.2;
constexpr double collisionStiffness = 0.55;
constexpr double collisionRestitution = 1.15;
constexpr double collisionTilt = 0.002;

double clamp(double x, double lo, double hi) {
    return std::min(std::max(x, lo), hi);
}

double smoothstep(double p) {
    return p * p * (3 - 2 * p);
}

bool isAirship(const FlightBody& body) {
    return body.kind == FlightKind::airship;
}

// The hull as an ellipse (balloon) or a capsule (airship): half-axes as shares of the drawn box.
Size hullRadii(const FlightBody& body) {
    const Size box = baseSize(body.kind);
    const double s = body.scale;
    if (isAirship(body))
        return {0.44 * box.width * s, 0.33 * box.height * s};
    return {0.43 * box.width * s, 0.34 * box.height * s};
}

// How far the centre of the body's hull lies above the centre of its box.
double hullLift(const FlightBody& body) {
    const double height = baseSize(body.kind).height;
    return isAirship(body) ? 0.02 * height * body.scale : 0.1 * height * body.scale;
}

// How far the hull reaches from its centre along the unit direction n.
double reach(const FlightBody& body, Vector n) {
    const Size r = hullRadii(body);
    const double rx = r.width;
    const double ry = r.height;
    if (isAirship(body))
        return ry + std::max(rx - ry, 0.0) * std::abs(n.dx);
    return 1 / std::sqrt((n.dx / rx) * (n.dx / rx) + (n.dy / ry) * (n.dy / ry));
}

// No direction reaches further than this; a little generous so that rounding never makes it
// skip a pair that touches.
double farthestReach(const FlightBody& body) {
    const Size r = hullRadii(body);
    const double far = std::max(r.width, r.height);
    return far * (1 + 1e-9) + 1e-9;
}

} // namespace

double FlightWorld::collisionWeight(const FlightBody& body) {
    const double mass = isAirship(body) ? 4.5 : 1;
    return 1 / (std::max(body.targetScale * body.targetScale, 0.45) * mass);
}

void FlightWorld::update(double dt, double now) {
    if (m_screens.isEmpty() || !(dt > 0))
        return;
    m_simulationTime = now;
    const double d = std::min(dt, maximumFrame);
    const int n = std::max(static_cast<int>(std::ceil(subStepsPerSecond * d)), 1);
    const double h = d / n;
    for (int i = 1; i <= n; ++i)
        advance(h, now - d + i * h);
}

void FlightWorld::advance(double h, double now) {
    if (m_plane)
        flyPlane(h);
    gatherNearbyBalloons();

    StepFactors f;
    f.h = h;
    f.ease = 1 - std::exp(-1.2 * h);
    f.decay035 = std::exp(-0.35 * h);
    f.decay04 = std::exp(-0.4 * h);
    f.decay2 = std::exp(-2 * h);
    f.decay5 = std::exp(-5 * h);
    f.decay8 = std::exp(-8 * h);
    f.decay16 = std::exp(-1.6 * h);

    QList<QUuid> finished;
    const QList<QUuid> order = m_bodyOrder;
    for (const QUuid& id : order) {
        // Worked on in place: nothing a behaviour reads from the other bodies can see the
        // difference, and no body is added or removed inside the loop.
        const auto it = m_bodies.find(id);
        if (it == m_bodies.end())
            continue;
        FlightBody& body = *it;
        const auto slot = m_gatherOffsets.constFind(id);
        if (body.isDeparting) {
            stepDeparting(body, f);
            if (body.departureAge >= departureDuration)
                finished.append(id);
        } else if (body.isDragged) {
            // The pointer moves it between frames.
        } else if (body.isGathered && m_suctionCenter && slot != m_gatherOffsets.cend()) {
            stepGathered(body, *m_suctionCenter + *slot, f);
        } else if (body.scatterRemaining > 0) {
            stepScattering(body, f);
        } else if (body.isRecalled) {
            stepRecalled(body, f);
        } else if (body.returnProgress < 1) {
            stepReturning(body, f);
        } else {
            stepCruising(body, now, f);
        }
    }
    for (const QUuid& id : std::as_const(finished))
        remove(id);
    resolveCollisions();
}

void FlightWorld::stepDeparting(FlightBody& body, const StepFactors& f) const {
    body.departureAge += f.h;
    const double a = body.departureAge;
    // Unconstrained: it leaves the screen upwards.
    body.position.y += f.h * (departureRiseGain * a + departureBaseRise);
    body.position.x += departureSideDrift * std::sin(body.phase) * f.h;
    body.opacity = std::max(1 - a / departureDuration, 0.0);
    body.scale *= f.decay035;
}

void FlightWorld::stepGathered(FlightBody& body, Point slot, const StepFactors& f) const {
    const Point goal = constrained(slot, body).point;
    body.velocity += f.h * (gatherSpring * (goal - body.position) - gatherDamping * body.velocity);
    const double speed = body.velocity.length();
    if (speed > gatherMaximumSpeed)
        body.velocity = body.velocity * (gatherMaximumSpeed / speed);
    body.position = constrained(body.position + body.velocity * f.h, body).point;
    body.tilt =
        clamp(-gatherTiltPerSpeed * body.velocity.dx, -gatherMaximumTilt, gatherMaximumTilt);
    body.scale += (body.targetScale - body.scale) * f.ease;
}

void FlightWorld::stepScattering(FlightBody& body, const StepFactors& f) const {
    body.scatterRemaining = std::max(body.scatterRemaining - f.h, 0.0);
    body.position = constrained(body.position + body.velocity * f.h, body).point;
    body.velocity = body.velocity * f.decay04;
    body.tilt *= f.decay2;
}

void FlightWorld::stepRecalled(FlightBody& body, const StepFactors& f) {
    body.recallProgress = std::min(body.recallProgress + f.h / recallDuration, 1.0);
    const double e = smoothstep(body.recallProgress);
    body.position = body.recallFrom + (body.recallTo - body.recallFrom) * e;
    body.scale = body.recallFromScale + (body.recallScale - body.recallFromScale) * e;
    body.tilt *= f.decay8;
    body.windTilt = 0;
}

void FlightWorld::stepReturning(FlightBody& body, const StepFactors& f) {
    body.returnProgress = std::min(body.returnProgress + f.h / returnDuration, 1.0);
    const double e = smoothstep(body.returnProgress);
    body.position = body.returnFrom + (body.returnPosition - body.returnFrom) * e;
    body.scale = body.returnFromScale + (body.targetScale - body.returnFromScale) * e;
    body.tilt *= f.decay5;
}

void FlightWorld::stepCruising(FlightBody& body, double now, const StepFactors& f) {
    const double h = f.h;
    body.scale += (body.targetScale - body.scale) * f.ease;
    const Rect s = screenContainingOrNearest(body.position);

    if (!body.nextCruiseAt)
        body.nextCruiseAt = now + firstCruiseDelay + cruiseDelayPerPhase * body.phase;
    if (!body.cruiseTarget || now >= *body.nextCruiseAt) {
        body.cruiseTarget = roamingPoint(s, body.id);
        body.nextCruiseAt =
            now + std::max(s.width() / 10, minimumCruiseDelay) + cruiseDelayPerPhase * body.phase;
    }

    const double fk = 0.6 + 0.6 * body.scale;
    const double k = isAirship(body) ? airshipCruiseBoost : 1;
    const Point t = *body.cruiseTarget;
    const Vector free{k * fk *
                          (5 * std::sin(0.065 * now + body.phase) +
                           clamp(0.025 * (t.x - body.position.x), -12, 12)),
                      clamp(0.025 * (t.y - body.position.y), -10, 10) +
                          3 * std::sin(0.085 * now + 2 * body.phase)};

    if (!body.nextCrossingAt)
        body.nextCrossingAt = now + firstCrossingDelay + crossingDelayPerPhase * body.phase;
    if (!body.crossingExit && now >= *body.nextCrossingAt) {
        QList<std::pair<Point, Point>> candidates;
        const double fraction = 0.25 + 0.5 * body.phase / (2 * std::numbers::pi);
        for (const Rect& r : std::as_const(m_screens)) {
            if (r == s)
                continue;
            if (const auto pair = passage(s, r, fraction))
                candidates.append(*pair);
        }
        if (candidates.isEmpty()) {
            body.nextCrossingAt = now + crossingRetryDelay;
        } else {
            const auto count = candidates.size();
            const auto pick = static_cast<qsizetype>(std::floor(nextRandom() * count)) % count;
            body.crossingEntry = candidates[pick].first;
            body.crossingExit = candidates[pick].second;
        }
    }

    const auto seek = [&](Vector d) {
        const double len = d.length();
        return d / std::max(len, 1.0) * std::min(14 * fk, 0.2 * len);
    };
    Vector desired = free;
    bool steered = false;
    if (body.crossingEntry) {
        const Vector d = *body.crossingEntry - body.position;
        if (d.length() < waypointReach) {
            body.crossingEntry.reset();
        } else {
            desired = seek(d);
            steered = true;
        }
    }
    if (!steered && body.crossingExit) {
        const Vector d = *body.crossingExit - body.position;
        if (d.length() < waypointReach) {
            // Arrived on the new screen: roam there for a while before crossing again.
            body.crossingExit.reset();
            body.cruiseTarget = roamingPoint(s, body.id);
            const double cruiseAt = now +
                                    std::max(s.width() * 0.125, minimumCruiseDelayAfterCrossing) +
                                    cruiseDelayPerPhase * body.phase;
            body.nextCruiseAt = cruiseAt;
            body.nextCrossingAt = cruiseAt + crossingCooldown;
        } else {
            desired = seek(d);
        }
    }

    const double steering = isAirship(body) ? airshipSteering : balloonSteering;
    body.velocity += (desired - body.velocity) * (h * steering);
    if (m_plane && !m_plane->isPaused)
        applyWind(*m_plane, body, h);
    body.windTilt *= f.decay16;

    const double swayAmplitude = isAirship(body) ? 0.012 : 0.035;
    const double swayFrequency = isAirship(body) ? 0.55 : 1.1;
    body.tilt = clamp(body.windTilt - cruiseTiltPerSpeed * body.velocity.dx, -cruiseMaximumTilt,
                      cruiseMaximumTilt) +
                swayAmplitude * std::sin(swayFrequency * now + body.phase);

    const Constrained c = constrained(body.position + body.velocity * h, body);
    body.position = c.point;
    if (c.hitX)
        body.velocity.dx *= bounceX;
    if (c.hitY)
        body.velocity.dy *= bounceY;
}

void FlightWorld::resolveCollisions() {
    // Only these bodies move here and none is added or removed, so pointers into the map stay
    // valid and every push sees the results of the pushes before it.
    struct Free {
        FlightBody* body;
        double depth;    // from the target scale, fixed during the call
        double lift;     // hull centre above the box centre
        double farthest; // no direction reaches further
    };
    std::vector<Free> free;
    free.reserve(m_bodyOrder.size());
    for (const QUuid& id : std::as_const(m_bodyOrder)) {
        const auto it = m_bodies.find(id);
        if (it == m_bodies.end())
            continue;
        FlightBody& b = *it;
        if (!b.isRecalled && !b.isDragged && !b.isGathered && !b.isDeparting &&
            b.scatterRemaining <= 0 && b.returnProgress >= 1)
            free.push_back({&b, b.depth(), hullLift(b), farthestReach(b)});
    }
    if (free.size() < 2)
        return;

    // Depths come from the target scales and do not change here, so the pairs of similar
    // depth are found once for both passes, in the order the passes visit them. Kept without
    // a branch per pair, since which pairs match follows no pattern.
    const std::size_t count = free.size();
    std::vector<std::pair<std::size_t, std::size_t>> pairs(count * (count - 1) / 2);
    std::size_t pairCount = 0;
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t j = i + 1; j < count; ++j) {
            pairs[pairCount] = {i, j};
            pairCount += std::abs(free[i].depth - free[j].depth) < collisionDepthBand ? 1 : 0;
        }
    }

    for (int pass = 0; pass < collisionPasses; ++pass) {
        for (std::size_t p = 0; p < pairCount; ++p) {
            const Free& fa = free[pairs[p].first];
            const Free& fb = free[pairs[p].second];
            FlightBody& a = *fa.body;
            FlightBody& b = *fb.body;
            const Vector d{b.position.x - a.position.x,
                           (b.position.y + fb.lift) - (a.position.y + fa.lift)};
            // Pairs too far apart to touch in any direction are passed over early.
            const double bound = fa.farthest + fb.farthest;
            if (d.dx * d.dx + d.dy * d.dy > bound * bound)
                continue;
            double dist = d.length();
            Vector n;
            if (dist < 0.001) {
                // Exactly on top of each other: part along a direction both phases agree on.
                n = {std::cos(a.phase + b.phase), std::sin(a.phase + b.phase)};
                dist = 1;
            } else {
                n = d / dist;
            }
            const double overlap = reach(a, n) + reach(b, n) - dist;
            if (!(overlap > 0))
                continue;
            const double wa = collisionWeight(a);
            const double wb = collisionWeight(b);
            const double w = wa + wb;
            const double push = (overlap + collisionSlop) * collisionStiffness;
            a.position -= n * push * wa / w;
            b.position += n * push * wb / w;
            const Vector rel = b.velocity - a.velocity;
            const double vn = n.dx * rel.dx + n.dy * rel.dy;
            if (vn < 0) {
                const double impulse = -collisionRestitution * vn / w;
                a.velocity -= wa * impulse * n;
                b.velocity += wb * impulse * n;
            }
            a.windTilt -= collisionTilt * n.dx;
            b.windTilt += collisionTilt * n.dx;
            a.position = constrained(a.position, a).point;
            b.position = constrained(b.position, b).point;
        }
    }
}
