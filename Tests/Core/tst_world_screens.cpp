/*
 * Checks how a world ties its bodies to the screens it is given: which screen a point belongs to,
 * how far a body must stay from the edges, where neighbouring screens let it pass and where new
 * bodies go. The later tests change the screen list while bodies drift, are dragged, recalled or
 * departing, and compare whole bodies so that unintended changes show up too. Random placement is
 * predicted by a twin world with the same seed, which only works if the twin makes the same draws
 * in the same order. The probe gives access to state that the public interface does not offer
 * here.
 */
#include "World/FlightWorld.h"
#include "WorldFixtures.h"
#include "WorldProbe.h"

#include <QtTest>

#include <numbers>

using namespace WorldFixtures;
using Probe = FlightWorldProbe;

namespace {

// Sets both scales to the same value, so the body counts as fully grown and its margins do not
// depend on which of the two is read.
FlightBody bodyOf(FlightKind kind, double targetScale) {
    FlightBody body;
    body.kind = kind;
    body.scale = targetScale;
    body.targetScale = targetScale;
    return body;
}

using PointPair = std::optional<std::pair<Point, Point>>;

} // namespace

// Has to stand at global scope, outside the unnamed namespace. The alias is needed as well: the
// comma in std::pair<Point, Point> would split the macro's argument in two.
Q_DECLARE_METATYPE(PointPair)

class WorldScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pointBelongsToContainingOrNearestScreen_data();
    void pointBelongsToContainingOrNearestScreen();
    void bodiesStayInsideTheMargins_data();
    void bodiesStayInsideTheMargins();
    void nothingIsConstrainedWithoutScreens();
    void passageCrossesSharedEdges_data();
    void passageCrossesSharedEdges();
    void roamingPointOnEmptyScreenIsTheFirstCandidate();
    void roamingPointKeepsFarthestFromOthers();
    void newBodyTakesEveryCreationValue();
    void upsertOfExistingBodyChangesOnlyWhatTheCallerOwns();
    void newBodiesGoToTheLeastCrowdedScreen();
    void screensWithoutAreaAreDropped();
    void emptyScreenListFreezesBodiesAndDropsThePlane();
    void screenChangeRefitsBodiesAndResetsTheirRoaming();
    void screenChangeRestartsARecallInsideTheScreen();
    void onlyAChangedScreenListDropsThePlane();
    void departingTwiceRestartsTheFade();
    void removeDeletesTheBodyAndEndsItsHold();
};

void WorldScreensTest::pointBelongsToContainingOrNearestScreen_data() {
    QTest::addColumn<QList<Rect>>("screens");
    QTest::addColumn<Point>("point");
    QTest::addColumn<Rect>("screen");
    const Rect a(0, 0, 1000, 1000), b(500, 0, 1000, 1000);
    const Rect left(0, 0, 100, 100), right(200, 0, 100, 100);
    QTest::newRow("overlap: first in list") << QList<Rect>{a, b} << Point{700, 500} << a;
    QTest::newRow("overlap: list order, not size") << QList<Rect>{b, a} << Point{700, 500} << b;
    QTest::newRow("maximum edge belongs to the next")
        << QList<Rect>{left, Rect(100, 0, 100, 100)} << Point{100, 50} << Rect(100, 0, 100, 100);
    // The point is 1000 from the right edge of a and 500 from that of b.
    QTest::newRow("outside: nearest") << QList<Rect>{a, b} << Point{2000, 500} << b;
    QTest::newRow("outside: tie goes to the first")
        << QList<Rect>{left, right} << Point{150, 50} << left;
    // Both screens are 100 away vertically, so the horizontal part decides: √(60² + 100²) ≈ 117 to
    // the left one and √(40² + 100²) ≈ 108 to the right one. Measuring along one axis at a time
    // could end in a tie.
    QTest::newRow("outside: diagonal distance")
        << QList<Rect>{left, right} << Point{160, 200} << right;
    QTest::newRow("no screens: fallback") << QList<Rect>{} << Point{-5000, 7} << mainScreen();
}

void WorldScreensTest::pointBelongsToContainingOrNearestScreen() {
    QFETCH(QList<Rect>, screens);
    QFETCH(Point, point);
    QFETCH(Rect, screen);
    FlightWorld world(1);
    world.setScreens(screens);
    QCOMPARE(Probe::screenContainingOrNearest(world, point), screen);
}

void WorldScreensTest::bodiesStayInsideTheMargins_data() {
    QTest::addColumn<QList<Rect>>("screens");
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("targetScale");
    QTest::addColumn<Point>("point");
    QTest::addColumn<Point>("expected");
    QTest::addColumn<bool>("hitX");
    QTest::addColumn<bool>("hitY");
    const int balloon = int(FlightKind::balloon);
    const QList<Rect> one{mainScreen()};
    // A balloon's centre keeps 0.45 of its width and 0.42 of its height from the edges: 0.45 × 220
    // = 99 and 0.42 × 300 = 126. The top adds 26, so the highest centre is 900 − 126 − 26 = 748.
    QTest::newRow("one screen: bottom left")
        << one << balloon << 1.0 << Point{0, 0} << Point{99, 126} << true << true;
    QTest::newRow("one screen: top right, 26 more under the top")
        << one << balloon << 1.0 << Point{1440, 900} << Point{1341, 748} << true << true;
    QTest::newRow("one screen: inside")
        << one << balloon << 1.0 << Point{700, 450} << Point{700, 450} << false << false;
    // The point is still corrected to 1341; only the hit flag ignores shifts this small.
    QTest::newRow("one screen: moved less than 0.01 is no hit")
        << one << balloon << 1.0 << Point{1341.005, 450} << Point{1341, 450} << false << false;
    QTest::newRow("one screen: moved more than 0.01 is a hit")
        << one << balloon << 1.0 << Point{1341.02, 450} << Point{1341, 450} << true << false;
    QTest::newRow("one screen: small balloon")
        << one << balloon << 0.5 << Point{0, 0} << Point{49.5, 63} << true << true;
    QTest::newRow("one screen: airship")
        << one << int(FlightKind::airship) << 0.78 << Point{0, 0}
        << Point{0.45 * 380 * 0.78, 0.42 * 155 * 0.78} << true << true;
    // Where another screen adjoins, the side margin is lifted, so a body can drift across the edge
    // without being pushed back at 1341.
    QTest::newRow("two screens: shared edge open")
        << sideBySide() << balloon << 1.0 << Point{1430, 450} << Point{1430, 450} << false << false;
    QTest::newRow("two screens: right screen's left edge open")
        << sideBySide() << balloon << 1.0 << Point{1445, 450} << Point{1445, 450} << false << false;
    // Close to the ends of the shared span the edge counts as closed, so the ordinary side margin
    // applies and the body is moved on both axes.
    QTest::newRow("two screens: too near the shared span's bottom")
        << sideBySide() << balloon << 1.0 << Point{1430, 5} << Point{1341, 126} << true << true;
    QTest::newRow("two screens: near the top, margin stays")
        << sideBySide() << balloon << 1.0 << Point{1430, 899} << Point{1341, 748} << true << true;
    QTest::newRow("two screens: far edge closed")
        << sideBySide() << balloon << 1.0 << Point{2880, 450} << Point{2781, 450} << true << false;
    const QList<Rect> stacked{mainScreen(), Rect(0, 900, 1440, 900)};
    QTest::newRow("stacked: top edge open")
        << stacked << balloon << 1.0 << Point{700, 899} << Point{700, 899} << false << false;
    QTest::newRow("stacked: bottom edge of the upper open")
        << stacked << balloon << 1.0 << Point{700, 901} << Point{700, 901} << false << false;
    // The upper screen ends at 1800, which leaves 1800 − 126 − 26 = 1648. Only the edge shared
    // with the lower screen is open.
    QTest::newRow("stacked: the upper's top stays")
        << stacked << balloon << 1.0 << Point{700, 1800} << Point{700, 1648} << false << true;
    // Bottom margin 0.22 × 40 = 8.8, top 8.8 + 26: they overlap and the upper bound wins.
    const QList<Rect> strip{Rect(0, 100, 1440, 40)};
    // On a low screen the margin is limited to 0.22 of its height. The lower bound is then 100 +
    // 8.8 = 108.8 and the upper one 140 − 34.8 = 105.2. As they cross, any height ends at 105.2,
    // even the strip's middle in the last row.
    QTest::newRow("strip: from below")
        << strip << balloon << 1.0 << Point{700, 0} << Point{700, 105.2} << false << true;
    QTest::newRow("strip: from above")
        << strip << balloon << 1.0 << Point{700, 139} << Point{700, 105.2} << false << true;
    QTest::newRow("strip: in the middle")
        << strip << balloon << 1.0 << Point{700, 120} << Point{700, 105.2} << false << true;
}

void WorldScreensTest::bodiesStayInsideTheMargins() {
    QFETCH(QList<Rect>, screens);
    QFETCH(int, kind);
    QFETCH(double, targetScale);
    QFETCH(Point, point);
    QFETCH(Point, expected);
    QFETCH(bool, hitX);
    QFETCH(bool, hitY);
    FlightWorld world(1);
    world.setScreens(screens);
    const auto result =
        Probe::constrained(world, point, bodyOf(static_cast<FlightKind>(kind), targetScale));
    QVERIFY2(qAbs(result.point.x - expected.x) < 1e-9, qPrintable(QString::number(result.point.x)));
    QVERIFY2(qAbs(result.point.y - expected.y) < 1e-9, qPrintable(QString::number(result.point.y)));
    QCOMPARE(result.hitX, hitX);
    QCOMPARE(result.hitY, hitY);
}

void WorldScreensTest::nothingIsConstrainedWithoutScreens() {
    const FlightWorld world(1);
    // With no rectangle to fit into, the point comes back unchanged and no hit is reported,
    // however far out it lies.
    const auto result = Probe::constrained(world, {-900, 5000}, bodyOf(FlightKind::balloon, 1));
    QCOMPARE(result.point, (Point{-900, 5000}));
    QVERIFY(!result.hitX && !result.hitY);
}

void WorldScreensTest::passageCrossesSharedEdges_data() {
    QTest::addColumn<Rect>("from");
    QTest::addColumn<Rect>("to");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<PointPair>("expected");
    const Rect a = mainScreen();
    const Rect right(1440, 0, 1440, 900);
    // The first point lies 60 inside the screen being left and the second 60 inside the one being
    // entered. The fraction picks the place along the shared span: 0.5 of 900 is 450 here, and
    // 0.25 in the next row is 225.
    QTest::newRow("to the right, middle")
        << a << right << 0.5 << PointPair(std::pair{Point{1380, 450}, Point{1500, 450}});
    QTest::newRow("to the left, quarter")
        << right << a << 0.25 << PointPair(std::pair{Point{1500, 225}, Point{1380, 225}});
    QTest::newRow("shared span from the overlap")
        << a << Rect(1440, 600, 1440, 900) << 0.5
        << PointPair(std::pair{Point{1380, 750}, Point{1500, 750}});
    // The spans share x from 400 to 1440, so the middle is 920; the 60 is now measured vertically
    // from y = 900.
    QTest::newRow("above") << a << Rect(400, 900, 1920, 1080) << 0.5
                           << PointPair(std::pair{Point{920, 840}, Point{920, 960}});
    QTest::newRow("below") << a << Rect(0, -1080, 1920, 1080) << 0.5
                           << PointPair(std::pair{Point{720, 60}, Point{720, -60}});
    // A small gap between the edges is tolerated, but each point is measured from its own screen's
    // edge, hence 1441.9 + 60 = 1501.9.
    QTest::newRow("edges 1.9 apart still touch")
        << a << Rect(1441.9, 0, 1440, 900) << 0.5
        << PointPair(std::pair{Point{1380, 450}, Point{1501.9, 450}});
    QTest::newRow("edges 2 apart") << a << Rect(1442, 0, 1440, 900) << 0.5 << PointPair();
    // The shared part runs from 868 to 900. A span of 32 is still too short, so a passage needs
    // more than that.
    QTest::newRow("only 32 shared") << a << Rect(1440, 868, 1440, 900) << 0.5 << PointPair();
    QTest::newRow("corner to corner") << a << Rect(1440, 900, 1440, 900) << 0.5 << PointPair();
    QTest::newRow("overlapping screens") << a << Rect(700, 0, 1440, 900) << 0.5 << PointPair();
}

void WorldScreensTest::passageCrossesSharedEdges() {
    QFETCH(Rect, from);
    QFETCH(Rect, to);
    QFETCH(double, fraction);
    QFETCH(PointPair, expected);
    const PointPair actual = Probe::passage(from, to, fraction);
    // Compared first, because the points are read through both optionals below and reading an
    // empty one is undefined.
    QCOMPARE(actual.has_value(), expected.has_value());
    if (expected) {
        QCOMPARE(actual->first, expected->first);
        QCOMPARE(actual->second, expected->second);
    }
}

void WorldScreensTest::roamingPointOnEmptyScreenIsTheFirstCandidate() {
    const Rect screen(100, 200, 1000, 800);
    FlightWorld world(99), twin(99), again(99);
    const Point p = Probe::roamingPoint(world, screen);
    const double u1 = Probe::nextRandom(twin);
    const double u2 = Probe::nextRandom(twin);
    // A candidate lies between 0.1 and 0.9 of the screen's width and between 0.45 and 0.85 of its
    // height. With no other bodies all candidates are equally good, so the first one stays.
    QCOMPARE(p, (Point{100 + 1000 * (0.1 + 0.8 * u1), 200 + 800 * (0.45 + 0.4 * u2)}));
    // The remaining 23 candidates are drawn even though none of them can win, so the cost is 48
    // numbers whatever else is on the screen.
    for (int i = 2; i < 48; ++i)
        Probe::nextRandom(twin);
    QCOMPARE(Probe::randomState(world), Probe::randomState(twin));
    QCOMPARE(Probe::roamingPoint(again, screen), p);
}

void WorldScreensTest::roamingPointKeepsFarthestFromOthers() {
    const Rect screen = mainScreen();
    FlightWorld world(5);
    world.setScreens({screen});
    addBalloon(world, 1, 1, Point{300, 500});
    addBalloon(world, 2, 1, Point{1100, 600});
    const QUuid excluded = addBalloon(world, 3, 1, Point{700, 550});
    const QUuid departing = addBalloon(world, 4, 1, Point{800, 500});
    addBalloon(world, 5, 1, Point{3000, 500}); // outside: refitted into the screen
    world.depart(departing);
    // Read back from the world, because the given point lies outside and has been moved to the
    // right margin; the prediction has to use the real place.
    const Point elsewhere = world.bodies()[Fixtures::uuid(5)].position;

    // Copied before the world chooses its point, so the twin draws the same 24 candidates. The
    // excluded and the departing body are missing from the list below because neither should keep
    // the new point away.
    FlightWorld twin = world;
    const QList<Point> others{{300, 500}, {1100, 600}, elsewhere};
    double bestScore = -1;
    Point best;
    for (int i = 0; i < 24; ++i) {
        const double x = 1440 * (0.1 + 0.8 * Probe::nextRandom(twin));
        const double y = 900 * (0.45 + 0.4 * Probe::nextRandom(twin));
        double score = 1e300;
        for (const Point& o : others)
            score = std::min(score, std::pow((x - o.x) / 1440, 2) + std::pow((y - o.y) / 900, 2));
        // A candidate's score is its squared distance to the nearest other body, with x and y each
        // divided by the screen's size. The highest score wins, and the strict comparison keeps
        // the earlier candidate on a tie.
        if (score > bestScore) {
            bestScore = score;
            best = {x, y};
        }
    }
    QCOMPARE(Probe::roamingPoint(world, screen, excluded), best);
}

void WorldScreensTest::newBodyTakesEveryCreationValue() {
    FlightWorld world(11), twin(11);
    world.setScreens({mainScreen()});
    // The twin draws its own numbers but needs the same screens, since the expected position is
    // fitted into its margins below.
    twin.setScreens({mainScreen()});
    const QUuid id = Fixtures::uuid(1);
    const QUuid item = Fixtures::uuid(2);
    world.upsert(id, FlightKind::airship, 5, item, 0.78);

    FlightBody expected;
    expected.id = id;
    expected.kind = FlightKind::airship;
    // The phase has to be drawn before the 48 numbers of the roaming point; the other order would
    // shift every value. It also sets the direction of the first drift.
    expected.phase = 2 * std::numbers::pi * Probe::nextRandom(twin);
    expected.velocity = {7 * std::cos(expected.phase), 3 * std::sin(expected.phase)};
    expected.scale = expected.targetScale = 0.78;
    expected.skin = 5;
    expected.itemId = item;
    const Point placed =
        Probe::constrained(twin, Probe::roamingPoint(twin, mainScreen()), expected).point;
    expected.position = expected.returnPosition = placed;
    expected.cruiseTarget = placed;
    // Compares the whole body, so each field not set above must still have its default value.
    QCOMPARE(world.bodies().value(id), expected);
    QCOMPARE(Probe::bodyOrder(world), QList<QUuid>{id});

    // A tiny scale is raised to 0.1, a given position is constrained.
    const QUuid small = addBalloon(world, 3, 0, Point{-50, -50});
    const FlightBody& body = world.bodies()[small];
    QCOMPARE(body.scale, 0.1);
    QCOMPARE(body.targetScale, 0.1);
    // The scale of 0 becomes 0.1, so the balloon measures 22 × 30 and its margins are 9.9 and
    // 12.6.
    QCOMPARE(body.position, (Point{0.45 * 22, 0.42 * 30}));
}

void WorldScreensTest::upsertOfExistingBodyChangesOnlyWhatTheCallerOwns() {
    FlightWorld world(3);
    world.setScreens({mainScreen()});
    const QUuid id = addBalloon(world, 1, 0.6);
    FlightBody expected = world.bodies()[id];
    const std::uint64_t state = Probe::randomState(world);

    // The given point (5, 5) is ignored for a body that already exists, and only the target scale
    // changes: the current scale stays at 0.6 instead of jumping. The target of 0 is raised to 0.1
    // as it is on creation.
    world.upsert(id, FlightKind::airship, 17, Fixtures::uuid(8), 0, Point{5, 5});
    expected.kind = FlightKind::airship;
    expected.skin = 17;
    expected.itemId = Fixtures::uuid(8);
    expected.targetScale = 0.1;
    QCOMPARE(world.bodies()[id], expected);
    QCOMPARE(Probe::randomState(world), state);
    QCOMPARE(Probe::bodyOrder(world).size(), 1);
}

void WorldScreensTest::newBodiesGoToTheLeastCrowdedScreen() {
    // Per area the wide screen holds two bodies for every one of the others; ties go to the
    // earliest screen.
    const Rect a(0, 0, 1000, 1000), wide(2000, 0, 2000, 1000), c(5000, 0, 1000, 1000);
    FlightWorld world(21);
    world.setScreens({a, wide, c});
    QList<Rect> homes;
    for (int n = 1; n <= 8; ++n) {
        const QUuid id = addBalloon(world, n);
        homes.append(Probe::screenContainingOrNearest(world, world.bodies()[id].position));
    }
    // The choice fits (bodies + 1) / area, counted in units of a's area. First wide has 1/2
    // against 1 and 1. Then all three stand at 1, and a wins as the earliest. Next wide and c tie
    // at 1 and wide comes first; after that wide stands at 1.5 and c is chosen at 1. The same four
    // steps then repeat.
    QCOMPARE(homes, (QList<Rect>{wide, a, wide, c, wide, a, wide, c}));

    // Screens whose area is too small to measure are all infinitely crowded: still a tie, so
    // still the first screen, not the fallback rectangle (whose middle lies nearer the second).
    FlightWorld tiny(21);
    tiny.setScreens({Rect(0, 0, 1e-200, 1e-200), Rect(1000, 1000, 1e-200, 1e-200)});
    const Point placed = tiny.bodies()[addBalloon(tiny, 1)].position;
    // On a screen with practically no height the bound 26 below the top wins over the bottom one,
    // so y ends at −26. The second screen would have given values near 1000 and 974.
    QVERIFY2(qAbs(placed.x) < 1e-9 && qAbs(placed.y + 26) < 1e-9, describe(placed).constData());
}

void WorldScreensTest::screensWithoutAreaAreDropped() {
    FlightWorld world(1);
    world.setScreens({Rect(0, 0, 0, 900), mainScreen(), Rect(0, 0, 100, 0)});
    QCOMPARE(world.screens(), QList<Rect>{mainScreen()});
    world.setScreens({Rect(0, 0, 0, 900)});
    QVERIFY(world.screens().isEmpty());
    // Without screens nothing is constrained and placement falls back to 1440 × 900.
    const QUuid id = addBalloon(world, 1, 1, Point{-2000, 5000});
    QCOMPARE(world.bodies()[id].position, (Point{-2000, 5000}));
    const Point placed = world.bodies()[addBalloon(world, 2)].position;
    // These limits are the candidate range on the fallback: 0.1 and 0.9 of 1440, and 0.45 and 0.85
    // of 900.
    QVERIFY(placed.x >= 144 && placed.x <= 1296 && placed.y >= 405 && placed.y <= 765);
}

void WorldScreensTest::emptyScreenListFreezesBodiesAndDropsThePlane() {
    FlightWorld world(4);
    world.setScreens({mainScreen()});
    const QUuid id = addBalloon(world, 1);
    QVERIFY(world.startPlane(Fixtures::uuid(50), "t", mainScreen()));
    QVERIFY(world.beginDrag(id));
    // Moves the body to a place that the smaller screen set at the end cannot hold, so that the
    // refit there becomes visible.
    world.drag(id, {1300, 700});
    const FlightBody before = world.bodies()[id];

    world.setScreens({});
    QVERIFY(!world.plane());
    QVERIFY(!Probe::dragOwner(world));
    // Losing the screens ends the drag but moves nothing: apart from the drag flag the body stays
    // as it was.
    FlightBody expected = before;
    expected.isDragged = false;
    QCOMPARE(world.bodies()[id], expected);

    // Without screens the clock stands still.
    world.update(0.1, 5);
    QCOMPARE(world.bodies()[id], expected);
    QCOMPARE(Probe::simulationTime(world), 0.0);

    world.setScreens({Rect(0, 0, 800, 600)});
    // Once there is a screen again the body is fitted into it, giving (701, 448).
    QCOMPARE(world.bodies()[id].position, (Point{800 - 99, 600 - 126 - 26}));
}

void WorldScreensTest::screenChangeRefitsBodiesAndResetsTheirRoaming() {
    FlightWorld world(8);
    world.setScreens(sideBySide());
    const QUuid id = addBalloon(world, 1, 1, Point{2500, 500});
    Frames frames{world};
    // Lets the world plan the body's next cruise and crossing, so there are times to clear; the
    // check further down makes sure they were really set.
    frames.run(2);
    FlightBody& body = Probe::body(world, id);
    // A crossing set up by hand towards the other screen. Its points and the planned times belong
    // to the old layout and must not survive the change.
    body.crossingEntry = Point{2000, 500};
    body.crossingExit = Point{1300, 500};
    body.returnPosition = {2700, 100};
    body.position = {2500, 500};
    QVERIFY(body.nextCruiseAt && body.nextCrossingAt);

    world.setScreens({mainScreen()});
    const FlightBody& after = world.bodies()[id];
    QCOMPARE(after.position, (Point{1341, 500}));
    // The return position is refitted on its own, on both axes: 2700 becomes 1341 and 100 becomes
    // 126.
    QCOMPARE(after.returnPosition, (Point{1341, 126}));
    QCOMPARE(after.cruiseTarget, std::optional<Point>(after.position));
    QVERIFY(!after.crossingEntry && !after.crossingExit);
    QVERIFY(!after.nextCruiseAt && !after.nextCrossingAt);
}

void WorldScreensTest::screenChangeRestartsARecallInsideTheScreen() {
    FlightWorld world(8);
    world.setScreens(sideBySide());
    const QUuid id = addBalloon(world, 1, 1, Point{2500, 500});
    world.recall(id, {2900, 880}, 1.35);
    Frames frames{world};
    frames.run(0.5);
    // Read before the screens change, while the body is still growing towards 1.35; the restarted
    // recall must begin from exactly this scale.
    const double scale = world.bodies()[id].scale;
    // The target is kept 40 from the side and 50 from the top: 2880 − 40 = 2840 and 900 − 50 =
    // 850. With only the main screen left it becomes 1440 − 40 = 1400.
    QCOMPARE(world.bodies()[id].recallTo, (Point{2840, 850}));

    world.setScreens({mainScreen()});
    const FlightBody& body = world.bodies()[id];
    QVERIFY(body.isRecalled);
    QCOMPARE(body.recallTo, (Point{1400, 850}));
    // Start point, start scale and progress are reset together. With the old progress kept, the
    // body would jump part of the way towards the new target at once.
    QCOMPARE(body.recallFrom, body.position);
    QCOMPARE(body.recallFromScale, scale);
    QCOMPARE(body.recallProgress, 0.0);
}

void WorldScreensTest::onlyAChangedScreenListDropsThePlane() {
    FlightWorld world(2);
    world.setScreens({mainScreen()});
    QVERIFY(world.startPlane(Fixtures::uuid(50), "t", mainScreen()));
    // The empty rectangle is dropped before the lists are compared, so this counts as no change
    // and the plane flies on. A single point of extra height below is enough to drop it.
    world.setScreens({mainScreen(), Rect(0, 0, 0, 0)});
    QVERIFY(world.plane());
    world.setScreens({Rect(0, 0, 1440, 901)});
    QVERIFY(!world.plane());
}

void WorldScreensTest::departingTwiceRestartsTheFade() {
    FlightWorld world(6);
    world.setScreens({mainScreen()});
    const QUuid id = addBalloon(world, 1);
    world.recall(id, {700, 450}, 1.35);
    world.depart(id);
    const FlightBody& body = world.bodies()[id];
    QVERIFY(body.isDeparting && !body.isRecalled && !body.isDragged && !body.isGathered);
    QCOMPARE(body.returnProgress, 1.0);
    Frames frames{world};
    frames.run(1);
    const double opacity = world.bodies()[id].opacity;
    QVERIFY(opacity < 0.25);

    world.depart(id);
    QCOMPARE(world.bodies()[id].departureAge, 0.0);
    frames.run(1);
    QVERIFY(world.bodies().contains(id)); // 2 s after the first depart, 1 s after the second
    // Departure cannot be interrupted: a departing body refuses a drag and ignores a recall.
    QVERIFY(!world.beginDrag(id));
    world.recall(id, {700, 450}, 1.35);
    QVERIFY(!world.bodies()[id].isRecalled);
    // Now 1.3 s after the second depart. The body was still there at 1 s, so the fade ends between
    // the two, and the body leaves both the map and the order.
    frames.run(0.3);
    QVERIFY(!world.bodies().contains(id));
    QVERIFY(Probe::bodyOrder(world).isEmpty());
}

void WorldScreensTest::removeDeletesTheBodyAndEndsItsHold() {
    FlightWorld world(6);
    world.setScreens({mainScreen()});
    const QUuid a = addBalloon(world, 1);
    const QUuid b = addBalloon(world, 2);
    const QUuid c = addBalloon(world, 3);
    QVERIFY(world.beginDrag(b));
    // An unknown id changes nothing, and the drag of another body goes on.
    world.remove(Fixtures::uuid(77));
    QCOMPARE(Probe::dragOwner(world), std::optional<QUuid>(b));
    QCOMPARE(world.bodies().size(), 3);

    world.remove(b);
    QVERIFY(!Probe::dragOwner(world));
    // Owner and trail are cleared together, so no later drag can start with points left by the
    // removed body. The others keep their order.
    QVERIFY(Probe::dragTrail(world).isEmpty());
    QCOMPARE(Probe::bodyOrder(world), (QList<QUuid>{a, c}));
    QVERIFY(!world.bodies().contains(b));
}

// Supplies main() with a QCoreApplication, so no display is needed. The moc file is included
// afterwards because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(WorldScreensTest)
#include "tst_world_screens.moc"
