/*
 * Checks that item kinds survive the way to their raw strings and back, and that
 * AppState::firstRun makes ten balloons while the constructor takes the list it is given.
 */
#include "Fixtures.h"
#include "Models/AppState.h"

#include <QRandomGenerator>
#include <QtTest>

class RecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kindsRoundTripThroughRawValues();
    void stateWithoutBalloonListGetsTenBalloons();
    void stateWithEmptyBalloonListKeepsIt();
};

void RecordsTest::kindsRoundTripThroughRawValues() {
    for (ItemKind kind : allItemKinds)
        QCOMPARE(itemKindFromRawValue(rawValue(kind)), kind);
    // Matching respects case, so the capital T makes this an unknown kind, which gives no value.
    QVERIFY(!itemKindFromRawValue(QStringLiteral("Todo")).has_value());
    QVERIFY(!itemKindFromRawValue(QString()).has_value());
    QCOMPARE(reminderModeFromRawValue(QStringLiteral("fixed")), ReminderMode::fixed);
    QVERIFY(!reminderModeFromRawValue(QStringLiteral("weekly")).has_value());
}

void RecordsTest::stateWithoutBalloonListGetsTenBalloons() {
    QRandomGenerator random(1);
    const AppState state = AppState::firstRun(random);
    QCOMPARE(state.slots.size(), 10);
}

void RecordsTest::stateWithEmptyBalloonListKeepsIt() {
    // An empty list passed on purpose is not filled up to ten.
    const AppState state(QList<BalloonSlot>{}, {}, true);
    QVERIFY(state.slots.isEmpty());
    QVERIFY(state.isPaused);
}

QTEST_GUILESS_MAIN(RecordsTest)
#include "tst_records.moc"
