/*
 * Exercises how a FlightWorld responds when a user recalls, releases, drags and circles its
 * bodies. The tests send commands straight to the world, advance its clock through Frames, and
 * compare the resulting bodies with positions, flags and formulas written out by hand. Private
 * state such as the drag trail, gather offsets and simulation time is reached through the probe.
 * The gesture tests share one sequence: beginDrag on a balloon, a loop drawn with timed drags
 * until a gathering circle opens, then a further drag, a drop or an interruption. Time passes only
 * when a test steps its frames, so commands issued between steps happen at the same simulated
 * instant.
 */
#include "World/FlightWorld.h"
#include "WorldFixtures.h"
#include "WorldProbe.h"

#include <QtTest>

#include <cmath>
#include <numbers>

using namespace WorldFixtures;
using Probe = FlightWorldProbe;

namespace {

// The loops are centred on (1280, 800), the middle of this screen. Even the largest one, with
// radius 360, spans x 920 to 1640 and y 440 to 1160, so the edges never distort a drawn shape.
const Rect bigScreen(0, 0, 2560, 1600);

using Sweeps = QList<std::pair<double, double>>;

// Carries the held body along an elliptic path about `centre`, one drag per frame: each sweep
// runs from its start angle to its end angle (radians), 60 samples per full turn. Stops once a
// gathering circle opens, since from then on the circle follows the balloon.
void drawLoop(FlightWorld& world, Frames& frames, const QUuid& id, Point centre, double rx,
              double ry, const Sweeps& sweeps, double seconds) {
    // All angles are collected before any movement because the time per sample depends on their
    // total number. A full turn in 1.0 s gives 60 drags 1/60 s apart, while the same turn in 0.2 s
    // puts them 1/300 s apart.
    QList<double> angles;
    for (const auto& [from, to] : sweeps) {
        // A very short sweep still gets one sample, which also keeps the division by count below
        // valid.
        const int count = std::max(1, int(std::lround(std::abs(to - from) / (2 * M_PI) * 60)));
        // Counting from 1 leaves out the start angle, so the caller must already have placed the
        // body there. For a sweep starting at 0 that is (centre.x + rx, centre.y).
        for (int i = 1; i <= count; ++i)
            angles.append(from + (to - from) * i / count);
    }
    for (double a : angles) {
        // The clock moves before each drag, so successive trail samples carry different times.
        // Gesture detection depends on this, as noGestureWithoutTheWorldClock shows.
        frames.step(seconds / angles.size());
        world.drag(id, {centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
        if (world.suctionCenter())
            return;
    }
}

} // namespace

// Qt Test runs each private slot as a test and pairs a slot with the one of the same name ending
// in _data, running it once per row. Every test builds its own world, so no state passes from one
// to the next.
class WorldGesturesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recallAndReleaseIgnoreBodiesTheyCannotMove();
    void secondRecallKeepsTheFirstReturnPlace();
    void recallDuringAReturnSavesTheHalfwayPlace();
    void recallTargetStaysInsideItsScreen_data();
    void recallTargetStaysInsideItsScreen();
    void beginDragAnswers_data();
    void beginDragAnswers();
    void holdingAnotherBodyLetsTheFirstCruiseOn();
    void dropLeavesTheBodyWhereItIs();
    void dragTrailKeepsSpacedRecentSamples();
    void circleGestureOpensAGatheringCircle_data();
    void circleGestureOpensAGatheringCircle();
    void noGestureWithoutTheWorldClock();
    void gatheredBalloonsTakeSunflowerSlots();
    void gatheredAndScatteringStepsFollowTheirFormulas_data();
    void gatheredAndScatteringStepsFollowTheirFormulas();
    void gatheringCircleFollowsTheHeldBalloon();
    void dropScattersTheGatheredBalloons();
    void circleEndsCalmly_data();
    void circleEndsCalmly();
};

// Covers the guards of recall() and release(): a held body, a departing body and an unknown id
// cannot be recalled, and a body that was never recalled cannot be released.
void WorldGesturesTest::recallAndReleaseIgnoreBodiesTheyCannotMove() {
    FlightWorld world(3);
    world.setScreens({mainScreen()});
    const QUuid held = addBalloon(world, 1, 1, Point{300, 300});
    const QUuid leaving = addBalloon(world, 2, 1, Point{900, 300});
    const QUuid cruising = addBalloon(world, 3, 1, Point{600, 600});
    QVERIFY(world.beginDrag(held));
    world.depart(leaving);
    // The copy is taken after beginDrag() and depart(), so the comparison covers just the five
    // calls that must change nothing.
    const FlightWorld before = world;
    world.recall(held, {700, 450}, 1.35);
    world.recall(leaving, {700, 450}, 1.35);
    world.recall(Fixtures::uuid(99), {700, 450}, 1.35);
    world.release(cruising);
    world.release(held);
    QString difference;
    QVERIFY2(Probe::sameState(world, before, &difference), qPrintable(difference));

    // Recalled, then departing: the release no longer applies.
    world.recall(cruising, {700, 450}, 1.35);
    // Setting the flag through the probe leaves release() as the only command after the recall
    // that could clear isRecalled.
    Probe::body(world, cruising).isDeparting = true;
    world.release(cruising);
    QVERIFY(world.bodies()[cruising].isRecalled);
}

// A recall saves the place and velocity to go back to. Recalling again while still recalled must
// restart the movement from the current position without overwriting that saved state, or the
// balloon would return to a point along its recall path.
void WorldGesturesTest::secondRecallKeepsTheFirstReturnPlace() {
    FlightWorld world(3);
    world.setScreens({mainScreen()});
    const QUuid id = addBalloon(world, 1, 0.8, Point{300, 300});
    Probe::body(world, id).velocity = {6, -2};
    Frames frames{world};
    world.recall(id, {700, 450}, 1.35);
    // The balloon stops cruising at once; its old velocity is kept in returnVelocity until the
    // release.
    QCOMPARE(world.bodies()[id].velocity, (Vector{0, 0}));
    QCOMPARE(world.bodies()[id].recallScale, 1.35);
    frames.run(0.4);
    world.recall(id, {1000, 600}, 0.05);
    const FlightBody& again = world.bodies()[id];
    QCOMPARE(again.returnPosition, (Point{300, 300}));
    QCOMPARE(again.returnVelocity, (Vector{6, -2}));
    QCOMPARE(again.recallFrom, again.position);
    // The requested 0.05 is raised to the minimum recall scale of 0.1. The balloon's own
    // targetScale of 0.8 stays untouched, so its normal size is not lost.
    QCOMPARE(again.recallScale, 0.1);
    QCOMPARE(again.recallProgress, 0.0);
    QCOMPARE(again.targetScale, 0.8);
    frames.run(1);
    world.release(id);
    // The saved velocity comes back at the moment of release, before the return has finished.
    QCOMPARE(world.bodies()[id].velocity, (Vector{6, -2}));
    frames.run(1.05);
    QVERIFY(world.bodies()[id].returnProgress < 1);
    // Stepping ends on the first frame with returnProgress at 1, so the position is compared
    // before later frames can carry the balloon away from its return place.
    while (world.bodies()[id].returnProgress < 1)
        frames.step(1.0 / 60);
    QVERIFY(distance(world.bodies()[id].position, {300, 300}) < 1e-9);
}

// Unlike a second recall during a recall, one made while the balloon is flying back counts as a
// new start: its present position becomes the return place, and the original (300, 300) is given
// up.
void WorldGesturesTest::recallDuringAReturnSavesTheHalfwayPlace() {
    FlightWorld world(3);
    world.setScreens({mainScreen()});
    const QUuid id = addBalloon(world, 1, 0.8, Point{300, 300});
    Frames frames{world};
    world.recall(id, {1000, 600}, 1.35);
    frames.run(1);
    world.release(id);
    frames.run(0.5);
    const Point halfway = world.bodies()[id].position;
    world.recall(id, {1000, 600}, 1.35);
    QCOMPARE(world.bodies()[id].returnPosition, halfway);
}

// On the main screen, targets are limited to x 40 to 1400 and y 40 to 850, with y growing upwards.
// Each axis is limited separately, so (700, 890) becomes (700, 850) and keeps its x.
void WorldGesturesTest::recallTargetStaysInsideItsScreen_data() {
    QTest::addColumn<QList<Rect>>("screens");
    QTest::addColumn<Point>("to");
    QTest::addColumn<Point>("target");
    const QList<Rect> one{mainScreen()};
    QTest::newRow("inside") << one << Point{700, 450} << Point{700, 450};
    QTest::newRow("10 below the top") << one << Point{700, 890} << Point{700, 850};
    QTest::newRow("below and left of everything") << one << Point{-500, -500} << Point{40, 40};
    QTest::newRow("beyond the top right") << one << Point{3000, 2000} << Point{1400, 850};
    // A target outside both screens is limited to the nearer one: x 3000 lies past the right-hand
    // screen and becomes 2840.
    QTest::newRow("nearest of two") << sideBySide() << Point{3000, 450} << Point{2840, 450};
    // With no screens there is nothing to limit against, so the target passes through unchanged.
    QTest::newRow("no screens") << QList<Rect>{} << Point{-500, 5000} << Point{-500, 5000};
}

void WorldGesturesTest::recallTargetStaysInsideItsScreen() {
    QFETCH(QList<Rect>, screens);
    QFETCH(Point, to);
    QFETCH(Point, target);
    FlightWorld world(3);
    world.setScreens(screens);
    const QUuid id = addBalloon(world, 1);
    world.recall(id, to, 1.35);
    QCOMPARE(world.bodies()[id].recallTo, target);
}

void WorldGesturesTest::beginDragAnswers_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("held");
    QTest::newRow("no body") << "none" << false;
    QTest::newRow("departing") << "departing" << false;
    QTest::newRow("balloon") << "balloon" << true;
    QTest::newRow("airship") << "airship" << true;
    QTest::newRow("recalled balloon") << "recalled" << true;
    QTest::newRow("returning balloon") << "returning" << true;
}

void WorldGesturesTest::beginDragAnswers() {
    QFETCH(QString, body);
    QFETCH(bool, held);
    FlightWorld world(3);
    world.setScreens({mainScreen()});
    // The add helpers are given the number 1, and the test relies on them producing this same id.
    // In the "none" row nothing is added, so the id stays unknown to the world.
    QUuid id = Fixtures::uuid(1);
    if (body == "airship")
        addAirship(world, 1);
    else if (body != "none")
        addBalloon(world, 1);
    Frames frames{world};
    if (body == "departing")
        world.depart(id);
    if (body == "recalled" || body == "returning")
        world.recall(id, {700, 450}, 1.35);
    if (body == "returning") {
        frames.run(1);
        world.release(id);
    }
    frames.run(0.2);
    QCOMPARE(world.beginDrag(id), held);
    // The return value and the recorded owner must agree; a refused drag must not leave an owner
    // behind.
    QCOMPARE(Probe::dragOwner(world).has_value(), held);
    if (!held)
        return;
    const FlightBody& b = world.bodies()[id];
    // Taking hold of a body cancels a recall or return in progress. A returnProgress of 1 means no
    // return is running, so the body will not be pulled back while held.
    QVERIFY(b.isDragged && !b.isRecalled && !b.isGathered);
    QCOMPARE(b.returnProgress, 1.0);
    QCOMPARE(b.velocity, (Vector{0, 0}));
    QCOMPARE(b.tilt, 0.0);
    QCOMPARE(b.windTilt, 0.0);
    // A new drag starts its trail with exactly one sample, the body's position at the current
    // simulation time. Later spacing is measured from there.
    QCOMPARE(Probe::dragTrail(world),
             (QList<std::pair<Point, double>>{{b.position, Probe::simulationTime(world)}}));
}

// Only one body can be held. Beginning a second drag takes ownership away from the first body
// without treating it as dropped.
void WorldGesturesTest::holdingAnotherBodyLetsTheFirstCruiseOn() {
    FlightWorld world(3);
    world.setScreens({mainScreen()});
    const QUuid first = addBalloon(world, 1, 1, Point{300, 300});
    const QUuid second = addBalloon(world, 2, 1, Point{1000, 300});
    QVERIFY(world.beginDrag(first));
    // The move makes the current position differ from the starting one, so a mistaken drop, which
    // copies position into returnPosition, would show in the comparison.
    world.drag(first, {500, 500});
    const FlightBody before = world.bodies()[first];
    QVERIFY(world.beginDrag(second));
    FlightBody expected = before;
    expected.isDragged = false; // no drop: returnPosition and timers stay as they were
    QCOMPARE(world.bodies()[first], expected);
    QCOMPARE(Probe::dragOwner(world), std::optional<QUuid>(second));
    world.endDrag(first); // no longer held: ignored
    QCOMPARE(world.bodies()[first], expected);
}

void WorldGesturesTest::dropLeavesTheBodyWhereItIs() {
    FlightWorld world(3);
    world.setScreens({mainScreen()});
    const QUuid id = addBalloon(world, 1, 1, Point{300, 300});
    Frames frames{world};
    frames.run(1);
    QVERIFY(world.beginDrag(id));
    world.drag(id, {2000, 450}); // kept inside the right margin
    // The drag limit for this full-size balloon is x 1341, tighter than the 1400 a recall allows
    // on the same screen.
    QCOMPARE(world.bodies()[id].position, (Point{1341, 450}));
    world.endDrag(id);
    const FlightBody& dropped = world.bodies()[id];
    QVERIFY(!dropped.isDragged);
    QVERIFY(!Probe::dragOwner(world));
    QVERIFY(Probe::dragTrail(world).isEmpty());
    QCOMPARE(dropped.returnPosition, (Point{1341, 450}));
    // The cruise target is the drop point itself and both timers are empty, so nothing left over
    // from before the drag sends the balloon elsewhere. Without a gathering circle a drop also
    // gives no push: velocity stays zero.
    QCOMPARE(dropped.cruiseTarget, std::optional<Point>(Point{1341, 450}));
    QVERIFY(!dropped.nextCruiseAt && !dropped.nextCrossingAt);
    QCOMPARE(dropped.velocity, (Vector{0, 0}));
}

// A trail sample is added only when the body is at least about 4 points from the last one, and
// samples older than 3 s are discarded. Both rules limit the trail's length and confine a gesture
// to recent movement.
void WorldGesturesTest::dragTrailKeepsSpacedRecentSamples() {
    FlightWorld world(3);
    world.setScreens({mainScreen()});
    const QUuid id = addBalloon(world, 1, 1, Point{300, 300});
    Frames frames{world};
    frames.step(0.1);
    QVERIFY(world.beginDrag(id));
    const Point start = world.bodies()[id].position;
    world.drag(id, start + Vector{3.99, 0});
    QCOMPARE(world.bodies()[id].position, (start + Vector{3.99, 0})); // moved, but not sampled
    QCOMPARE(Probe::dragTrail(world).size(), 1);
    // The distance is measured from the last stored sample, not from the last drag. This drag
    // moves the body just 0.02 points, yet it counts as 4.01 from the start.
    world.drag(id, start + Vector{4.01, 0});
    QCOMPARE(Probe::dragTrail(world).size(), 2);
    frames.run(2);
    world.drag(id, {320, 300});
    QCOMPARE(Probe::dragTrail(world).size(), 3);
    // At the next drag the first two samples are 3.5 s old and are dropped, while the one at x 320
    // is 1.5 s old and stays. With the new one that makes two.
    frames.run(1.5); // the first two samples are now more than 3 s old
    world.drag(id, {340, 300});
    const auto trail = Probe::dragTrail(world);
    QCOMPARE(trail.size(), 2);
    QCOMPARE(trail.first().first, (Point{320, 300}));
    QCOMPARE(trail.last().second, Probe::simulationTime(world));
}

// The circle's radius is 2.5 times the mean of the loop's width and height, held between 400 and
// 900. The oval loop of 300 by 240 averages 270 and gives 675; the 100-point loop would give 250
// and is raised to 400.
void WorldGesturesTest::circleGestureOpensAGatheringCircle_data() {
    QTest::addColumn<bool>("airship");
    QTest::addColumn<double>("rx");
    QTest::addColumn<double>("ry");
    QTest::addColumn<Sweeps>("sweeps");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<double>("radius"); // 0: no circle
    const double turn = 2 * std::numbers::pi;
    QTest::newRow("300-point loop") << false << 150.0 << 150.0 << Sweeps{{0, turn}} << 1.0 << 750.0;
    QTest::newRow("clockwise 300-point loop")
        << false << 150.0 << 150.0 << Sweeps{{0, -turn}} << 1.0 << 750.0;
    QTest::newRow("100-point loop: raised to 400")
        << false << 50.0 << 50.0 << Sweeps{{0, turn}} << 1.0 << 400.0;
    QTest::newRow("400-point loop: capped at 900")
        << false << 200.0 << 200.0 << Sweeps{{0, turn}} << 1.5 << 900.0;
    QTest::newRow("slightly oval loop")
        << false << 150.0 << 120.0 << Sweeps{{0, turn}} << 1.0 << 675.0;
    // The height is half the width, which is too flat to count as a circle, whereas the oval above
    // at four fifths is accepted.
    QTest::newRow("narrow ellipse") << false << 150.0 << 75.0 << Sweeps{{0, turn}} << 1.0 << 0.0;
    QTest::newRow("720-point loop") << false << 360.0 << 360.0 << Sweeps{{0, turn}} << 2.0 << 0.0;
    QTest::newRow("three quarters")
        << false << 150.0 << 150.0 << Sweeps{{0, 0.75 * turn}} << 1.0 << 0.0;
    // The path covers 2.4 turns in total but ends where it began, so distance travelled alone must
    // not open a circle.
    QTest::newRow("back and forth")
        << false << 150.0 << 150.0
        << Sweeps{{0, 0.6 * turn}, {0.6 * turn, 0}, {0, 0.6 * turn}, {0.6 * turn, 0}} << 1.5 << 0.0;
    // The net rotation is 1.05 turns, more than a full circle, but the reversal from 0.6 back to
    // 0.45 spoils the gesture.
    QTest::newRow("turned back part of the way")
        << false << 150.0 << 150.0
        << Sweeps{{0, 0.6 * turn}, {0.6 * turn, 0.45 * turn}, {0.45 * turn, 1.05 * turn}} << 1.5
        << 0.0;
    // The shape is the accepted 300-point loop; only the duration differs, so a minimum time is
    // what rejects it.
    QTest::newRow("too quick") << false << 150.0 << 150.0 << Sweeps{{0, turn}} << 0.2 << 0.0;
    QTest::newRow("airship") << true << 150.0 << 150.0 << Sweeps{{0, turn}} << 1.0 << 0.0;
}

void WorldGesturesTest::circleGestureOpensAGatheringCircle() {
    QFETCH(bool, airship);
    QFETCH(double, rx);
    QFETCH(double, ry);
    QFETCH(Sweeps, sweeps);
    QFETCH(double, seconds);
    QFETCH(double, radius);
    FlightWorld world(3);
    world.setScreens({bigScreen});
    const Point centre{1280, 800};
    // This is angle 0 on the ellipse, where the sweeps begin, so the first trail sample already
    // lies on the loop.
    const Point start{centre.x + rx, centre.y};
    const QUuid id = airship ? addAirship(world, 1, start) : addBalloon(world, 1, 1, start);
    Frames frames{world};
    QVERIFY(world.beginDrag(id));
    drawLoop(world, frames, id, centre, rx, ry, sweeps, seconds);
    if (radius == 0) {
        QVERIFY(!world.suctionCenter());
        QCOMPARE(world.suctionRadius(), 0.0);
        return;
    }
    QVERIFY(world.suctionCenter());
    // The circle is centred on the drawn loop, not on the balloon. This holds because drawLoop
    // stops as soon as the circle opens; another drag would shift the centre.
    QVERIFY2(distance(*world.suctionCenter(), centre) < 1e-6,
             describe(*world.suctionCenter()).constData());
    QVERIFY2(qAbs(world.suctionRadius() - radius) < 1e-6,
             qPrintable(QString::number(world.suctionRadius())));
}

// Three complete laps are drawn without stepping a frame, so every sample has the same time. The
// gesture has no duration and must not open a circle.
void WorldGesturesTest::noGestureWithoutTheWorldClock() {
    FlightWorld world(3);
    world.setScreens({bigScreen});
    const QUuid id = addBalloon(world, 1, 1, Point{1430, 800});
    QVERIFY(world.beginDrag(id));
    for (int lap = 0; lap < 3; ++lap)
        for (int i = 1; i <= 60; ++i) {
            const double a = 2 * std::numbers::pi * i / 60;
            world.drag(id, {1280 + 150 * std::cos(a), 800 + 150 * std::sin(a)});
        }
    QVERIFY(!world.suctionCenter());
}

// Only free balloons within the radius are gathered. The airship and the recalled balloon are
// inside the 750-point circle but stay out, the balloon at (300, 300) is about 1100 points away,
// and the owner holds no slot.
void WorldGesturesTest::gatheredBalloonsTakeSunflowerSlots() {
    FlightWorld world(3);
    world.setScreens({bigScreen});
    const Point centre{1280, 800};
    const QUuid owner = addBalloon(world, 1, 1, Point{1430, 800});
    QList<QUuid> near;
    for (int n = 0; n < 6; ++n)
        near.append(addBalloon(world, 10 + n, 0.5, Point{1000.0 + 100 * n, 1000}));
    const QUuid ship = addAirship(world, 20, Point{1200, 700});
    const QUuid recalled = addBalloon(world, 21, 0.5, Point{1300, 600});
    const QUuid far = addBalloon(world, 22, 0.5, Point{300, 300});
    world.recall(recalled, {1300, 600}, 1.35);

    Frames frames{world};
    QVERIFY(world.beginDrag(owner));
    drawLoop(world, frames, owner, centre, 150, 150, {{0, 2 * std::numbers::pi}}, 1.0);
    QVERIFY(world.suctionCenter());

    // Slot k lies 24 * sqrt(k) + 24 points from the centre, so slot 0 is at 24 and slot 4 at 72.
    // The square root keeps the density roughly even as slots are added.
    const QList<double> distances{
        24, 48, 24 * std::sqrt(2) + 24, 24 * std::sqrt(3) + 24, 72, 24 * std::sqrt(5) + 24};
    const auto offsets = Probe::gatherOffsets(world);
    QCOMPARE(offsets.size(), 6);
    for (int k = 0; k < 6; ++k) {
        // Slots follow the order of the list, not closeness: near[3] starts nearer the centre than
        // near[0] but still takes slot 3.
        const Vector o = offsets.value(near[k]);
        QVERIFY(world.bodies()[near[k]].isGathered);
        QVERIFY(qAbs(o.length() - distances[k]) < 1e-9);
        // Each slot is turned by the golden angle, about 137.5 degrees, from the one before, which
        // spreads the balloons without lining them up in spokes.
        const double angle = k * 2.399963229728653;
        QVERIFY(qAbs(o.dx - distances[k] * std::cos(angle)) < 1e-9);
        QVERIFY(qAbs(o.dy - distances[k] * std::sin(angle)) < 1e-9);
    }
    QCOMPARE(offsets.value(near[0]), (Vector{24, 0}));
    QVERIFY(qAbs(distances[2] - 57.9) < 0.05 && qAbs(distances[3] - 65.6) < 0.05);
    QVERIFY(qAbs(distances[5] - 77.7) < 0.05);
    for (const QUuid& id : {owner, ship, recalled, far})
        QVERIFY(!world.bodies()[id].isGathered);

    // Held still, the gathered balloons settle into their slots, no faster than 240 points
    // per second.
    QVERIFY(distance(*world.suctionCenter(), centre) < 1e-6);
    double fastest = 0;
    // Six seconds at 60 frames per second leave time to cross the circle and settle.
    for (int i = 0; i < 360; ++i) {
        frames.step(1.0 / 60);
        for (const QUuid& id : near)
            fastest = std::max(fastest, world.bodies()[id].velocity.length());
    }
    // The lower bound proves that the limit was actually reached; without it, balloons that moved
    // slowly throughout would pass too.
    QVERIFY2(fastest <= 240 + 1e-9 && fastest > 239, qPrintable(QString::number(fastest)));
    for (int k = 0; k < 6; ++k)
        QVERIFY(distance(world.bodies()[near[k]].position, centre + offsets.value(near[k])) < 1);
}

void WorldGesturesTest::gatheredAndScatteringStepsFollowTheirFormulas_data() {
    QTest::addColumn<Vector>("velocity");
    QTest::newRow("slow") << Vector{10, -5};
    QTest::newRow("fast: speed capped at 240, tilt at 0.18") << Vector{-300, 40};
}

// One sub-step of a gathered balloon, then one of the same balloon scattering, worked by hand.
void WorldGesturesTest::gatheredAndScatteringStepsFollowTheirFormulas() {
    QFETCH(Vector, velocity);
    FlightWorld world(3);
    world.setScreens({bigScreen});
    const QUuid owner = addBalloon(world, 1, 1, Point{1430, 800});
    const QUuid member = addBalloon(world, 2, 0.5, Point{1000, 1000});
    Frames frames{world};
    QVERIFY(world.beginDrag(owner));
    drawLoop(world, frames, owner, {1280, 800}, 150, 150, {{0, 2 * std::numbers::pi}}, 1.0);
    QVERIFY(world.suctionCenter());
    QVERIFY(world.bodies()[member].isGathered);
    const Point c = *world.suctionCenter();
    const Vector o = Probe::gatherOffsets(world).value(member);

    // The state is overwritten after gathering so that the single step starts from known values:
    // off its slot, with a scale of 0.9 that has to shrink towards 0.5.
    FlightBody& setup = Probe::body(world, member);
    setup.position = {1100, 900};
    setup.velocity = velocity;
    setup.scale = 0.9;
    const FlightBody b = setup;
    const double h = 0.01;
    frames.step(h);
    const FlightBody& gathered = world.bodies()[member];
    // The goal is the slot after the same edge limits that apply to a body, so a slot beyond the
    // screen would not pull a balloon outside.
    const Point goal = Probe::constrained(world, c + o, b).point;
    // A spring pulls towards the goal while damping slows the balloon. With the goal at (1304,
    // 800), the slow row goes from (10, -5) to about (23.9, -11.8), well under the limit.
    Vector v = b.velocity + h * (7 * (goal - b.position) - 4 * b.velocity);
    // The limit scales the whole vector and so keeps its direction. The fast row reaches about 275
    // points per second and is cut to 240 before the position is updated.
    if (v.length() > 240)
        v = v * (240 / v.length());
    // The new velocity moves the balloon here, unlike in the scattering step below, which uses the
    // old one.
    const Point p = Probe::constrained(world, b.position + v * h, b).point;
    QVERIFY2(distance(Point{} + gathered.velocity, Point{} + v) < 1e-12,
             describe(gathered.velocity).constData());
    QVERIFY(distance(gathered.position, p) < 1e-12);
    // The balloon leans against its horizontal motion. At a dx of about -238 the formula gives
    // 0.48, which is cut to 0.18.
    QVERIFY(qAbs(gathered.tilt - std::clamp(-0.002 * v.dx, -0.18, 0.18)) < 1e-15);
    // Scale closes the gap to 0.5 exponentially: after 0.01 s it has gone from 0.9 to about
    // 0.8952.
    QVERIFY(qAbs(gathered.scale - (0.9 + (0.5 - 0.9) * (1 - std::exp(-1.2 * h)))) < 1e-15);

    world.endDrag(owner);
    FlightBody& scatter = Probe::body(world, member);
    QCOMPARE(scatter.scatterRemaining, 1.6);
    // The drop has set its own outward velocity; replacing it lets both rows test the step. The
    // fast row also shows that scattering has no limit of 240, as about 301 points per second
    // remain.
    scatter.velocity = velocity;
    scatter.tilt = 0.1;
    scatter.windTilt = 0.03;
    const FlightBody s = scatter;
    frames.step(h);
    const FlightBody& scattered = world.bodies()[member];
    // It moves with the velocity it had before this sub-step slows it down.
    QVERIFY(distance(scattered.position,
                     Probe::constrained(world, s.position + s.velocity * h, s).point) < 1e-12);
    QVERIFY(distance(Point{} + scattered.velocity, Point{} + s.velocity * std::exp(-0.4 * h)) <
            1e-12);
    QVERIFY(qAbs(scattered.tilt - 0.1 * std::exp(-2 * h)) < 1e-15);
    QCOMPARE(scattered.windTilt, 0.03);
    // Size is frozen while scattering, even though the balloon has not yet reached its target of
    // 0.5.
    QCOMPARE(scattered.scale, s.scale);
    QVERIFY(qAbs(scattered.scatterRemaining - (1.6 - h)) < 1e-12);
    QCOMPARE(scattered.nextCruiseAt, s.nextCruiseAt);
}

void WorldGesturesTest::gatheringCircleFollowsTheHeldBalloon() {
    FlightWorld world(3);
    world.setScreens({bigScreen});
    const QUuid owner = addBalloon(world, 1, 1, Point{1430, 800});
    const QUuid member = addBalloon(world, 2, 0.5, Point{1000, 1000});
    Frames frames{world};
    QVERIFY(world.beginDrag(owner));
    drawLoop(world, frames, owner, {1280, 800}, 150, 150, {{0, 2 * std::numbers::pi}}, 1.0);
    QVERIFY(world.suctionCenter());
    const Point centre = *world.suctionCenter();
    const Point memberAt = world.bodies()[member].position;
    const Point ownerAt = world.bodies()[owner].position;
    // No frame is stepped after this drag, so the members must be shifted by drag() itself, by the
    // same amount as the centre, rather than catching up through the spring.
    world.drag(owner, ownerAt + Vector{-100, 50});
    QVERIFY(distance(*world.suctionCenter(), centre + Vector{-100, 50}) < 1e-9);
    QVERIFY(distance(world.bodies()[member].position, memberAt + Vector{-100, 50}) < 1e-9);
}

void WorldGesturesTest::dropScattersTheGatheredBalloons() {
    FlightWorld world(3);
    world.setScreens({bigScreen});
    const QUuid owner = addBalloon(world, 1, 1, Point{1430, 800});
    const QUuid side = addBalloon(world, 2, 0.5, Point{1000, 1000});
    const QUuid middle = addBalloon(world, 3, 0.6, Point{1200, 600});
    Frames frames{world};
    QVERIFY(world.beginDrag(owner));
    drawLoop(world, frames, owner, {1280, 800}, 150, 150, {{0, 2 * std::numbers::pi}}, 1.0);
    QVERIFY(world.suctionCenter());
    frames.run(0.5);
    const Point c = *world.suctionCenter();
    // A balloon exactly on the centre has no outward direction, which forces the fallback checked
    // further down.
    Probe::body(world, middle).position = c;
    const Point sideAt = world.bodies()[side].position;
    const double now = Probe::simulationTime(world);

    world.endDrag(owner);
    QVERIFY(!world.suctionCenter());
    QCOMPARE(world.suctionRadius(), 0.0);
    QVERIFY(Probe::gatherOffsets(world).isEmpty());
    const FlightBody& s = world.bodies()[side];
    const double a = std::atan2(sideAt.y - c.y, sideAt.x - c.x);
    // Larger balloons leave faster and aim farther: at scale 0.5 the speed is 77.5 points per
    // second and the target lies 310 points from the centre.
    const double speed = 25 * s.scale + 65;
    QVERIFY(!s.isGathered);
    QCOMPARE(s.returnPosition, sideAt);
    QVERIFY(qAbs(s.velocity.dx - speed * std::cos(a)) < 1e-9);
    QVERIFY(qAbs(s.velocity.dy - speed * std::sin(a)) < 1e-9);
    QCOMPARE(s.scatterRemaining, 1.6);
    const Point aim = *s.cruiseTarget;
    const double reach = 100 * s.scale + 260;
    QVERIFY(distance(aim, c + Vector{std::cos(a), std::sin(a)} * reach) < 1e-9);
    // The next cruise and crossing are put off by 120 s and 240 s, so neither can interrupt the
    // 1.6 s glide.
    QCOMPARE(s.nextCruiseAt, std::optional<double>(now + 120));
    QCOMPARE(s.nextCrossingAt, std::optional<double>(now + 240));

    const FlightBody& m = world.bodies()[middle];
    // The balloon on the centre leaves in the direction of its phase. Passing the phase through
    // sine and cosine wraps it into the range atan2 returns; a phase of 4 becomes about -2.28.
    QVERIFY(qAbs(std::atan2(m.velocity.dy, m.velocity.dx) -
                 std::atan2(std::sin(m.phase), std::cos(m.phase))) < 1e-9);
    QVERIFY(qAbs(m.velocity.length() - (25 * m.scale + 65)) < 1e-9);

    frames.run(1.0);
    const FlightBody& gliding = world.bodies()[side];
    QVERIFY(gliding.scatterRemaining > 0);
    // Speed decays on the way, so one second at a starting 77.5 covers about 64 points,
    // comfortably above the 40 required.
    QVERIFY(distance(gliding.position, c) > distance(sideAt, c) + 40);
    frames.run(0.7);
    // 1.7 s have now passed, more than the 1.6 s of scattering, and the remaining time stops at
    // exactly zero instead of going negative.
    QCOMPARE(world.bodies()[side].scatterRemaining, 0.0);
}

// Whatever ends a circle other than dropping the held balloon must free the members without
// pushing them outwards.
void WorldGesturesTest::circleEndsCalmly_data() {
    QTest::addColumn<QString>("ending");
    QTest::newRow("another body is held") << "beginDrag";
    QTest::newRow("the screens change") << "setScreens";
    QTest::newRow("the held balloon departs") << "depart";
    QTest::newRow("the held balloon is removed") << "remove";
}

void WorldGesturesTest::circleEndsCalmly() {
    QFETCH(QString, ending);
    FlightWorld world(3);
    world.setScreens({bigScreen});
    const QUuid owner = addBalloon(world, 1, 1, Point{1430, 800});
    const QUuid member = addBalloon(world, 2, 0.5, Point{1000, 1000});
    const QUuid other = addBalloon(world, 3, 0.5, Point{300, 300});
    Frames frames{world};
    QVERIFY(world.beginDrag(owner));
    drawLoop(world, frames, owner, {1280, 800}, 150, 150, {{0, 2 * std::numbers::pi}}, 1.0);
    QVERIFY(world.suctionCenter());
    // The members get time to start moving towards their slots, so the zero velocity checked later
    // shows that they were really stopped.
    frames.run(0.3);
    // The setScreens case passes the same screen again, so the call alone ends the circle and the
    // drag, whether or not the layout differs.
    if (ending == "beginDrag")
        QVERIFY(world.beginDrag(other));
    else if (ending == "setScreens")
        world.setScreens({bigScreen});
    else if (ending == "depart")
        world.depart(owner);
    else
        world.remove(owner);
    QVERIFY(!world.suctionCenter());
    QCOMPARE(world.suctionRadius(), 0.0);
    QVERIFY(Probe::gatherOffsets(world).isEmpty());
    QCOMPARE(Probe::dragOwner(world),
             ending == "beginDrag" ? std::optional<QUuid>(other) : std::optional<QUuid>());
    const FlightBody& m = world.bodies()[member];
    QVERIFY(!m.isGathered);
    QCOMPARE(m.velocity, (Vector{0, 0}));
    QCOMPARE(m.scatterRemaining, 0.0);
    // Members are left as after a plain drop: they target their own position and have no timers,
    // in contrast to the outward target and delayed timers of a scatter.
    QCOMPARE(m.cruiseTarget, std::optional<Point>(m.position));
    QCOMPARE(m.returnPosition, m.position);
    QVERIFY(!m.nextCruiseAt && !m.nextCrossingAt);
    // The owner may no longer exist after remove(), so its flag is checked only if it is still
    // there.
    if (world.bodies().contains(owner))
        QVERIFY(!world.bodies()[owner].isDragged);
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc output
// is included below because the Q_OBJECT class is defined in this source file rather than in a
// header.
QTEST_GUILESS_MAIN(WorldGesturesTest)
#include "tst_world_gestures.moc"
