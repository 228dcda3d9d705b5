/*
 * Pins down how balloons are spread over three depth bands. A balloon's seed, either stored or
 * worked out from its id, goes through resolvedDepthSeed to depthBand, which maps it to far,
 * middle or near. In the other direction nextDepthSeed looks at the balloons already there and
 * draws a seed for the next one. The tests take both directions apart and then together, in
 * AppState::firstRun. They share one random generator, so the numbers a test gets depend on the
 * draws made before it, except in the last test, which seeds its own.
 */
#include "Models/AppState.h"
#include "Models/DepthBand.h"

#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {
// Enough draws that missing a twentieth of a band by chance is out of the question: 0.95 to the
// power 2000 is about 1e-45.
constexpr int draws = 2000;

// The id is random but has no say in the band, because a stored seed takes precedence over the id
// bytes.
BalloonSlot seededBalloon(double seed) {
    return BalloonSlot{QUuid::createUuid(), 0, std::nullopt, seed};
}

QList<BalloonSlot> balloonsInBands(int far, int middle, int near) {
    QList<BalloonSlot> slots;
    for (int i = 0; i < far; ++i)
        slots.append(seededBalloon(0.1));
    for (int i = 0; i < middle; ++i)
        slots.append(seededBalloon(0.7));
    for (int i = 0; i < near; ++i)
        slots.append(seededBalloon(0.95));
    return slots;
}

QList<DepthBand> bandsOf(const QList<BalloonSlot>& slots) {
    QList<DepthBand> bands;
    for (const BalloonSlot& slot : slots)
        bands.append(depthBand(slot.resolvedDepthSeed()));
    return bands;
}

// Six far, three middle and one near: the 60/30/10 shares at ten balloons. The order comes from
// placing one balloon at a time, so it changes with the shares and with the way ties are settled.
const QList<DepthBand> tenBandPattern{
    DepthBand::far,    DepthBand::far, DepthBand::middle, DepthBand::far,    DepthBand::far,
    DepthBand::middle, DepthBand::far, DepthBand::far,    DepthBand::middle, DepthBand::near};
} // namespace

// Lets a QVariant hold the enum, which the DepthBand columns and QFETCH calls below rely on.
Q_DECLARE_METATYPE(DepthBand)

class DepthBandsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bandBoundaries_data();
    void bandBoundaries();
    void seedWithoutStoredValueComesFromIdBytes_data();
    void seedWithoutStoredValueComesFromIdBytes();
    void storedSeedWins();
    void drawnSeedsStayInsideTheirHalfOpenBand_data();
    void drawnSeedsStayInsideTheirHalfOpenBand();
    void nextSeedGoesToTheBandFurthestBelowItsShare_data();
    void nextSeedGoesToTheBandFurthestBelowItsShare();
    void successiveSeedsRepeatTheTenBandPattern();
    void firstRunSetIsTenDistinctEmptyBalloonsSpreadOverTheBands();
    void firstRunSetComesFromTheGivenSource();

private:
    // Seed 1 makes a full run repeatable. Running a single test function gives it other numbers
    // than it gets in a full run.
    QRandomGenerator random{1};
};

void DepthBandsTest::bandBoundaries_data() {
    QTest::addColumn<double>("seed");
    QTest::addColumn<DepthBand>("band");
    QTest::newRow("0") << 0.0 << DepthBand::far;
    // nextafter gives the largest double below 0.6, so this row and the next leave no gap in which
    // the boundary could shift unnoticed.
    QTest::newRow("below 0.6") << std::nextafter(0.6, 0.0) << DepthBand::far;
    QTest::newRow("0.6") << 0.6 << DepthBand::middle;
    QTest::newRow("below 0.9") << std::nextafter(0.9, 0.0) << DepthBand::middle;
    QTest::newRow("0.9") << 0.9 << DepthBand::near;
    // A seed of exactly 1 still counts as near, although randomDepthSeed stays below 1.
    QTest::newRow("1") << 1.0 << DepthBand::near;
}

void DepthBandsTest::bandBoundaries() {
    QFETCH(double, seed);
    QFETCH(DepthBand, band);
    QCOMPARE(depthBand(seed), band);
}

// The seed is the first two id bytes, high byte first, divided by 65536. The largest result is
// 65535/65536, so it stays below 1.
void DepthBandsTest::seedWithoutStoredValueComesFromIdBytes_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<double>("seed");
    QTest::addColumn<DepthBand>("band");
    QTest::newRow("00 00") << "00000000-1111-4222-8333-444444444444" << 0.0 << DepthBand::far;
    QTest::newRow("ff ff") << "ffff0000-0000-4000-8000-000000000000" << 65535.0 / 65536.0
                           << DepthBand::near;
    // 0x999a is 39322, and 39322/65536 is about 0.600006, the first two-byte value in the middle
    // band.
    QTest::newRow("99 9a") << "999a0000-0000-4000-8000-000000000000" << 39322.0 / 65536.0
                           << DepthBand::middle;
    // 0x9999 gives about 0.59999, still far. The ff bytes behind it would lift the value past 0.6
    // if more than two bytes were read.
    QTest::newRow("99 99") << "9999ffff-ffff-4fff-bfff-ffffffffffff" << 39321.0 / 65536.0
                           << DepthBand::far;
    // Bytes 01 00 must read as 256; the swapped order would give 1.
    QTest::newRow("byte order") << "0100ffff-0000-4000-8000-000000000000" << 256.0 / 65536.0
                                << DepthBand::far;
}

void DepthBandsTest::seedWithoutStoredValueComesFromIdBytes() {
    QFETCH(QString, id);
    QFETCH(double, seed);
    QFETCH(DepthBand, band);
    const BalloonSlot slot{QUuid(id), 3, std::nullopt, std::nullopt};
    QCOMPARE(slot.resolvedDepthSeed(), seed);
    QCOMPARE(depthBand(slot.resolvedDepthSeed()), band);
}

void DepthBandsTest::storedSeedWins() {
    // The id alone would give a seed close to 1, so 0.25 can only come from the stored value.
    const BalloonSlot slot{QUuid(QStringLiteral("ffff0000-0000-4000-8000-000000000000")), 3,
                           std::nullopt, 0.25};
    QCOMPARE(slot.resolvedDepthSeed(), 0.25);
}

void DepthBandsTest::drawnSeedsStayInsideTheirHalfOpenBand_data() {
    QTest::addColumn<DepthBand>("band");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::newRow("far") << DepthBand::far << 0.0 << 0.6;
    QTest::newRow("middle") << DepthBand::middle << 0.6 << 0.9;
    QTest::newRow("near") << DepthBand::near << 0.9 << 1.0;
}

void DepthBandsTest::drawnSeedsStayInsideTheirHalfOpenBand() {
    QFETCH(DepthBand, band);
    QFETCH(double, lower);
    QFETCH(double, upper);
    double lowest = 1;
    double highest = 0;
    for (int i = 0; i < draws; ++i) {
        const double seed = randomDepthSeed(band, random);
        QVERIFY2(seed >= lower && seed < upper, qPrintable(QString::number(seed, 'g', 17)));
        lowest = std::min(lowest, seed);
        highest = std::max(highest, seed);
    }
    // Spread over the band, not stuck at one end.
    const double width = upper - lower;
    // For the far band, 0.0 to 0.6, this asks for a draw below 0.03 and one above 0.57.
    QVERIFY(lowest < lower + width * 0.05);
    QVERIFY(highest > upper - width * 0.05);
}

// The rows agree with picking the smallest (count + 1) / weight, with weights 6, 3 and 1 and ties
// going to the farther band. At 1/0/0 that is 2/6 against 1/3, a tie that far wins; at 6/3/0 it is
// 7/6, 4/3 and 1/1, so near is next.
void DepthBandsTest::nextSeedGoesToTheBandFurthestBelowItsShare_data() {
    QTest::addColumn<int>("far");
    QTest::addColumn<int>("middle");
    QTest::addColumn<int>("near");
    QTest::addColumn<DepthBand>("band");
    QTest::newRow("empty") << 0 << 0 << 0 << DepthBand::far;
    QTest::newRow("1/0/0 tie keeps far") << 1 << 0 << 0 << DepthBand::far;
    QTest::newRow("2/0/0") << 2 << 0 << 0 << DepthBand::middle;
    QTest::newRow("6/3/0") << 6 << 3 << 0 << DepthBand::near;
    QTest::newRow("6/3/1") << 6 << 3 << 1 << DepthBand::far;
    QTest::newRow("6/2/0 near ties middle") << 6 << 2 << 0 << DepthBand::middle;
    QTest::newRow("only near") << 0 << 0 << 5 << DepthBand::far;
    QTest::newRow("far crowded") << 30 << 0 << 0 << DepthBand::middle;
    QTest::newRow("far and middle crowded") << 30 << 15 << 0 << DepthBand::near;
}

void DepthBandsTest::nextSeedGoesToTheBandFurthestBelowItsShare() {
    QFETCH(int, far);
    QFETCH(int, middle);
    QFETCH(int, near);
    QFETCH(DepthBand, band);
    const QList<BalloonSlot> slots = balloonsInBands(far, middle, near);
    // The seed inside the band is random while the band is not, so the same balloons must give the
    // same band on repeated draws.
    for (int i = 0; i < 50; ++i)
        QCOMPARE(depthBand(BalloonSlot::nextDepthSeed(slots, random)), band);
}

void DepthBandsTest::successiveSeedsRepeatTheTenBandPattern() {
    QList<BalloonSlot> slots;
    for (int i = 0; i < 60; ++i)
        slots.append(seededBalloon(BalloonSlot::nextDepthSeed(slots, random)));
    const QList<DepthBand> bands = bandsOf(slots);
    for (int i = 0; i < bands.size(); ++i)
        QCOMPARE(bands[i], tenBandPattern[i % 10]);
    // Sixty balloons are six rounds of the pattern: 6 x 6 far, 6 x 3 middle and 6 x 1 near.
    QCOMPARE(bands.count(DepthBand::far), 36);
    QCOMPARE(bands.count(DepthBand::middle), 18);
    QCOMPARE(bands.count(DepthBand::near), 6);
}

void DepthBandsTest::firstRunSetIsTenDistinctEmptyBalloonsSpreadOverTheBands() {
    // Kept across all twenty sets, so an id may not come back in a later set either; skins only
    // have to differ within one set.
    QSet<QUuid> idsSeen;
    QSet<std::int64_t> skinsSeenAcrossSets;
    for (int run = 0; run < 20; ++run) {
        const AppState state = AppState::firstRun(random);
        QCOMPARE(state.slots.size(), 10);
        QSet<std::int64_t> skins;
        for (const BalloonSlot& slot : state.slots) {
            QVERIFY(!idsSeen.contains(slot.id));
            idsSeen.insert(slot.id);
            QVERIFY(!slot.itemId.has_value());
            QVERIFY(slot.depthSeed.has_value());
            QVERIFY(slot.skin >= 0 && slot.skin <= 23);
            skins.insert(slot.skin);
        }
        // A set drops duplicates, so ten entries mean that the ten balloons have ten different
        // skins.
        QCOMPARE(skins.size(), 10);
        skinsSeenAcrossSets.unite(skins);
        QCOMPARE(bandsOf(state.slots), tenBandPattern);
    }
    // Skins are drawn from all 24, not always the same ten.
    QVERIFY(skinsSeenAcrossSets.size() > 10);
}

void DepthBandsTest::firstRunSetComesFromTheGivenSource() {
    // A generator of its own keeps the expected values independent of the other tests. One draw
    // more, one less or a different order of draws inside firstRun changes them. Ids are not
    // compared.
    QRandomGenerator seeded(7);
    const AppState state = AppState::firstRun(seeded);
    QList<std::int64_t> skins;
    for (const BalloonSlot& slot : state.slots)
        skins.append(slot.skin);
    // Seed 7 always gives these skins and, first and last, these depths.
    QCOMPARE(skins, (QList<std::int64_t>{9, 2, 7, 17, 0, 19, 3, 18, 21, 16}));
    // Seventeen significant digits are enough to name one particular double. This one falls in the
    // far band and the last one in near, as the pattern asks.
    QCOMPARE(state.slots.first().depthSeed, std::optional<double>(0.18228056437612047));
    QCOMPARE(state.slots.last().depthSeed, std::optional<double>(0.96393131404397447));
}

QTEST_GUILESS_MAIN(DepthBandsTest)
#include "tst_depthbands.moc"
