/*
 * Keeps flying bodies within the current screens, stored by id in m_bodies and in creation order
 * in m_bodyOrder. A new body goes through upsert, which picks a screen and a spot for it and
 * clamps the result with constrained; setScreens clamps the existing bodies again when the layout
 * is set. Random placement draws from one seeded generator, so the order of calls affects where
 * bodies land. Until setScreens has supplied a usable screen, newcomers are placed on the fallback
 * rectangle. The y axis grows upwards: a screen's top edge is its maxY.
 */
#include "World/FlightWorld.h"

#include <cmath>
#include <numbers>

namespace {

// Where the world places things when it has no screen at all.
const Rect fallbackScreen{0, 0, 1440, 900};

// Screens closer than this share an edge.
constexpr double edgeTolerance = 2;
// A shared edge opens its margin only this far inside the shared span.
constexpr double sharedSpanInset = 8;
// Room kept under the top edge for the balloon's basket and the menu bar.
constexpr double topMarginExtra = 26;
// Each margin is the smaller of a share of the body's box and a share of the screen, so a large
// body keeps room to move on a small screen.
constexpr double sideMarginOfWidth = 0.45;
constexpr double sideMarginOfScreen = 0.2;
constexpr double verticalMarginOfHeight = 0.42;
constexpr double verticalMarginOfScreen = 0.22;
constexpr double hitEpsilon = 0.01;

// Two screens must share more than this to be passable.
constexpr double minimumSharedSpan = 32;
// Crossing waypoints lie this far inside the shared edge.
constexpr double passageInset = 60;

// Each try takes two draws, so one roamingPoint call takes 48.
constexpr int roamingTries = 24;

// A recall target stays this far inside its screen (more under the top edge).
constexpr double recallInset = 40;
constexpr double recallTopInset = 50;

constexpr double minimumScale = 0.1;

} // namespace

// A zero state would stay zero through every shift and xor, so seed 0 is raised to 1 and gives the
// same sequence as seed 1.
FlightWorld::FlightWorld(std::uint64_t seed)
    : m_randomState(seed <= 1 ? 1 : seed) {}

// One xorshift step. The top 53 bits, as many as a double holds exactly, are scaled by 2^-53, so
// the result lies in [0, 1) and never reaches 1.
double FlightWorld::nextRandom() {
    std::uint64_t x = m_randomState;
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    m_randomState = x;
    return static_cast<double>(x >> 11) * 0x1.0p-53;
}

Rect FlightWorld::screenContainingOrNearest(Point p) const {
    for (const Rect& screen : m_screens) {
        if (screen.contains(p))
            return screen;
    }
    if (m_screens.isEmpty())
        return fallbackScreen;
    Rect best = m_screens.first();
    double bestDistance = INFINITY;
    for (const Rect& screen : m_screens) {
        // The distance along an axis is zero while p lies within the screen's span: for a screen
        // from 0 to 1440, x = 1500 gives max(-1500, 60, 0) = 60.
        const double dx = std::max({screen.minX() - p.x, p.x - screen.maxX(), 0.0});
        const double dy = std::max({screen.minY() - p.y, p.y - screen.maxY(), 0.0});
        const double squared = dx * dx + dy * dy;
        // The strict comparison leaves a tie with the earlier screen.
        if (squared < bestDistance) {
            bestDistance = squared;
            best = screen;
        }
    }
    return best;
}

// Clamps the body's centre to the screen at or nearest p; the two flags tell whether x and y had
// to move. Without screens p comes back unchanged.
FlightWorld::Constrained FlightWorld::constrained(Point p, const FlightBody& body) const {
    if (m_screens.isEmpty())
        return {p, false, false};
    const Rect s = screenContainingOrNearest(p);
    const Size base = baseSize(body.kind);
    // The target scale, not the drawn one, sets the margins, so a growing body already has the
    // room it will need.
    const double w = base.width * body.targetScale;
    const double h = base.height * body.targetScale;
    // A balloon at scale 1 on a 1440 by 900 screen gets mx = min(99, 288) = 99 and my = min(126,
    // 198) = 126, hence 152 under the top edge.
    const double mx = std::min(sideMarginOfWidth * w, sideMarginOfScreen * s.width());
    const double my = std::min(verticalMarginOfHeight * h, verticalMarginOfScreen * s.height());

    // An edge shared with another screen near p is open, so bodies can drift across it.
    const auto sharedAlongY = [&](const Rect& r) {
        return p.y > std::max(r.minY(), s.minY()) + sharedSpanInset &&
               p.y < std::min(r.maxY(), s.maxY()) - sharedSpanInset;
    };
    const auto sharedAlongX = [&](const Rect& r) {
        return p.x > std::max(r.minX(), s.minX()) + sharedSpanInset &&
               p.x < std::min(r.maxX(), s.maxX()) - sharedSpanInset;
    };
    bool leftOpen = false, rightOpen = false, bottomOpen = false, topOpen = false;
    for (const Rect& r : m_screens) {
        if (std::abs(r.maxX() - s.minX()) < edgeTolerance && sharedAlongY(r))
            leftOpen = true;
        if (std::abs(r.minX() - s.maxX()) < edgeTolerance && sharedAlongY(r))
            rightOpen = true;
        if (std::abs(r.maxY() - s.minY()) < edgeTolerance && sharedAlongX(r))
            bottomOpen = true;
        if (std::abs(r.minY() - s.maxY()) < edgeTolerance && sharedAlongX(r))
            topOpen = true;
    }
    // An open side drops its whole margin, at the top the extra room too, so the centre can reach
    // the shared edge.
    const double left = leftOpen ? 0 : mx;
    const double right = rightOpen ? 0 : mx;
    const double bottom = bottomOpen ? 0 : my;
    const double top = topOpen ? 0 : my + topMarginExtra;

    // Lower bound first: on a screen too narrow for both margins the upper one wins.
    const double x = std::min(std::max(p.x, s.minX() + left), s.maxX() - right);
    const double y = std::min(std::max(p.y, s.minY() + bottom), s.maxY() - top);
    return {{x, y}, std::abs(x - p.x) > hitEpsilon, std::abs(y - p.y) > hitEpsilon};
}

// Picks the try farthest from its nearest neighbour, within the middle 80% of the width and 45% to
// 85% of the height. Departing bodies and the excluded one do not count as neighbours.
Point FlightWorld::roamingPoint(const Rect& rect, std::optional<QUuid> excluding) {
    QList<Point> others;
    for (const QUuid& id : std::as_const(m_bodyOrder)) {
        const auto it = m_bodies.constFind(id);
        if (it == m_bodies.cend() || (excluding && *excluding == id) || it->isDeparting)
            continue;
        if (rect.contains(it->position))
            others.append(it->position);
    }
    double bestScore = -1;
    Point best;
    // Every try draws, also after an early winner, so the sequence of draws never depends on
    // where the other bodies are.
    for (int attempt = 0; attempt < roamingTries; ++attempt) {
        const double x = rect.minX() + rect.width() * (0.1 + 0.8 * nextRandom());
        const double y = rect.minY() + rect.height() * (0.45 + 0.4 * nextRandom());
        // With no neighbours every try scores 1, so the first one wins.
        double score = 1;
        if (!others.isEmpty()) {
            score = INFINITY;
            for (const Point& o : std::as_const(others)) {
                // Dividing by the rectangle's size makes a gap across the width weigh as much as
                // the same share of the height.
                const double dx = (x - o.x) / rect.width();
                const double dy = (y - o.y) / rect.height();
                score = std::min(score, dx * dx + dy * dy);
            }
        }
        if (score > bestScore) {
            bestScore = score;
            best = {x, y};
        }
    }
    return best;
}

// Gives two waypoints for going from a to b, the first inside a and the second inside b, or none
// when they share no long enough edge. Fraction places the crossing along the shared span: for two
// 1440 by 900 screens side by side, 0.5 gives (1380, 450) and (1500, 450).
std::optional<std::pair<Point, Point>> FlightWorld::passage(const Rect& a, const Rect& b,
                                                            double fraction) {
    {
        const double lo = std::max(a.minY(), b.minY());
        const double len = std::min(a.maxY(), b.maxY()) - lo;
        if (len > minimumSharedSpan) {
            const double y = lo + fraction * len;
            if (std::abs(b.minX() - a.maxX()) < edgeTolerance)
                return std::pair{Point{a.maxX() - passageInset, y},
                                 Point{b.minX() + passageInset, y}};
            if (std::abs(b.maxX() - a.minX()) < edgeTolerance)
                return std::pair{Point{a.minX() + passageInset, y},
                                 Point{b.maxX() - passageInset, y}};
        }
    }
    // Not side by side, so the same test runs for screens stacked one above the other.
    const double lo = std::max(a.minX(), b.minX());
    const double len = std::min(a.maxX(), b.maxX()) - lo;
    if (len > minimumSharedSpan) {
        const double x = lo + fraction * len;
        if (std::abs(b.minY() - a.maxY()) < edgeTolerance)
            return std::pair{Point{x, a.maxY() - passageInset}, Point{x, b.minY() + passageInset}};
        if (std::abs(b.maxY() - a.minY()) < edgeTolerance)
            return std::pair{Point{x, a.minY() + passageInset}, Point{x, b.maxY() - passageInset}};
    }
    return std::nullopt;
}

Point FlightWorld::recallTarget(Point to) const {
    if (m_screens.isEmpty())
        return to;
    const Rect s = screenContainingOrNearest(to);
    return {std::min(std::max(to.x, s.minX() + recallInset), s.maxX() - recallInset),
            std::min(std::max(to.y, s.minY() + recallInset), s.maxY() - recallTopInset)};
}

// Updates a known body in place, ignoring the position argument and leaving its motion alone; an
// unknown id creates a body.
void FlightWorld::upsert(const QUuid& id, FlightKind kind, std::int64_t skin,
                         std::optional<QUuid> itemId, double scale, std::optional<Point> position) {
    const double s = std::max(scale, minimumScale);
    const auto existing = m_bodies.find(id);
    if (existing != m_bodies.end()) {
        // A rescale only moves the target; the drawn scale eases there while cruising.
        existing->kind = kind;
        existing->skin = skin;
        existing->itemId = itemId;
        existing->targetScale = s;
        return;
    }

    FlightBody body;
    body.id = id;
    body.kind = kind;
    // Drawn before any roaming point; swapping the two would change every placement for a given
    // seed.
    body.phase = 2 * std::numbers::pi * nextRandom();

    Rect home = fallbackScreen;
    if (!m_screens.isEmpty()) {
        // The first screen is the best until a later one is strictly less crowded, also when
        // every crowding is infinite.
        double bestCrowding = INFINITY;
        bool first = true;
        for (const Rect& screen : std::as_const(m_screens)) {
            int count = 0;
            for (const QUuid& other : std::as_const(m_bodyOrder)) {
                const auto it = m_bodies.constFind(other);
                if (it != m_bodies.cend() && screen.contains(it->position))
                    ++count;
            }
            // Counting the newcomer makes area matter even between empty screens: the larger one
            // has the lower crowding and wins.
            const double crowding = (count + 1) / (screen.width() * screen.height());
            if (first || crowding < bestCrowding) {
                bestCrowding = crowding;
                home = screen;
            }
            first = false;
        }
    }
    const Point p = position ? *position : roamingPoint(home, std::nullopt);

    body.velocity = {7 * std::cos(body.phase), 3 * std::sin(body.phase)};
    body.scale = s;
    // Must be set before constrained runs, which takes its margins from it; the default of 0 would
    // leave almost none.
    body.targetScale = s;
    body.skin = skin;
    body.itemId = itemId;
    const Point q = constrained(p, body).point;
    body.position = q;
    // Return position and cruise target start at the clamped point, so the body has no old place
    // to head for.
    body.returnPosition = q;
    body.cruiseTarget = q;
    m_bodies.insert(id, body);
    // Only a new id gets here, so the order list holds no duplicates.
    m_bodyOrder.append(id);
}

void FlightWorld::setScreens(const QList<Rect>& screens) {
    endHold();

    const QList<Rect> old = m_screens;
    m_screens.clear();
    for (const Rect& screen : screens) {
        // Empty rectangles are dropped because placement divides by width, height and area.
        if (screen.width() > 0 && screen.height() > 0)
            m_screens.append(screen);
    }

    // With no screens left the bodies keep their places, and a later call with screens clamps
    // them.
    if (m_screens.isEmpty()) {
        m_plane.reset();
        for (const QUuid& id : std::as_const(m_bodyOrder)) {
            const auto it = m_bodies.find(id);
            if (it != m_bodies.end())
                it->isDragged = false;
        }
        return;
    }

    for (const QUuid& id : std::as_const(m_bodyOrder)) {
        const auto it = m_bodies.find(id);
        if (it == m_bodies.end())
            continue;
        FlightBody& body = *it;
        body.position = constrained(body.position, body).point;
        body.returnPosition = constrained(body.returnPosition, body).point;
        // Waypoints and timers belong to the old layout and could lead off the new screens.
        body.crossingEntry.reset();
        body.crossingExit.reset();
        body.nextCrossingAt.reset();
        body.nextCruiseAt.reset();
        body.cruiseTarget = body.position;
        body.isDragged = false;
        // The recall starts over from the current place and scale, towards a target clamped to the
        // new screens.
        if (body.isRecalled) {
            body.recallTo = recallTarget(body.recallTo);
            body.recallFrom = body.position;
            body.recallFromScale = body.scale;
            body.recallProgress = 0;
        }
    }

    if (m_screens != old)
        m_plane.reset();
}

// Leaves isDragged to its callers here: setScreens and depart clear it, and remove erases the
// body.
void FlightWorld::endHold() {
    releaseSuction(false);
    m_dragOwner.reset();
    m_dragTrail.clear();
}

// Only marks the body as departing; it stays in the world until remove is called. Calling it again
// restarts the departure age.
void FlightWorld::depart(const QUuid& id) {
    if (m_dragOwner == id)
        endHold();
    const auto it = m_bodies.find(id);
    if (it == m_bodies.end())
        return;
    m_gatherOffsets.remove(id);
    it->isGathered = false;
    it->isRecalled = false;
    it->isDragged = false;
    it->isDeparting = true;
    it->departureAge = 0;
    // 1 means not returning, so a return under way ends here.
    it->returnProgress = 1;
}

void FlightWorld::remove(const QUuid& id) {
    if (m_dragOwner == id)
        endHold();
    m_gatherOffsets.remove(id);
    m_bodies.remove(id);
    // Map and order list must lose the id together; an unknown id changes neither.
    m_bodyOrder.removeAll(id);
}
