/*
 * Drives FlightWorld through a long scripted run and checks it after each call or each frame
 * instead of at the end. One test feeds two worlds the same calls and compares their whole state;
 * the other lets one world run for a simulated hour and checks finite numbers, bookkeeping,
 * departures, margins, the plane and the gathering circle. The script calls back through afterCall
 * and afterFrame, which are set before start(). The callbacks store the first failure as text, and
 * the test function asserts on it once the run is over.
 */
#include "World/FlightWorld.h"
#include "WorldFixtures.h"
#include "WorldProbe.h"
#include "WorldScript.h"

#include <QtTest>

#include <cmath>

using Probe = FlightWorldProbe;

namespace {

bool finite(double v) {
    return std::isfinite(v);
}
bool finite(Point p) {
    return finite(p.x) && finite(p.y);
}
bool finite(Vector v) {
    return finite(v.dx) && finite(v.dy);
}
// An empty optional passes, since an unset timer or target is a normal state. The double overload
// has to stand above this template: a call with a plain double finds just the overloads declared
// before it.
template <typename T>
bool finite(const std::optional<T>& v) {
    return !v || finite(*v);
}

bool finite(const FlightBody& b) {
    // Opacity needs no finite() call, because a comparison with NaN is false and the range test
    // already rejects it.
    return finite(b.position) && finite(b.velocity) && finite(b.scale) && b.scale > 0 &&
           finite(b.targetScale) && finite(b.tilt) && b.opacity >= 0 && b.opacity <= 1 &&
           finite(b.recallProgress) && finite(b.phase) && finite(b.recallFrom) &&
           finite(b.recallTo) && finite(b.recallFromScale) && finite(b.recallScale) &&
           finite(b.returnPosition) && finite(b.returnVelocity) && finite(b.returnProgress) &&
           finite(b.returnFrom) && finite(b.returnFromScale) && finite(b.departureAge) &&
           finite(b.windTilt) && finite(b.nextCrossingAt) && finite(b.crossingEntry) &&
           finite(b.crossingExit) && finite(b.cruiseTarget) && finite(b.nextCruiseAt) &&
           finite(b.scatterRemaining);
}

bool finite(const PlaneFlight& p) {
    bool ok = finite(p.position) && finite(p.velocity) && finite(p.progress) && finite(p.speed) &&
              finite(p.length) && finite(p.traveled) && (p.direction == 1 || p.direction == -1);
    for (const Point& point : p.route)
        ok = ok && finite(point);
    return ok;
}

// Inside the margins of its screen as the time step keeps them. The margin of an edge shared
// with another screen opens only next to the shared span, judged by where a point was before
// it was pulled in, so a pulled-in point may sit in the margin band of a shared edge; such
// edges count as open here.
bool insideMargins(const FlightWorld& world, const FlightBody& body) {
    const Point p = body.position;
    const Rect s = FlightWorldProbe::screenContainingOrNearest(world, p);
    const Size base = baseSize(body.kind);
    // A balloon of 220 by 300 at target scale 1 gets mx = 0.45 × 220 = 99 and my = 0.42 × 300 =
    // 126. On a small screen the share of its width or height caps them. The target scale is used,
    // so the margins hold still while the scale eases.
    const double mx = std::min(0.45 * base.width * body.targetScale, 0.2 * s.width());
    const double my = std::min(0.42 * base.height * body.targetScale, 0.22 * s.height());
    // Two screens count as neighbours along an edge when they share more than 16 of it; touching
    // at a corner is not enough.
    const auto span = [](double loA, double hiA, double loB, double hiB) {
        return std::min(hiA, hiB) - std::max(loA, loB) > 16;
    };
    bool left = false, right = false, bottom = false, top = false;
    for (const Rect& r : world.screens()) {
        const bool alongY = span(r.minY(), r.maxY(), s.minY(), s.maxY());
        const bool alongX = span(r.minX(), r.maxX(), s.minX(), s.maxX());
        left = left || (std::abs(r.maxX() - s.minX()) < 2 && alongY);
        right = right || (std::abs(r.minX() - s.maxX()) < 2 && alongY);
        bottom = bottom || (std::abs(r.maxY() - s.minY()) < 2 && alongX);
        top = top || (std::abs(r.minY() - s.maxY()) < 2 && alongX);
    }
    const double hiX = s.maxX() - (right ? 0 : mx);
    const double loX = std::min(s.minX() + (left ? 0 : mx), hiX);
    // The top keeps 26 more than the bottom. When the limits cross, the upper one wins and both
    // fall on the same line.
    const double hiY = s.maxY() - (top ? 0 : my + 26);
    const double loY = std::min(s.minY() + (bottom ? 0 : my), hiY);
    const double slack = 1e-9;
    return p.x >= loX - slack && p.x <= hiX + slack && p.y >= loY - slack && p.y <= hiY + slack;
}

// A screen too low for both vertical margins: every point ends on one line, where the
// shared-edge test gives a different answer than for the point before it was pulled in.
bool onNarrowScreen(const FlightWorld& world, const FlightBody& body) {
    const Rect s = FlightWorldProbe::screenContainingOrNearest(world, body.position);
    const double my =
        std::min(0.42 * baseSize(body.kind).height * body.targetScale, 0.22 * s.height());
    // As my is at most 0.22 of the height, this can hold just for heights below 26 / 0.56, about
    // 46.
    return s.height() < 2 * my + 26;
}

bool cruises(const FlightWorld& world, const FlightBody& b) {
    // The gathered flag counts only while there is a circle; without one the body cruises although
    // the flag is still set.
    const bool gathered = b.isGathered && world.suctionCenter();
    return !b.isDeparting && !b.isDragged && !gathered && b.scatterRemaining <= 0 &&
           !b.isRecalled && b.returnProgress >= 1;
}

} // namespace

class WorldSoakTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sameSeedAndCallsGiveTheSameWorld_data();
    void sameSeedAndCallsGiveTheSameWorld();
    void anHourOfABusySkyStaysSound();
};

void WorldSoakTest::sameSeedAndCallsGiveTheSameWorld_data() {
    QTest::addColumn<std::uint64_t>("seedA");
    QTest::addColumn<std::uint64_t>("seedB");
    QTest::newRow("same seed") << std::uint64_t(71) << std::uint64_t(71);
    // Different seeds, yet the row expects equal worlds: seed 0 has to behave as seed 1.
    QTest::newRow("seeds 0 and 1") << std::uint64_t(0) << std::uint64_t(1);
    QTest::newRow("a clock-like seed") << std::uint64_t(1797000000) << std::uint64_t(1797000000);
}

// Every field, public and private, after every call, over five minutes of a busy sky.
void WorldSoakTest::sameSeedAndCallsGiveTheSameWorld() {
    QFETCH(std::uint64_t, seedA);
    QFETCH(std::uint64_t, seedB);
    FlightWorld a(seedA), b(seedB);
    WorldScript script({&a, &b}, 4242, 30 * 60);
    int calls = 0;
    QString failure;
    // A failed QVERIFY in here would leave just the lambda, so the first difference is kept as
    // text. Once there is one, the worlds are no longer compared, and the message names the call
    // that split them.
    script.afterCall = [&](const QString& call) {
        ++calls;
        QString difference;
        if (failure.isEmpty() && !Probe::sameState(a, b, &difference))
            failure = QStringLiteral("%1 differs after call %2 (%3)")
                          .arg(difference)
                          .arg(calls)
                          .arg(call);
    };
    script.start();
    script.runFrames(30 * 300);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(calls > 30 * 300);

    // A different seed makes a different sky.
    FlightWorld c(seedA + 2);
    // The seed above moves by 2 because 1 would turn seed 0 into seed 1, which the rows expect to
    // give the same sky.
    WorldScript other({&c}, 4242);
    other.start();
    other.runFrames(30);
    QVERIFY(c.bodies() != a.bodies());
}

void WorldSoakTest::anHourOfABusySkyStaysSound() {
    FlightWorld world(1797000000);
    WorldScript script({&world}, 777);
    QSet<QUuid> cruisingBefore;
    QString failure;
    int frames = 0, circles = 0, planes = 0, crossings = 0;
    long long cruisingChecks = 0, pulledAgain = 0;
    bool hadPlane = false, hadCircle = false;
    const auto fail = [&](const QString& what) {
        if (failure.isEmpty())
            failure = QStringLiteral("frame %1: %2").arg(frames).arg(what);
    };
    script.afterFrame = [&] {
        ++frames;
        const auto& bodies = world.bodies();
        const QList<QUuid>& order = Probe::bodyOrder(world);
        if (bodies.size() > 2 * WorldScript::bodyCount)
            fail(QStringLiteral("%1 bodies").arg(bodies.size()));
        // Equal sizes, no id twice and, in the loop below, a body for each ordered id: together
        // these mean that the order and the bodies hold exactly the same ids.
        if (order.size() != bodies.size() ||
            QSet<QUuid>(order.begin(), order.end()).size() != order.size())
            fail(QStringLiteral("body order out of step"));
        QSet<QUuid> cruisingNow;
        for (const QUuid& id : order) {
            const auto it = bodies.constFind(id);
            if (it == bodies.cend()) {
                fail(QStringLiteral("ordered id without a body"));
                continue;
            }
            const FlightBody& body = *it;
            if (!finite(body))
                fail(QStringLiteral("body %1 not finite").arg(id.toString()));
            if (body.isDeparting) {
                if (body.departureAge >= 1.25)
                    fail(QStringLiteral("departed body kept"));
                // Measured on the script's clock, not by the body's age, so a departing body whose
                // age stands still is caught too. Two frames of leeway cover the step in which it
                // is removed.
                const auto departed = script.departedAt().constFind(id);
                if (departed != script.departedAt().cend() &&
                    script.steppedTime() - *departed > 1.25 + 2 * WorldScript::frame)
                    fail(QStringLiteral("departed body lingers"));
            }
            // Counts frames, not crossings: a body adds one for each frame it spends in this band
            // on its way to the exit.
            if (body.crossingExit && body.position.x > 1440 && body.position.x < 1500)
                ++crossings;
            if (!world.screens().isEmpty() && cruises(world, body)) {
                cruisingNow.insert(id);
                const Point kept = Probe::constrained(world, body.position, body).point;
                // The body must have been cruising after the previous frame as well. One that has
                // just left a drag, a glide or the circle may still be where that put it. Being
                // moved by a second pull is merely counted, while lying outside the margins fails
                // the test.
                if (cruisingBefore.contains(id) && distance(kept, body.position) > 1e-9) {
                    if (!onNarrowScreen(world, body))
                        ++pulledAgain;
                    if (!insideMargins(world, body))
                        fail(QStringLiteral("cruising body outside its margins at (%1, %2)")
                                 .arg(body.position.x)
                                 .arg(body.position.y));
                }
                ++cruisingChecks;
            }
        }
        cruisingBefore = cruisingNow;
        if (const auto& plane = world.plane()) {
            if (!finite(*plane) || plane->progress < 0 || plane->progress > 1)
                fail(QStringLiteral("plane not sound"));
            // Counts the change from no plane to a plane, so one flight counts once however many
            // frames it lasts.
            if (!hadPlane)
                ++planes;
        }
        hadPlane = world.plane().has_value();
        const double radius = world.suctionRadius();
        // Centre and radius go together: with a circle the radius lies from 400 to 900, without
        // one it is 0.
        if (world.suctionCenter().has_value() != (radius > 0) ||
            (radius > 0 && (radius < 400 || radius > 900)) || !finite(world.suctionCenter()))
            fail(QStringLiteral("gathering circle not sound"));
        if (world.suctionCenter() && !hadCircle)
            ++circles;
        hadCircle = world.suctionCenter().has_value();
    };
    script.start();
    script.runFrames(30 * 3600);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(frames, 108000);
    // The script really exercised the sky.
    QVERIFY2(circles > 10, qPrintable(QString::number(circles)));
    QVERIFY2(planes > 50, qPrintable(QString::number(planes)));
    QVERIFY2(crossings > 0, qPrintable(QString::number(crossings)));
    // Apart from that narrow screen, the margins hold nearly always exactly as the time step
    // left them.
    QVERIFY2(pulledAgain * 100000 < cruisingChecks,
             qPrintable(QStringLiteral("%1 of %2").arg(pulledAgain).arg(cruisingChecks)));
}

// Runs without a GUI application. The moc output has to be included below because the Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(WorldSoakTest)
#include "tst_world_soak.moc"
