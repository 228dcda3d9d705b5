/*
 * Checks the time step of FlightWorld against numbers worked out by hand: sub-steps, departure,
 * recall and return, cruising, crossings between screens, collisions and margins. A typical test
 * builds a world with a fixed seed, places bodies at known points, sets private fields through the
 * probe, advances the clock and compares the result with a formula. Phases come out of the world,
 * so the expected values read them from the body. Where random draws matter, a copy of the world
 * is taken before the step and makes the same draws, so that both the result and the generator's
 * state can be compared.
 */
#include "World/FlightWorld.h"
#include "WorldFixtures.h"
#include "WorldProbe.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <numbers>

using namespace WorldFixtures;
using Probe = FlightWorldProbe;

class WorldStepTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void idleUpdateChangesNothing_data();
    void idleUpdateChangesNothing();
    void frameSplitsIntoSubSteps_data();
    void frameSplitsIntoSubSteps();
    void departingBodyRisesFadesAndIsRemoved();
    void heldBodyStaysPut();
    void recalledBodyArrivesAndReturns();
    void glidesDampTheTilt_data();
    void glidesDampTheTilt();
    void cruisingStepFollowsItsFormulas_data();
    void cruisingStepFollowsItsFormulas();
    void cruisingScaleEasesToTheTarget();
    void cruiseTimersFollowTheScreenWidth_data();
    void cruiseTimersFollowTheScreenWidth();
    void loneBalloonFindsNoCrossing();
    void balloonCrossesToTheNeighbouringScreen();
    void onlyBodiesOfSimilarDepthCollide_data();
    void onlyBodiesOfSimilarDepthCollide();
    void overlappingBalloonsArePushedApartTwice();
    void airshipGivesWayLess();
    void airshipMeetsABalloonEndOnAndSideOn_data();
    void airshipMeetsABalloonEndOnAndSideOn();
    void bodiesOnTopOfEachOtherPartAlongTheirPhases();
    void marginsBounceAndSlowTheBody_data();
    void marginsBounceAndSlowTheBody();
};

void WorldStepTest::idleUpdateChangesNothing_data() {
    QTest::addColumn<bool>("withScreens");
    QTest::addColumn<double>("dt");
    QTest::newRow("no screens") << false << 0.1;
    QTest::newRow("zero dt") << true << 0.0;
    QTest::newRow("negative dt") << true << -0.05;
    // NaN is neither above nor below zero, so a guard written as dt <= 0 alone would let it
    // through.
    QTest::newRow("dt not a number") << true << std::numeric_limits<double>::quiet_NaN();
}

void WorldStepTest::idleUpdateChangesNothing() {
    QFETCH(bool, withScreens);
    QFETCH(double, dt);
    FlightWorld world(9);
    world.setScreens({mainScreen()});
    addBalloon(world, 1);
    addAirship(world, 2);
    QVERIFY(world.startPlane(Fixtures::uuid(50), "t", mainScreen()));
    // One real step first, so that clock and timers hold values which an idle update could
    // disturb.
    world.update(0.05, 1);
    if (!withScreens) {
        world.setScreens({});
        // Started again so that a plane is in the air whatever the loss of the screens did to the
        // first one.
        QVERIFY(world.startPlane(Fixtures::uuid(50), "t", mainScreen()));
    }
    const FlightWorld before = world;
    // The clock value jumps from 1 to 7, so an update that did nothing but take over the time
    // would show as well.
    world.update(dt, 7);
    QString difference;
    QVERIFY2(Probe::sameState(world, before, &difference), qPrintable(difference));
}

void WorldStepTest::frameSplitsIntoSubSteps_data() {
    QTest::addColumn<double>("dt");
    QTest::addColumn<int>("subSteps");
    QTest::addColumn<double>("counted");
    // A frame is cut into equal parts of at most 1/60. For 0.034 two parts would be 0.017 each,
    // just too long, so it takes three.
    QTest::newRow("0.05: three of 1/60") << 0.05 << 3 << 0.05;
    QTest::newRow("0.034: three of 0.01133") << 0.034 << 3 << 0.034;
    QTest::newRow("0.0001: one") << 0.0001 << 1 << 0.0001;
    QTest::newRow("0.1: six") << 0.1 << 6 << 0.1;
    QTest::newRow("0.5: capped at 0.1") << 0.5 << 6 << 0.1;
}

// The sub-steps show in a departing body's rise, whose speed grows with its age, and in the
// clock value at which a fresh body first sets its cruise timer.
void WorldStepTest::frameSplitsIntoSubSteps() {
    QFETCH(double, dt);
    QFETCH(int, subSteps);
    QFETCH(double, counted);
    FlightWorld world(3);
    world.setScreens({mainScreen()});
    const QUuid rising = addBalloon(world, 1, 1, Point{300, 400});
    const QUuid cruising = addBalloon(world, 2, 0.3, Point{1000, 500});
    world.depart(rising);
    const double y0 = world.bodies()[rising].position.y;

    const double now = 20;
    world.update(dt, now);
    // With dt = 0.05 three parts of 1/60 give a rise of (20 + 300) / 60 = 5.333, while a single
    // step would give 0.05 × 110 = 5.5. The age grows before the speed is taken from it, hence i
    // starts at 1.
    const double h = counted / subSteps;
    double rise = 0;
    for (int i = 1; i <= subSteps; ++i)
        rise += h * (200 * i * h + 100);
    const FlightBody& body = world.bodies()[rising];
    QVERIFY(qAbs(body.departureAge - counted) < 1e-12);
    QVERIFY(qAbs(body.position.y - y0 - rise) < 1e-9);
    const FlightBody& cruiser = world.bodies()[cruising];
    // The first sub-step ends one part after the start of the counted time. For dt = 0.5 that is
    // 20 − 0.1 + 0.0167 = 19.9167: the time above the cap is dropped, not caught up.
    const double firstClock = now - counted + h;
    QVERIFY(qAbs(*cruiser.nextCruiseAt - (firstClock + 90 + 12 * cruiser.phase)) < 1e-9);
    // However the frame was split or capped, the clock ends at the value passed in.
    QCOMPARE(Probe::simulationTime(world), now);
}

void WorldStepTest::departingBodyRisesFadesAndIsRemoved() {
    FlightWorld world(5);
    world.setScreens({mainScreen()});
    const QUuid id = addBalloon(world, 1, 1, Point{700, 300});
    const FlightBody start = world.bodies()[id];
    world.depart(id);
    Frames frames{world};
    FlightBody last = start;
    int steps = 0;
    // The copy in last is the state before the newest step, because the body itself is gone after
    // the final one. The limit of 2000 ends the loop should the body stay.
    while (world.bodies().contains(id) && steps < 2000) {
        last = world.bodies()[id];
        frames.step(0.001);
        ++steps;
    }
    // The age reaches 1.25 in the 1250th step, give or take the rounding of the sum.
    QVERIFY2(steps == 1250 || steps == 1251, qPrintable(QString::number(steps)));
    QVERIFY(qAbs(last.departureAge - 1.25) < 0.0015);
    // The speed 200 × age + 100 summed over 1.25 s gives 156.25 + 125 = 281.25. The copy is one
    // step short, about 0.35, and the finite steps add about 0.125, which the tolerance covers.
    QVERIFY2(qAbs(last.position.y - start.position.y - 281.25) < 0.6,
             qPrintable(QString::number(last.position.y - start.position.y)));
    QVERIFY(qAbs(last.position.x - start.position.x - 25 * std::sin(start.phase) * 1.25) < 0.1);
    QVERIFY(last.opacity < 0.002);
    // The scale shrinks by e^(−0.35 t), and 0.35 × 1.25 = 0.4375 leaves about 0.646.
    QVERIFY(qAbs(last.scale - std::exp(-0.4375)) < 0.001);
    QVERIFY(Probe::bodyOrder(world).isEmpty());
}

void WorldStepTest::heldBodyStaysPut() {
    FlightWorld world(5);
    world.setScreens({mainScreen()});
    const QUuid held = addBalloon(world, 1, 1, Point{700, 600});
    addBalloon(world, 2, 1, Point{720, 600});
    QVERIFY(world.startPlane(Fixtures::uuid(50), "t", mainScreen()));
    // Puts the plane 50 to the left of where the body was placed. With the overlapping balloon on
    // the other side, a body that is not held would have been pushed.
    Probe::plane(world).position = {650, 600};
    QVERIFY(world.beginDrag(held));
    world.drag(held, {710, 610});
    // Taken after the drag, so the whole body as the hand left it is compared, including velocity,
    // tilt and timers.
    const FlightBody before = world.bodies()[held];
    Frames frames{world};
    frames.run(1);
    QCOMPARE(world.bodies()[held], before);
}

void WorldStepTest::recalledBodyArrivesAndReturns() {
    FlightWorld world(12);
    world.setScreens({mainScreen()});
    const QUuid id = addBalloon(world, 1, 0.7, Point{300, 300});
    Frames frames{world};
    frames.run(0.5);
    const FlightBody before = world.bodies()[id];

    world.recall(id, {1000, 600}, 1.35);
    frames.run(0.4);
    // A reference to the live body: it has to be read before the next run moves the body on.
    const FlightBody& midway = world.bodies()[id];
    QVERIFY(midway.recallProgress > 0.4 && midway.recallProgress < 0.6);
    // The recall scale of 1.35 leaves the target scale alone, which is what the body goes back to
    // after its release.
    QCOMPARE(midway.targetScale, 0.7);
    frames.run(0.5);
    // Looks once after 0.9 s, when the glide is over, and once more 2 s later to see that nothing
    // drifts.
    for (int i = 0; i < 2; ++i) {
        const FlightBody& there = world.bodies()[id];
        QCOMPARE(there.recallProgress, 1.0);
        QVERIFY(qAbs(there.position.x - 1000) < 1e-9 && qAbs(there.position.y - 600) < 1e-9);
        QVERIFY(qAbs(there.scale - 1.35) < 1e-12);
        QCOMPARE(there.windTilt, 0.0);
        frames.run(2); // it rests there until released
    }

    world.release(id);
    // The velocity from before the recall survives both glides unchanged, so the body resumes its
    // flight as it left it.
    QCOMPARE(world.bodies()[id].velocity, before.velocity);
    int steps = 0;
    while (world.bodies()[id].returnProgress < 1 && steps < 100) {
        QCOMPARE(world.bodies()[id].velocity, before.velocity);
        frames.step(1.0 / 60);
        ++steps;
    }
    // 1.1 s of 1/60 steps, give or take the rounding of the sum.
    QVERIFY2(steps == 66 || steps == 67, qPrintable(QString::number(steps)));
    // A copy, unlike the references above, since the last check needs the old position after one
    // more step.
    const FlightBody back = world.bodies()[id];
    QVERIFY(qAbs(back.position.x - before.position.x) < 1e-9);
    QVERIFY(qAbs(back.position.y - before.position.y) < 1e-9);
    QVERIFY(qAbs(back.scale - 0.7) < 1e-12);
    QCOMPARE(back.velocity, before.velocity);
    frames.step(1.0 / 60);
    // The return ends exactly at the starting point, so any difference here comes from cruising.
    QVERIFY(world.bodies()[id].position != back.position); // cruising again
}

void WorldStepTest::glidesDampTheTilt_data() {
    QTest::addColumn<bool>("returning");
    QTest::addColumn<double>("decay");
    QTest::newRow("recalled") << false << 8.0;
    QTest::newRow("returning") << true << 5.0;
}

void WorldStepTest::glidesDampTheTilt() {
    QFETCH(bool, returning);
    QFETCH(double, decay);
    FlightWorld world(12);
    world.setScreens({mainScreen()});
    const QUuid id = addBalloon(world, 1, 0.7, Point{300, 300});
    world.recall(id, {1000, 600}, 1.35);
    // Released before any time has passed, so the step below belongs wholly to the return glide.
    if (returning)
        world.release(id);
    // Set after the calls above, so that the step alone acts on both tilts. In 0.01 s the tilt
    // falls from 0.1 to 0.0923 when recalled and to 0.0951 when returning.
    Probe::body(world, id).tilt = 0.1;
    Probe::body(world, id).windTilt = 0.03;
    const double h = 0.01;
    world.update(h, 5);
    QVERIFY(qAbs(world.bodies()[id].tilt - 0.1 * std::exp(-decay * h)) < 1e-15);
    // Only the recall glide clears the wind tilt.
    QCOMPARE(world.bodies()[id].windTilt, returning ? 0.03 : 0.0);
}

void WorldStepTest::cruisingStepFollowsItsFormulas_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("entryDistance"); // 0: no crossing
    QTest::addColumn<double>("windTilt");
    QTest::newRow("balloon roaming") << int(FlightKind::balloon) << 0.0 << 0.05;
    QTest::newRow("airship roaming") << int(FlightKind::airship) << 0.0 << 0.05;
    // The entry counts as reached within 18, and the distances 19 and 17 lie on either side of
    // that.
    QTest::newRow("balloon seeking the crossing entry") << int(FlightKind::balloon) << 19.0 << 0.05;
    QTest::newRow("balloon at the entry seeks the exit")
        << int(FlightKind::balloon) << 17.0 << 0.05;
    // Beyond ±0.2 the tilt from wind and speed is cut off before the sway is added.
    QTest::newRow("balloon in a strong wake") << int(FlightKind::balloon) << 0.0 << 0.6;
    QTest::newRow("airship in a strong wake") << int(FlightKind::airship) << 0.0 << -0.6;
}

// One sub-step of cruising, worked by hand from the body's state.
void WorldStepTest::cruisingStepFollowsItsFormulas() {
    QFETCH(int, kind);
    QFETCH(double, entryDistance);
    QFETCH(double, windTilt);
    const auto flightKind = static_cast<FlightKind>(kind);
    FlightWorld world(4);
    world.setScreens(sideBySide());
    const QUuid id = Fixtures::uuid(1);
    world.upsert(id, flightKind, 0, std::nullopt, 0.78, Point{1000, 450});
    FlightBody& setup = Probe::body(world, id);
    setup.velocity = {6, -3};
    setup.windTilt = windTilt;
    setup.cruiseTarget = Point{1200, 600};
    // Both timers lie far beyond the clock value 40, so no new target or crossing is chosen during
    // the step.
    setup.nextCruiseAt = 1000;
    setup.nextCrossingAt = 1000;
    if (entryDistance > 0) {
        setup.crossingEntry = Point{1000 + entryDistance, 450};
        setup.crossingExit = Point{1500, 500};
    }
    // A copy of the state before the step; setup refers to the live body, which the update
    // changes.
    const FlightBody b = setup;

    // 0.01 is shorter than 1/60, so there is one sub-step and its clock is exactly now.
    const double now = 40, h = 0.01;
    world.update(h, now);
    const FlightBody& after = world.bodies()[id];

    const bool airship = flightKind == FlightKind::airship;
    // At scale 0.78 this is 1.068, so larger and therefore nearer bodies fly faster. The target is
    // 200 to the right and 150 up, which gives pulls of 5 and 3.75, below the clamps at 12 and 10.
    const double f = 0.6 + 0.6 * b.scale;
    const double k = airship ? 1.15 : 1;
    const Vector free{
        k * f * (5 * std::sin(0.065 * now + b.phase) + std::clamp(0.025 * 200, -12.0, 12.0)),
        std::clamp(0.025 * 150, -10.0, 10.0) + 3 * std::sin(0.085 * now + 2 * b.phase)};
    // Slows down on approach: 19 away the wanted speed is 0.2 × 19 = 3.8, while the exit, about
    // 502 away, meets the cap of 14 × 1.068 = 14.95. The lower bound of 1 on the divisor keeps a
    // distance of zero from dividing by zero.
    const auto seek = [&](Vector d) {
        return d / std::max(d.length(), 1.0) * std::min(14 * f, 0.2 * d.length());
    };
    Vector desired = free;
    if (entryDistance > 18)
        desired = seek(*b.crossingEntry - b.position);
    else if (entryDistance > 0)
        desired = seek(*b.crossingExit - b.position);
    // The order matters: the velocity is eased first, and then both the new position and the tilt
    // use the eased velocity, not the old one.
    const Vector v = b.velocity + (desired - b.velocity) * (h * (airship ? 0.45 : 0.7));
    const double decayedWindTilt = b.windTilt * std::exp(-1.6 * h);
    // A wind tilt of 0.6 decays to 0.590 and is cut to 0.2 here, while the stored wind tilt stays
    // at 0.590. The sway comes on top, so a balloon can lean up to 0.235.
    const double tilt =
        std::clamp(decayedWindTilt - 0.0018 * v.dx, -0.2, 0.2) +
        (airship ? 0.012 * std::sin(0.55 * now + b.phase) : 0.035 * std::sin(1.1 * now + b.phase));

    QVERIFY2(distance(Point{} + after.velocity, Point{} + v) < 1e-12,
             describe(after.velocity).constData());
    QVERIFY(distance(after.position, b.position + v * h) < 1e-12);
    QVERIFY(qAbs(after.windTilt - decayedWindTilt) < 1e-15);
    QVERIFY(qAbs(after.tilt - tilt) < 1e-15);
    // At 17 the entry is dropped and the same step already steers for the exit, which stays set
    // until it is reached.
    QCOMPARE(after.crossingEntry.has_value(), entryDistance > 18);
    QCOMPARE(after.crossingExit.has_value(), entryDistance > 0);
}

void WorldStepTest::cruisingScaleEasesToTheTarget() {
    FlightWorld world(4);
    world.setScreens({mainScreen()});
    const QUuid id = addBalloon(world, 1, 0.4, Point{700, 500});
    // For an existing id this moves the target scale only. The scale still starts at 0.4, which
    // gives the gap of 0.6 in the expected value, about 0.819 after one second.
    world.upsert(id, FlightKind::balloon, 1, std::nullopt, 1.0);
    Frames frames{world};
    frames.run(1);
    // 1 − e^(−1.2 h) per sub-step compounds to e^(−1.2) per second.
    QVERIFY(qAbs(world.bodies()[id].scale - (1.0 - 0.6 * std::exp(-1.2))) < 1e-9);
    QCOMPARE(world.bodies()[id].targetScale, 1.0);
}

void WorldStepTest::cruiseTimersFollowTheScreenWidth_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("arriving"); // at a crossing exit, else a due retarget
    QTest::addColumn<double>("delay");
    QTest::newRow("retarget, narrow screen: at least 100 s") << 800.0 << false << 100.0;
    QTest::newRow("retarget, wide screen: a tenth of the width") << 2000.0 << false << 200.0;
    QTest::newRow("arrival, narrow screen: at least 180 s") << 800.0 << true << 180.0;
    QTest::newRow("arrival, wide screen: an eighth of the width") << 2000.0 << true << 250.0;
}

// A new roaming target (48 draws, on the body's own screen) and the timers it sets.
void WorldStepTest::cruiseTimersFollowTheScreenWidth() {
    QFETCH(double, width);
    QFETCH(bool, arriving);
    QFETCH(double, delay);
    const Rect screen(0, 0, width, 900);
    FlightWorld world(6);
    world.setScreens({screen});
    const QUuid id = addBalloon(world, 1, 0.8, Point{400, 500});
    FlightBody& setup = Probe::body(world, id);
    // A value of 30 is already past at clock 40 and makes a new target due. When arriving, the
    // timer is far off, so that only the exit, 11.2 away, can trigger the change.
    setup.nextCruiseAt = arriving ? 1000 : 30;
    setup.nextCrossingAt = 1000;
    if (arriving)
        setup.crossingExit = Point{410, 505};
    const double phase = setup.phase;
    // Copied after the setup and before the update, so the copy makes the same draws. Equal
    // generator states afterwards show that the step drew for this target and for nothing else.
    FlightWorld twin = world;
    const Point target = Probe::roamingPoint(twin, screen, id);

    const double now = 40;
    world.update(0.01, now);
    const FlightBody& after = world.bodies()[id];
    QCOMPARE(Probe::randomState(world), Probe::randomState(twin));
    QCOMPARE(after.cruiseTarget, std::optional<Point>(target));
    QVERIFY(!after.crossingExit);
    QVERIFY(qAbs(*after.nextCruiseAt - (now + delay + 12 * phase)) < 1e-9);
    // Arriving puts the next crossing 90 s after the next retarget; a plain retarget leaves the
    // crossing timer as it was.
    QVERIFY(qAbs(*after.nextCrossingAt - (arriving ? *after.nextCruiseAt + 90 : 1000)) < 1e-9);
}

void WorldStepTest::loneBalloonFindsNoCrossing() {
    FlightWorld world(4);
    world.setScreens({mainScreen()});
    const QUuid id = addBalloon(world, 1, 1, Point{700, 500});
    world.update(0.01, 1);
    const FlightBody& fresh = world.bodies()[id];
    QVERIFY(qAbs(*fresh.nextCrossingAt - (1 + 180 + 20 * fresh.phase)) < 1e-9);

    // Makes the crossing due at the next step. With no neighbouring screen the world tries again
    // 60 s later, at 62, and draws no random number for it.
    Probe::body(world, id).nextCrossingAt = 1.5;
    const std::uint64_t state = Probe::randomState(world);
    world.update(0.01, 2);
    QCOMPARE(world.bodies()[id].nextCrossingAt, std::optional<double>(62));
    QVERIFY(!world.bodies()[id].crossingExit);
    QCOMPARE(Probe::randomState(world), state);
}

void WorldStepTest::balloonCrossesToTheNeighbouringScreen() {
    FlightWorld world(4);
    world.setScreens(sideBySide());
    const QUuid id = addBalloon(world, 1, 1, Point{900, 500});
    world.update(0.01, 1);
    const double phase = world.bodies()[id].phase;
    Probe::body(world, id).nextCrossingAt = 1.5;
    FlightWorld twin = world;
    Probe::nextRandom(twin); // the one draw choosing among the candidates
    world.update(0.01, 2);
    QCOMPARE(Probe::randomState(world), Probe::randomState(twin));
    // The phase spreads the crossing height over the middle half of the edge: 225 for phase 0, 450
    // for π and just under 675 towards 2π. Entry and exit lie 60 on either side of the edge at
    // 1440.
    const double y = 900 * (0.25 + 0.5 * phase / (2 * std::numbers::pi));
    QCOMPARE(world.bodies()[id].crossingEntry, std::optional<Point>(Point{1380, y}));
    QCOMPARE(world.bodies()[id].crossingExit, std::optional<Point>(Point{1500, y}));

    Frames frames{world, 2};
    bool passedEntry = false;
    // The way is about 600 long and the speed at scale 1 is capped at 14 × 1.2 = 16.8, so it takes
    // at least 36 s of the 150 s allowed.
    for (int i = 0; i < 1500 && world.bodies()[id].crossingExit; ++i) {
        frames.step(0.1);
        passedEntry = passedEntry || !world.bodies()[id].crossingEntry;
    }
    const FlightBody& arrived = world.bodies()[id];
    QVERIFY(passedEntry);
    QVERIFY(!arrived.crossingExit);
    QVERIFY(arrived.position.x > 1440);
    // The target chosen on arrival lies on the new screen, so the balloon does not turn straight
    // back.
    QVERIFY(arrived.cruiseTarget->x >= 1440);
    QVERIFY(qAbs(*arrived.nextCrossingAt - *arrived.nextCruiseAt - 90) < 1e-9);
}

void WorldStepTest::onlyBodiesOfSimilarDepthCollide_data() {
    QTest::addColumn<double>("secondScale");
    QTest::addColumn<bool>("pushed");
    QTest::newRow("depths 0.17 and 0.61") << 0.6 << false;
    QTest::newRow("depths 0.17 and 0.39") << 0.8 << true;
    // The band is 0.32 wide: (1.15 − s) / 0.9 puts these 0.31 and 0.33 from depth 0.17.
    QTest::newRow("0.31 apart") << 0.721 << true;
    QTest::newRow("0.33 apart") << 0.703 << false;
}

void WorldStepTest::onlyBodiesOfSimilarDepthCollide() {
    QFETCH(double, secondScale);
    QFETCH(bool, pushed);
    FlightWorld world(4);
    world.setScreens({mainScreen()});
    const QUuid a = addBalloon(world, 1, 1.0, Point{700, 450});
    const QUuid b = addBalloon(world, 2, secondScale, Point{720, 450});
    // Called directly, without a time step, so steering cannot move the bodies. They are 20 apart
    // and overlap in each row, which leaves the depth to decide.
    Probe::resolveCollisions(world);
    QCOMPARE(world.bodies()[a].position != Point(700, 450), pushed);
    QCOMPARE(world.bodies()[b].position != Point(720, 450), pushed);
}

void WorldStepTest::overlappingBalloonsArePushedApartTwice() {
    FlightWorld world(4);
    world.setScreens({mainScreen()});
    const QUuid a = addBalloon(world, 1, 1, Point{600, 450});
    const QUuid b = addBalloon(world, 2, 1, Point{700, 450});
    Probe::body(world, a).velocity = {10, 0};
    Probe::body(world, b).velocity = {-10, 0};
    Probe::resolveCollisions(world);
    // Reach 0.43 × 220 = 94.6 each: overlaps 89.2, then 40.03 after the first push.
    const double first = (189.2 - 100 + 0.2) * 0.55 / 2;
    const double second = (189.2 - 100 - 2 * first + 0.2) * 0.55 / 2;
    const FlightBody& pa = world.bodies()[a];
    const FlightBody& pb = world.bodies()[b];
    QVERIFY(qAbs(pa.position.x - (600 - first - second)) < 1e-9);
    QVERIFY(qAbs(pb.position.x - (700 + first + second)) < 1e-9);
    QCOMPARE(pa.position.y, 450.0);
    // Closing at 20: the impulse 1.15 × 20 / 2 turns them apart; the second pass sees them part.
    QVERIFY(qAbs(pa.velocity.dx + 1.5) < 1e-12);
    QVERIFY(qAbs(pb.velocity.dx - 1.5) < 1e-12);
    // Each push tips a body by 0.002 times the x part of the push direction, here 1, and two
    // passes make 0.004.
    QVERIFY(qAbs(pa.windTilt + 0.004) < 1e-15);
    QVERIFY(qAbs(pb.windTilt - 0.004) < 1e-15);
}

void WorldStepTest::airshipGivesWayLess() {
    FlightWorld world(4);
    world.setScreens({mainScreen()});
    const QUuid ship = addAirship(world, 1, Point{600, 450});
    const QUuid balloon = addBalloon(world, 2, 0.78, Point{700, 450});
    // Without velocities there is no impulse, so the moves come from the pushes alone.
    Probe::body(world, ship).velocity = {};
    Probe::body(world, balloon).velocity = {};
    Probe::resolveCollisions(world);
    const double shipMoved = 600 - world.bodies()[ship].position.x;
    const double balloonMoved = world.bodies()[balloon].position.x - 700;
    QVERIFY(shipMoved > 0);
    // Equal scales leave only the airship's weight factor of 4.5. Both bodies are pushed along the
    // same line, so the ratio of the x parts is the ratio of the whole moves.
    QVERIFY(qAbs(balloonMoved / shipMoved - 4.5) < 1e-6);
}

void WorldStepTest::airshipMeetsABalloonEndOnAndSideOn_data() {
    QTest::addColumn<Point>("balloonAt"); // the airship is at (600, 450)
    // The airship takes 2 of 11 parts of the push and the balloon 9. End-on that is 0.029366 for
    // the airship, times 0.994680 to the left, which gives 599.97079.
    QTest::addColumn<Point>("airshipAfter");
    QTest::addColumn<Point>("balloonAfter");
    // One push tips by 0.002 × n.x: 0.002 × 0.994680 end-on and 0.002 × 0.277872 side-on, negative
    // for the airship and positive for the balloon.
    QTest::addColumn<double>("tilt");
    // Both at scale 0.78. Hulls sit 0.02 × 155 × 0.78 = 2.418 (airship) and 0.1 × 300 × 0.78 =
    // 23.4 (balloon) above their boxes. The airship reaches ry + (rx − ry)|n.x| with
    // rx = 0.44 × 380 × 0.78 = 130.416, ry = 0.33 × 155 × 0.78 = 39.897; the balloon is an
    // ellipse of 73.788 × 79.56. Weights 1 / (0.6084 × 4.5) and 1 / 0.6084 share a push 2 : 9.
    //
    // End-on, 202.6 to the right: d = (202.6, 20.982), |d| = 203.683589,
    // n = (0.994680, 0.103013); reaches 129.934442 + 73.842807, overlap 0.093661,
    // push (0.093661 + 0.2) × 0.55 = 0.161513. Pushed once: the second pass finds them apart.
    QTest::newRow("end-on") << Point{802.6, 450} << Point{599.970790156, 449.996974921}
                            << Point{802.731444297, 450.013612854} << 0.001989360;
    // Side-on, above and 40 to the right: d = (40, 138.282), |d| = 143.951073,
    // n = (0.277872, 0.960618); reaches 65.049713 + 79.065322, overlap 0.163961, push 0.200179.
    QTest::newRow("side-on") << Point{640, 567.3} << Point{599.989886528, 449.965037223}
                             << Point{640.045510623, 567.457332498} << 0.000555744;
}

// Worked by hand from the hull shapes: a small overlap, so that any change of the shapes, the
// hull heights or the overlap test shows in the push.
void WorldStepTest::airshipMeetsABalloonEndOnAndSideOn() {
    QFETCH(Point, balloonAt);
    QFETCH(Point, airshipAfter);
    QFETCH(Point, balloonAfter);
    QFETCH(double, tilt);
    FlightWorld world(4);
    world.setScreens({mainScreen()});
    const QUuid ship = addAirship(world, 1, Point{600, 450});
    const QUuid balloon = addBalloon(world, 2, 0.78, balloonAt);
    Probe::body(world, ship).velocity = {};
    Probe::body(world, balloon).velocity = {};
    Probe::resolveCollisions(world);
    const FlightBody& a = world.bodies()[ship];
    const FlightBody& b = world.bodies()[balloon];
    QVERIFY2(distance(a.position, airshipAfter) < 1e-6, describe(a.position).constData());
    QVERIFY2(distance(b.position, balloonAfter) < 1e-6, describe(b.position).constData());
    QVERIFY(qAbs(a.windTilt + tilt) < 1e-9);
    QVERIFY(qAbs(b.windTilt - tilt) < 1e-9);
    // Bodies that do not close in on each other are moved apart but gain no speed.
    QCOMPARE(a.velocity, Vector{});
    QCOMPARE(b.velocity, Vector{});
}

void WorldStepTest::bodiesOnTopOfEachOtherPartAlongTheirPhases() {
    FlightWorld world(4);
    world.setScreens({mainScreen()});
    const QUuid a = addBalloon(world, 1, 0.5, Point{700, 450});
    const QUuid b = addBalloon(world, 2, 0.5, Point{700, 450});
    // With no distance between them there is no direction to push in, so the sum of the phases
    // serves as the angle, pointing from the first body to the second. The second pass then keeps
    // to the same line.
    const double sum = world.bodies()[a].phase + world.bodies()[b].phase;
    Probe::resolveCollisions(world);
    const Vector apart = world.bodies()[b].position - world.bodies()[a].position;
    QVERIFY(apart.length() > 50);
    QVERIFY(qAbs(apart.dx / apart.length() - std::cos(sum)) < 1e-9);
    QVERIFY(qAbs(apart.dy / apart.length() - std::sin(sum)) < 1e-9);
}

void WorldStepTest::marginsBounceAndSlowTheBody_data() {
    QTest::addColumn<Point>("at");
    QTest::addColumn<Vector>("velocity");
    QTest::addColumn<Vector>("factor");
    // The bodies start on the margin lines, 99 from the sides, 126 from the bottom and 152 from
    // the top, and at speed 300 one step carries them 5 beyond. Only the velocity across the
    // margin turns round; the part along it keeps its factor of 1.
    QTest::newRow("right margin") << Point{1341, 450} << Vector{300, 0} << Vector{-0.55, 1};
    QTest::newRow("left margin") << Point{99, 450} << Vector{-300, 0} << Vector{-0.55, 1};
    QTest::newRow("top margin") << Point{700, 748} << Vector{0, 300} << Vector{1, -0.4};
    QTest::newRow("bottom margin") << Point{700, 126} << Vector{0, -300} << Vector{1, -0.4};
    QTest::newRow("free flight") << Point{700, 450} << Vector{300, 300} << Vector{1, 1};
}

void WorldStepTest::marginsBounceAndSlowTheBody() {
    QFETCH(Point, at);
    QFETCH(Vector, velocity);
    QFETCH(Vector, factor);
    FlightWorld world(4);
    world.setScreens({mainScreen()});
    const QUuid id = addBalloon(world, 1, 1, at);
    Probe::body(world, id).velocity = velocity;
    world.update(1.0 / 60, 1);
    // Steering first pulls the velocity 0.7 h of the way to a desired one of at most ~21.
    const double keep = 1 - 0.7 / 60;
    // The wanted speed is unknown here but bounded, for example 1.2 × (5 + 12) = 20.4 sideways, so
    // its share of one step is at most 0.245. At the right margin the result must lie that close
    // to −0.55 × 296.5 = −163.1.
    const double slack = 21 * 0.7 / 60;
    const Vector v = world.bodies()[id].velocity;
    QVERIFY2(qAbs(v.dx - factor.dx * velocity.dx * keep) <= slack + 1e-9,
             qPrintable(QString::number(v.dx)));
    QVERIFY2(qAbs(v.dy - factor.dy * velocity.dy * keep) <= slack + 1e-9,
             qPrintable(QString::number(v.dy)));
}

QTEST_GUILESS_MAIN(WorldStepTest)
#include "tst_world_step.moc"
