/*
 * Follows a plane through its life: refused or started, flown along its route by repeated updates,
 * paused, renamed and dropped at the last waypoint. With one screen or none the route is a
 * straight crossing whose direction and height come from two random draws; with several screens it
 * is a tour whose waypoints are joined by rounded corners. Expected random values come from a twin
 * world with the same seed, which has to draw in the same order as the tested one. The last test
 * leaves the world out and applies the plane's wake directly to a single body.
 */
#include "World/FlightWorld.h"
#include "WorldFixtures.h"
#include "WorldProbe.h"

#include <QtTest>

#include <cmath>

using namespace WorldFixtures;
using Probe = FlightWorldProbe;

namespace {

const QUuid reminder = Fixtures::uuid(500);

// Small seeds start the generator with small numbers; these spread over the whole range.
std::uint64_t spreadSeed(std::uint64_t n) {
    // The product wraps modulo 2^64, and since the factor is odd, different n give different
    // seeds. Adding 1 keeps n = 0 from producing seed 0.
    return 0x9E3779B97F4A7C15ULL * (n + 1);
}

// Flies the plane out in frames of 1/60 s; returns the seconds it flew.
double flyOut(FlightWorld& world) {
    Frames frames{world};
    int steps = 0;
    // The step limit ends the loop after about 1667 simulated seconds if a plane never reaches its
    // end; the caller's comparison then fails instead of the test hanging.
    while (world.plane() && steps < 100000) {
        frames.step(1.0 / 60);
        ++steps;
    }
    return steps / 60.0;
}

} // namespace

// Each slot builds its own worlds, so no test depends on another having run before it.
class WorldPlaneTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refusedPlaneDrawsNothing_data();
    void refusedPlaneDrawsNothing();
    void singleScreenCrossing_data();
    void singleScreenCrossing();
    void crossingHeightStaysInItsBand();
    void tourOfTwoScreensPassesTheSharedEdge();
    void tourRoundsItsCorners();
    void onlyVanishingLegsLoseTheirCorners_data();
    void onlyVanishingLegsLoseTheirCorners();
    void tourSkipsScreensItCannotReach();
    void tourVisitsPortraitThenLargerScreensFirst();
    void equalLandscapeScreensKeepTheirOrder();
    void waypointAtThePlaneIsSkippedAndTheEndDropsThePlane();
    void pausedPlaneHoldsStillAndStopsItsWake();
    void bannerAndIdentityCanChange();
    void wakePushesBodiesAside_data();
    void wakePushesBodiesAside();
};

void WorldPlaneTest::refusedPlaneDrawsNothing_data() {
    QTest::addColumn<bool>("planeFlying");
    QTest::addColumn<Rect>("screen");
    // The screen of this row is a valid one, so the plane already in the air is the only reason
    // left for the refusal.
    QTest::newRow("a plane already flies") << true << mainScreen();
    QTest::newRow("no width") << false << Rect(0, 0, 0, 900);
    QTest::newRow("no height") << false << Rect(0, 0, 1440, 0);
}

void WorldPlaneTest::refusedPlaneDrawsNothing() {
    QFETCH(bool, planeFlying);
    QFETCH(Rect, screen);
    FlightWorld world(17);
    world.setScreens({mainScreen()});
    if (planeFlying)
        QVERIFY(world.startPlane(reminder, "first", mainScreen()));
    // A full copy taken before the call: a refusal must leave the whole state as it was, including
    // the first plane if there is one.
    const FlightWorld before = world;
    QVERIFY(!world.startPlane(Fixtures::uuid(501), "second", screen));
    QString difference;
    QVERIFY2(Probe::sameState(world, before, &difference), qPrintable(difference));
}

void WorldPlaneTest::singleScreenCrossing_data() {
    QTest::addColumn<Rect>("screen");
    QTest::addColumn<double>("speed");
    QTest::addColumn<double>("seconds");
    // A crossing is the screen's width plus 300 on either side. For 1440 that is 2040 points, at
    // 125 per second 16.32 s. For 800 it is 1400 points, which 125 per second would cover in 11.2
    // s, so the speed drops to 1400 / 14 = 100.
    QTest::newRow("1440 wide: 125 points per second") << mainScreen() << 125.0 << 16.32;
    QTest::newRow("800 wide: slowed to 14 seconds") << Rect(200, 100, 800, 600) << 100.0 << 14.0;
}

void WorldPlaneTest::singleScreenCrossing() {
    QFETCH(Rect, screen);
    QFETCH(double, speed);
    QFETCH(double, seconds);
    bool seen[2] = {false, false};
    // The direction depends on the seed, so seeds are tried until one crossing to the right and
    // one to the left have been checked. The limit of 50 makes the test fail rather than loop if
    // one direction never comes up.
    for (std::uint64_t n = 0; !(seen[0] && seen[1]); ++n) {
        QVERIFY(n < 50);
        FlightWorld world(spreadSeed(n)), twin(spreadSeed(n));
        world.setScreens({screen});
        // The first draw picks the direction and the second the height. Swapping these two lines
        // would pair each draw with the wrong expectation.
        const double u1 = Probe::nextRandom(twin);
        const double u2 = Probe::nextRandom(twin);
        const bool right = u1 < 0.5;
        if (seen[right ? 0 : 1])
            continue;
        seen[right ? 0 : 1] = true;
        QVERIFY(world.startPlane(reminder, "t", screen));
        const PlaneFlight& plane = *world.plane();
        const double y = screen.minY() + screen.height() * (0.64 + 0.13 * u2);
        const Point left{screen.minX() - 300, y}, far{screen.maxX() + 300, y};
        QCOMPARE(plane.route, right ? (QList<Point>{left, far}) : (QList<Point>{far, left}));
        QCOMPARE(plane.position, plane.route.first());
        QCOMPARE(plane.direction, right ? 1.0 : -1.0);
        QVERIFY(qAbs(plane.speed - speed) < 1e-9);
        QCOMPARE(plane.velocity, (Vector{plane.direction * plane.speed, 0}));
        QCOMPARE(plane.length, screen.width() + 600);
        // The segment is the index of the route point being flown towards; point 0 is the start,
        // so it begins at 1.
        QCOMPARE(plane.segment, std::int64_t(1));
        QCOMPARE(plane.title, QStringLiteral("t"));
        QCOMPARE(plane.id, reminder);
        QCOMPARE(plane.displaySize, (Size{520, 100}));
        // Only whole frames are counted, so the measured time may be off by up to one frame. The
        // flight also drops the plane, which is why its fields are all compared before this line.
        QVERIFY(qAbs(flyOut(world) - seconds) < 1.0 / 60 + 1e-9);
    }
}

void WorldPlaneTest::crossingHeightStaysInItsBand() {
    double lowest = 1, highest = 0;
    for (std::uint64_t n = 0; n < 300; ++n) {
        FlightWorld world(spreadSeed(n));
        QVERIFY(world.startPlane(reminder, "t", Rect(0, 100, 1000, 1000))); // no screens: crossing
        // With a bottom of 100 and a height of 1000 this undoes the placement and leaves 0.64 +
        // 0.13 × the second draw.
        const double share = (world.plane()->position.y - 100) / 1000;
        QVERIFY(share >= 0.64 && share < 0.77);
        lowest = std::min(lowest, share);
        highest = std::max(highest, share);
    }
    // Staying in the band is not enough, since a constant height would do so too. These limits ask
    // for draws below about 0.08 and above about 0.92 among the 300 seeds.
    QVERIFY(lowest < 0.65 && highest > 0.76);
}

void WorldPlaneTest::tourOfTwoScreensPassesTheSharedEdge() {
    FlightWorld world(5);
    world.setScreens(sideBySide());
    // The tour starts 300 left of the second screen at 0.7 of its height (1440 − 300 = 1140, 630)
    // and passes its middle. It crosses the shared edge between points 60 inside either screen
    // (1500 and 1380) at half the shared height, then passes the main screen's middle and ends 300
    // beyond its right edge.
    QCOMPARE(Probe::tourWaypoints(world),
             (QList<Point>{
                 {1140, 630}, {2160, 630}, {1500, 450}, {1380, 450}, {720, 630}, {1740, 630}}));
    // The screen passed in lies far from both real ones, yet the route is unchanged: a tour is
    // laid out from the world's screen list.
    QVERIFY(world.startPlane(reminder, "t", Rect(5000, 5000, 10, 10)));
    // A copy, because the flight below drops the plane while its length is still needed
    // afterwards.
    const PlaneFlight plane = *world.plane();
    QCOMPARE(plane.speed, 160.0);
    QCOMPARE(plane.velocity, (Vector{160, 0}));
    QCOMPARE(plane.direction, 1.0);
    QCOMPARE(plane.route.first(), (Point{1140, 630}));
    QCOMPARE(plane.route.last(), (Point{1740, 630}));
    double length = 0;
    for (qsizetype i = 1; i < plane.route.size(); ++i)
        length += distance(plane.route[i - 1], plane.route[i]);
    // The length is measured along the rounded route, not between the waypoints; the flight time
    // below depends on it.
    QCOMPARE(plane.length, length);

    // It turns left over the shared edge and back right at the end.
    Frames frames{world};
    bool flewLeft = false;
    while (world.plane()) {
        frames.step(1.0 / 60);
        // A step can drop the plane, so it has to be tested for again before its direction is
        // read.
        flewLeft = flewLeft || (world.plane() && world.plane()->direction < 0);
    }
    QVERIFY(flewLeft);
    QVERIFY(qAbs(frames.now - length / 160) < 1.0 / 60 + 1e-9);
}

void WorldPlaneTest::tourRoundsItsCorners() {
    FlightWorld world(5);
    world.setScreens(sideBySide());
    const QList<Point> corners = Probe::tourWaypoints(world);
    QVERIFY(world.startPlane(reminder, "t", mainScreen()));
    const QList<Point> route = world.plane()->route;
    // First point, then per corner the cut-in point and 12 points of a quadratic curve.
    QCOMPARE(route.size(), 2 + 4 * 13);
    // Corner c owns the 13 route points from 1 + (c − 1) × 13: for c = 2 these are 14 to 26, with
    // the curve's middle at 20. The cut w is a quarter of the shorter adjoining leg, at most 40.
    // At (1500, 450) the passage leg is 120 long, so w = 30; at (2160, 630) both quarters exceed
    // 40, so w = 40.
    for (int c = 1; c + 1 < corners.size(); ++c) {
        const Point a = corners[c - 1], b = corners[c], next = corners[c + 1];
        const double u = distance(a, b), v = distance(b, next);
        const double w = std::min({u / 4, v / 4, 40.0});
        const Point p1 = route[1 + (c - 1) * 13];
        const Point p2 = route[(c - 1) * 13 + 13];
        QVERIFY(qAbs(distance(p1, b) - w) < 1e-9);
        QVERIFY(qAbs(distance(p2, b) - w) < 1e-9);
        const Point mid = route[(c - 1) * 13 + 7]; // t = 1/2
        QVERIFY(distance(mid, {0.25 * p1.x + 0.5 * b.x + 0.25 * p2.x,
                               0.25 * p1.y + 0.5 * b.y + 0.25 * p2.y}) < 1e-9);
    }
    QVERIFY(distance(route[1], corners[1]) <= 40 + 1e-9);
}

void WorldPlaneTest::onlyVanishingLegsLoseTheirCorners_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("corners");
    // A narrow screen right of the main one, 1500 high from y = −600: its point at 0.7 of its
    // height (y 450) and the passage's entry 60 inside its left edge (x 1500, y 450) lie
    // width / 2 − 60 apart. A waypoint beside a leg of 0.01 or less is dropped, any longer
    // leg keeps its corner.
    QTest::newRow("a leg of 0.3 keeps both corners") << 120.6 << 4;
    // Half of 120.01 less 60 is 0.005. The short leg joins waypoints 1 and 2, so both lose their
    // corners and the route has 2 + 13 × 2 = 28 points instead of 54.
    QTest::newRow("a leg of 0.005 drops both") << 120.01 << 2;
}

void WorldPlaneTest::onlyVanishingLegsLoseTheirCorners() {
    QFETCH(double, width);
    QFETCH(int, corners);
    FlightWorld world(5);
    world.setScreens({mainScreen(), Rect(1440, -600, width, 1500)});
    const QList<Point> waypoints = Probe::tourWaypoints(world);
    QCOMPARE(waypoints.size(), 6);
    QVERIFY(distance(waypoints[1], Point{1440 + width / 2, 450}) < 1e-9);
    QVERIFY(distance(waypoints[2], Point{1500, 450}) < 1e-9);
    QVERIFY(world.startPlane(reminder, "t", mainScreen()));
    // First and last point, then 13 points per corner kept.
    QCOMPARE(world.plane()->route.size(), 2 + 13 * corners);
}

void WorldPlaneTest::tourSkipsScreensItCannotReach() {
    FlightWorld world(5);
    world.setScreens({mainScreen(), Rect(3000, 0, 1440, 900)});
    // The gap from 1440 to 3000 leaves no shared edge to pass through, so only the second screen
    // is toured: in at 3000 − 300, through its middle at 3720 and out at 4440 + 300.
    QCOMPARE(Probe::tourWaypoints(world), (QList<Point>{{2700, 630}, {3720, 630}, {4740, 630}}));
}

void WorldPlaneTest::tourVisitsPortraitThenLargerScreensFirst() {
    FlightWorld world(5);
    // Both have the same area, 1920 × 1080, so it is the upright shape and not the size that puts
    // the portrait screen first. The landscape screen then comes before the smaller main one.
    const Rect landscape(1440, 0, 1920, 1080), portrait(3360, 0, 1080, 1920);
    world.setScreens({mainScreen(), landscape, portrait});
    QCOMPARE(Probe::tourWaypoints(world), (QList<Point>{{3060, 1344},
                                                        {3900, 1344},
                                                        {3420, 540},
                                                        {3300, 540},
                                                        {2400, 756},
                                                        {1500, 450},
                                                        {1380, 450},
                                                        {720, 630},
                                                        {1740, 630}}));
    // The same screens listed the other way round are visited in the same order.
    world.setScreens({mainScreen(), portrait, landscape});
    QCOMPARE(Probe::tourWaypoints(world).first(), (Point{3060, 1344}));
}

void WorldPlaneTest::equalLandscapeScreensKeepTheirOrder() {
    const Rect east(1440, 0, 1920, 1080), west(-1920, 0, 1920, 1080);
    FlightWorld world(5);
    world.setScreens({mainScreen(), east, west});
    // East starts the tour at 1440 − 300 = 1140 and west at −1920 − 300 = −2220, both at 0.7 ×
    // 1080 = 756. Shape and area are equal, so the list order decides.
    QCOMPARE(Probe::tourWaypoints(world).first(), (Point{1140, 756}));
    world.setScreens({mainScreen(), west, east});
    QCOMPARE(Probe::tourWaypoints(world).first(), (Point{-2220, 756}));
    // Via the main screen to the far side, then out to the right of the last one.
    QCOMPARE(Probe::tourWaypoints(world).last(), (Point{1440 + 300, 630}));
}

void WorldPlaneTest::waypointAtThePlaneIsSkippedAndTheEndDropsThePlane() {
    FlightWorld world(5);
    world.setScreens({mainScreen()});
    QVERIFY(world.startPlane(reminder, "t", mainScreen()));
    PlaneFlight& plane = Probe::plane(world);
    // The plane already stands on route point 1, so that leg has length zero and no direction. It
    // has to be skipped, not flown. Position, length and speed are set along with the route
    // because progress is the distance flown divided by the length.
    plane.route = {{0, 450}, {0, 450}, {10, 450}};
    plane.position = {0, 450};
    plane.length = 10;
    plane.speed = 125;
    world.update(0.05, 1); // three sub-steps of 1/60: 6.25 points
    QVERIFY(world.plane());
    QCOMPARE(world.plane()->segment, std::int64_t(2));
    QVERIFY(qAbs(world.plane()->position.x - 6.25) < 1e-9);
    // Progress is 6.25 of 10 points. The distance comes from the first argument of update; the
    // second, the time, jumps by whole seconds here without moving the plane further.
    QVERIFY(qAbs(world.plane()->progress - 0.625) < 1e-9);
    QCOMPARE(world.plane()->velocity, (Vector{125, 0}));
    world.update(1.0 / 60, 2); // 2.08 more: not there yet
    QVERIFY(world.plane());
    // The total would be 6.25 + 2 × 2.08 = 10.42 points, past the route's length of 10.
    world.update(1.0 / 60, 3); // reaches the last waypoint and is gone in the same sub-step
    QVERIFY(!world.plane());
}

void WorldPlaneTest::pausedPlaneHoldsStillAndStopsItsWake() {
    // Seed 5 starts with a draw close to zero, which is below 0.5, so the plane flies to the
    // right; the last check of this test relies on that.
    FlightWorld flying(5);
    flying.setScreens({mainScreen()});
    const QUuid id = addBalloon(flying, 1, 1.15, Point{700, 600});
    QVERIFY(flying.startPlane(reminder, "t", mainScreen()));
    // Puts the balloon 100 ahead of the plane, well inside the wake. The copies are made after
    // this, so all three worlds start from the same state and differ only in what happens to their
    // plane.
    Probe::plane(flying).position = {600, 600};
    FlightWorld paused = flying;
    FlightWorld none = flying;
    paused.pausePlane();
    none.stopPlane();
    const PlaneFlight held = *paused.plane();

    Frames a{flying}, b{paused}, c{none};
    a.run(0.5);
    b.run(0.5);
    c.run(0.5);
    QCOMPARE(*paused.plane(), (PlaneFlight{held}));
    // The world without a plane shows how the body drifts by itself. A paused plane must give
    // exactly the same motion, while the flying one must change both velocity and tilt.
    QCOMPARE(paused.bodies(), none.bodies());
    QVERIFY(flying.bodies()[id].velocity != none.bodies()[id].velocity);
    QVERIFY(flying.bodies()[id].windTilt != none.bodies()[id].windTilt);

    paused.resumePlane();
    QCOMPARE(paused.plane()->title, QStringLiteral("t"));
    b.run(0.1);
    QVERIFY(paused.plane()->position.x > held.position.x);
}

void WorldPlaneTest::bannerAndIdentityCanChange() {
    FlightWorld world(5);
    world.setScreens({mainScreen()});
    // Without a plane these calls do nothing, and in particular must not create one.
    world.updatePlane(reminder, "x");
    world.pausePlane();
    world.resumePlane(QStringLiteral("y"));
    QVERIFY(!world.plane());

    QVERIFY(world.startPlane(reminder, "t", mainScreen()));
    Frames frames{world};
    frames.run(1);
    // Taken after a second of flight, so that a rename restarting the route or resetting progress
    // would show up in the full comparison.
    const PlaneFlight before = *world.plane();
    world.updatePlane(Fixtures::uuid(600), "renamed");
    PlaneFlight expected = before;
    expected.id = Fixtures::uuid(600);
    expected.title = "renamed";
    QCOMPARE(*world.plane(), expected);
    world.pausePlane();
    world.resumePlane(QStringLiteral("again"));
    expected.title = "again";
    QCOMPARE(*world.plane(), expected);
    world.stopPlane();
    QVERIFY(!world.plane());
}

void WorldPlaneTest::wakePushesBodiesAside_data() {
    QTest::addColumn<Point>("at");
    QTest::addColumn<double>("targetScale");
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("heading"); // the plane's direction, ±1
    QTest::addColumn<double>("strength");
    QTest::addColumn<double>("side"); // 0: by the body's phase
    const int balloon = int(FlightKind::balloon);
    const double fade42 = std::pow(1 - 42.0 / 155, 2);
    QTest::newRow("on the line ahead") << Point{100, 0} << 1.15 << balloon << 1.0 << 1.0 << 0.0;
    // The strength is (1 − d / 155)², where d is the distance used for the fade. Here and in the
    // next row d is 42, giving about 0.53: along the line the fade starts 208 ahead of the plane
    // (250 − 42) and 48 behind it (−90 + 42).
    QTest::newRow("250 ahead") << Point{250, 0} << 1.15 << balloon << 1.0 << fade42 << 0.0;
    QTest::newRow("72 behind") << Point{-90, 0} << 1.15 << balloon << 1.0 << fade42 << 0.0;
    QTest::newRow("left of the line")
        << Point{100, 50} << 1.15 << balloon << 1.0 << std::pow(1 - 50.0 / 155, 2) << 1.0;
    QTest::newRow("right of the line")
        << Point{100, -50} << 1.15 << balloon << 1.0 << std::pow(1 - 50.0 / 155, 2) << -1.0;
    // Left and right follow the heading, not the screen: for a plane flying left, a body below the
    // line is on its left and is pushed further down.
    QTest::newRow("flying left, left of its line")
        << Point{-100, -50} << 1.15 << balloon << -1.0 << std::pow(1 - 50.0 / 155, 2) << 1.0;
    QTest::newRow("155 beside: nothing") << Point{100, 155} << 1.15 << balloon << 1.0 << 0.0 << 1.0;
    // Depth weakens the wake by 0.7 + 0.3 × (1 − depth). At scale 0.25 the depth is 1 and 0.7
    // remains; the airship's 0.78 gives a depth of about 0.41 and a factor of about 0.88.
    QTest::newRow("far body feels 70 %") << Point{100, 0} << 0.25 << balloon << 1.0 << 0.7 << 0.0;
    QTest::newRow("airship") << Point{100, 0} << 0.78 << int(FlightKind::airship) << 1.0
                             << 0.7 + 0.3 * (1 - (1.15 - 0.78) / 0.9) << 0.0;
}

void WorldPlaneTest::wakePushesBodiesAside() {
    QFETCH(Point, at);
    QFETCH(double, targetScale);
    QFETCH(int, kind);
    QFETCH(double, heading);
    QFETCH(double, strength);
    QFETCH(double, side);
    PlaneFlight plane;
    plane.position = {0, 0};
    plane.velocity = {heading * 125, 0};
    plane.direction = heading;
    FlightBody body;
    body.kind = static_cast<FlightKind>(kind);
    body.position = at;
    body.scale = body.targetScale = targetScale;
    body.phase = 4.0; // sin < 0: a body right on the line goes to the right of the heading
    body.velocity = {3, 4};
    body.windTilt = 0.01;
    FlightWorldProbe::applyWind(plane, body, 0.1);

    const double mass = body.kind == FlightKind::airship ? 4.5 : 1;
    // Bigger and heavier bodies are pushed less. The floor of 0.45 limits how light a small body
    // can count: at scale 0.25 the square would be only 0.0625.
    const double weight = 1 / (std::max(targetScale * targetScale, 0.45) * mass);
    const double push = strength * 155 * std::sqrt(weight);
    const double t = side != 0 ? side : -1;
    const Vector u{heading, 0};
    // The wake adds to the velocity the body already has, (3, 4): 0.36 of the push along the
    // heading and all of it sideways, for 0.1 s. The vector (−u.dy, u.dx) points to the left of
    // the heading, so t = −1 pushes right.
    const Vector expected = Vector{3, 4} + 0.1 * push * (0.36 * u + t * Vector{-u.dy, u.dx});
    QVERIFY2(distance(Point{} + body.velocity, Point{} + expected) < 1e-9,
             describe(body.velocity).constData());
    // The tilt grows with the strength and the sign of the heading but not with the weight, so a
    // heavy airship tilts as much as a balloon feeling the same strength.
    QVERIFY(qAbs(body.windTilt - (0.01 + 0.1 * strength * heading * 0.2)) < 1e-12);
    // Pins the first row to a number worked out by hand, 155 / 1.15 = 134.78, because the
    // expectation above repeats a formula and not a result.
    if (at == Point{100, 0} && targetScale == 1.15)
        QVERIFY(qAbs(push - 134.78) < 0.01);
}

QTEST_GUILESS_MAIN(WorldPlaneTest)
#include "tst_world_plane.moc"
