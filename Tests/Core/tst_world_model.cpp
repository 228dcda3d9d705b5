/*
 * Checks the basic parts of a flight world: rectangles, kinds, the derived values of a body, the
 * empty start state and the random generator. Most tests compare plain values with numbers worked
 * out by hand. Draw counts are checked with a twin: a second world with the same seed draws a
 * known number of values, and both generators must then be in the same state. An extra or missing
 * draw would shift everything a seed produces afterwards, so the counts are part of the world's
 * behaviour.
 */
#include "World/FlightWorld.h"
#include "WorldFixtures.h"
#include "WorldProbe.h"

#include <QtTest>

using namespace WorldFixtures;

// Qt Test runs the private slots one by one; a slot ending in _data fills the table for the slot
// of the same name, which then runs once per row.
class WorldModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rectangleContainsItsMinimumEdgesOnly_data();
    void rectangleContainsItsMinimumEdgesOnly();
    void rectangleReadsStandardised();
    void kindsRoundTripThroughRawValues();
    void depthComesFromTargetScale_data();
    void depthComesFromTargetScale();
    void displaySizeScalesTheKindsBaseSize();
    void newWorldIsEmpty();
    void generatorIsXorshiftWithTopBits();
    void seedsZeroAndOneAreTheSameWorld();
    void operationsDrawTheirShare_data();
    void operationsDrawTheirShare();
};

void WorldModelTest::rectangleContainsItsMinimumEdgesOnly_data() {
    QTest::addColumn<Point>("point");
    QTest::addColumn<bool>("inside");
    QTest::newRow("bottom-left corner") << Point{10, 20} << true;
    QTest::newRow("left edge") << Point{10, 50} << true;
    QTest::newRow("right edge") << Point{110, 50} << false;
    QTest::newRow("top edge") << Point{50, 70} << false;
    QTest::newRow("just inside top-right") << Point{109.999, 69.999} << true;
    QTest::newRow("below") << Point{50, 19.9} << false;
}

// The rectangle covers x from 10 up to but not including 110 and y from 20 up to but not including
// 70. Leaving out the maximum edges gives a point on the border of two adjoining rectangles to
// just one of them.
void WorldModelTest::rectangleContainsItsMinimumEdgesOnly() {
    QFETCH(Point, point);
    QFETCH(bool, inside);
    QCOMPARE(Rect(10, 20, 100, 50).contains(point), inside);
}

void WorldModelTest::rectangleReadsStandardised() {
    // Negative sizes reach from the origin towards smaller values: x runs from 100 − 40 = 60 to
    // 100, y from 50 − 20 = 30 to 50.
    const Rect r(100, 50, -40, -20);
    QCOMPARE(r.minX(), 60.0);
    QCOMPARE(r.maxX(), 100.0);
    QCOMPARE(r.minY(), 30.0);
    QCOMPARE(r.width(), 40.0);
    QCOMPARE(r.height(), 20.0);
    QVERIFY(r.contains({60, 30}));
    QVERIFY(!r.contains({100, 40}));
    QVERIFY(Rect(0, 0, 10, 10).intersects(Rect(5, 5, 10, 10)));
    QVERIFY(!Rect(0, 0, 10, 10).intersects(Rect(10, 0, 10, 10)));
    QVERIFY(!Rect(0, 0, 0, 10).contains({0, 0}));
}

void WorldModelTest::kindsRoundTripThroughRawValues() {
    for (FlightKind kind : allFlightKinds)
        QCOMPARE(flightKindFromRawValue(rawValue(kind)), kind);
    QCOMPARE(flightKindFromRawValue(QStringLiteral("airship")), FlightKind::airship);
    // The lookup is exact and case-sensitive; a null string or another spelling yields an empty
    // optional, not a default kind.
    QVERIFY(!flightKindFromRawValue(QString()).has_value());
    QVERIFY(!flightKindFromRawValue(QStringLiteral("Balloon")).has_value());
    QVERIFY(!flightKindFromRawValue(QStringLiteral("AIRSHIP")).has_value());
    QCOMPARE(baseSize(FlightKind::balloon), (Size{220, 300}));
    QCOMPARE(baseSize(FlightKind::airship), (Size{380, 155}));
}

void WorldModelTest::depthComesFromTargetScale_data() {
    QTest::addColumn<double>("targetScale");
    QTest::addColumn<double>("depth");
    // The rows fit (1.15 − targetScale) / 0.9 clamped to 0…1: 0.7 gives 0.45 / 0.9 = 0.5, while
    // 1.4 and 0.1 fall outside and are clamped.
    QTest::newRow("nearest") << 1.15 << 0.0;
    QTest::newRow("nearer than nearest") << 1.4 << 0.0;
    QTest::newRow("middle") << 0.7 << 0.5;
    QTest::newRow("farthest") << 0.25 << 1.0;
    QTest::newRow("farther than farthest") << 0.1 << 1.0;
}

void WorldModelTest::depthComesFromTargetScale() {
    QFETCH(double, targetScale);
    QFETCH(double, depth);
    FlightBody body;
    body.targetScale = targetScale;
    body.scale = 1.35; // a recalled body's growth must not change its depth
    QCOMPARE(body.depth(), depth);
}

void WorldModelTest::displaySizeScalesTheKindsBaseSize() {
    FlightBody balloon;
    balloon.scale = 0.5;
    QCOMPARE(balloon.displaySize(), (Size{110, 150}));
    FlightBody airship;
    airship.kind = FlightKind::airship;
    airship.scale = 0.78;
    // 0.78 has no exact binary form, so 380 × 0.78 and 155 × 0.78 are compared with a tolerance;
    // halving 220 × 300 above is exact.
    QVERIFY(qFuzzyCompare(airship.displaySize().width, 296.4));
    QVERIFY(qFuzzyCompare(airship.displaySize().height, 120.9));
}

void WorldModelTest::newWorldIsEmpty() {
    const FlightWorld world(42);
    QVERIFY(world.bodies().isEmpty());
    QVERIFY(!world.plane().has_value());
    QVERIFY(world.screens().isEmpty());
    QVERIFY(!world.suctionCenter().has_value());
    QCOMPARE(world.suctionRadius(), 0.0);
    QVERIFY(FlightWorldProbe::bodyOrder(world).isEmpty());
    QCOMPARE(FlightWorldProbe::randomState(world), std::uint64_t(42));
}

void WorldModelTest::generatorIsXorshiftWithTopBits() {
    // From state 1: 1 ^ 1<<13 = 8193; ^ >>7 = 8257; ^ <<17 = 1082269761.
    FlightWorld world(1);
    const double first = FlightWorldProbe::nextRandom(world);
    QCOMPARE(FlightWorldProbe::randomState(world), std::uint64_t(1082269761));
    // The number is the state's upper 53 bits times 2^-53, which keeps it below 1. Here 1082269761
    // >> 11 is 528452, giving about 5.9e-11: a small seed starts close to zero.
    QCOMPARE(first, std::ldexp(double(1082269761ULL >> 11), -53));

    FlightWorld big(0xFFFFFFFFFFFFFFFFULL);
    for (int i = 0; i < 1000; ++i) {
        const double u = FlightWorldProbe::nextRandom(big);
        QVERIFY(u >= 0 && u < 1);
        // Xorshift maps zero to itself, so a state of zero would make the generator return 0 from
        // then on.
        QVERIFY(FlightWorldProbe::randomState(big) != 0);
    }
}

void WorldModelTest::seedsZeroAndOneAreTheSameWorld() {
    FlightWorld zero(0), one(1), two(2);
    for (int i = 0; i < 5; ++i) {
        const double a = FlightWorldProbe::nextRandom(zero);
        QCOMPARE(a, FlightWorldProbe::nextRandom(one));
        QVERIFY(a != FlightWorldProbe::nextRandom(two));
    }
}

// How many numbers each operation takes from the generator: the world after the operation has
// the state of a twin that drew that many.
void WorldModelTest::operationsDrawTheirShare_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("draws");
    // One draw for the phase, then 24 candidate points of two coordinates each: 1 + 24 × 2 = 49.
    // With a given point only the phase is drawn.
    QTest::newRow("new body, placed by the world") << "newBody" << 49;
    QTest::newRow("new body at a given point") << "newBodyAt" << 1;
    QTest::newRow("existing body") << "existingBody" << 0;
    QTest::newRow("plane over one screen") << "plane" << 2;
    QTest::newRow("plane tour") << "tour" << 2;
    QTest::newRow("plane refused while one flies") << "secondPlane" << 0;
    QTest::newRow("plane refused for an empty screen") << "emptyScreenPlane" << 0;
    QTest::newRow("recall, drag, depart, screens") << "others" << 0;
}

void WorldModelTest::operationsDrawTheirShare() {
    QFETCH(QString, operation);
    QFETCH(int, draws);
    FlightWorld world(7);
    world.setScreens({mainScreen()});
    addBalloon(world, 1);
    if (operation == "tour")
        world.setScreens(sideBySide());
    if (operation == "secondPlane")
        QVERIFY(world.startPlane(Fixtures::uuid(90), "a", mainScreen()));
    FlightWorld twin(7);
    // The balloon added during setup has already cost 49 draws, and the first plane of the
    // secondPlane row 2 more.
    const int drawnBefore = operation == "secondPlane" ? 49 + 2 : 49;
    for (int i = 0; i < drawnBefore; ++i)
        FlightWorldProbe::nextRandom(twin);
    // Comparing before the operation as well keeps a wrong setup count from being blamed on the
    // operation.
    QCOMPARE(FlightWorldProbe::randomState(world), FlightWorldProbe::randomState(twin));

    if (operation == "newBody")
        addBalloon(world, 2);
    else if (operation == "newBodyAt")
        addBalloon(world, 2, 1, Point{300, 400});
    else if (operation == "existingBody")
        addBalloon(world, 1, 0.4);
    else if (operation == "plane" || operation == "tour")
        QVERIFY(world.startPlane(Fixtures::uuid(90), "a", mainScreen()));
    else if (operation == "secondPlane")
        QVERIFY(!world.startPlane(Fixtures::uuid(91), "b", mainScreen()));
    else if (operation == "emptyScreenPlane")
        QVERIFY(!world.startPlane(Fixtures::uuid(91), "b", Rect(0, 0, 0, 900)));
    else if (operation == "others") {
        const QUuid id = Fixtures::uuid(1);
        // The order matters: a departing body refuses to be dragged and ignores a recall, so
        // depart comes after both, and remove comes last.
        world.recall(id, {700, 450}, 1.35);
        world.release(id);
        QVERIFY(world.beginDrag(id));
        world.drag(id, {500, 500});
        world.endDrag(id);
        world.setScreens({mainScreen()});
        world.depart(id);
        world.remove(id);
    }
    for (int i = 0; i < draws; ++i)
        FlightWorldProbe::nextRandom(twin);
    QCOMPARE(FlightWorldProbe::randomState(world), FlightWorldProbe::randomState(twin));
}

QTEST_GUILESS_MAIN(WorldModelTest)
#include "tst_world_model.moc"
