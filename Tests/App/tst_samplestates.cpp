/*
 * Checks the ready-made app states that SampleStates builds for the modes "sample", "overdue" and
 * "stress". The states are built from a ManualClock fixed at one start instant, so due dates can
 * be compared as exact offsets from it. The data-driven test covers the counts, the links between
 * balloons and to-dos and the untouched look of the items, then sends a state through an AppStore
 * file and back. The other tests look items up by position, so the order of state.items is part of
 * what they check.
 */
#include "AppMain/SampleStates.h"
#include "AppStore/AppStore.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The offsets added to this are whole seconds, which a double of this size holds exactly, so due
// dates can be compared for equality.
const Date start{800000000.0};

// Keeps the order of state.items. The balloon check needs that, since it pairs balloon i with the
// i-th to-do found here.
QList<TaskItem> ofKind(const AppState& state, ItemKind kind) {
    QList<TaskItem> found;
    for (const TaskItem& item : state.items) {
        if (item.kind == kind)
            found.append(item);
    }
    return found;
}
} // namespace

// Qt Test runs the private slots as tests and calls a _data slot before the test of the same name.
// The section is marked Q_SLOTS because Qt's plain keyword macro would clash with the field
// state.slots.
class SampleStatesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void totalsAndBindings_data();
    void totalsAndBindings();
    void sampleAndOverdueDifferInTheFirstTodo();
    void stressTodosSpreadOverTheWeek();
    void longTermTaskAndReminderComeLast();
};

void SampleStatesTest::totalsAndBindings_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("balloons");
    QTest::addColumn<int>("items");
    QTest::newRow("sample") << "sample" << 10 << 5;
    QTest::newRow("overdue") << "overdue" << 10 << 5;
    // Here 59 to-dos fill all 59 balloons, while "sample" has 3 to-dos on 10 balloons and leaves 7
    // empty.
    QTest::newRow("stress") << "stress" << 59 << 61;
    // Mode names are case-sensitive: "Stress" is not "stress" and falls back to the sample counts.
    QTest::newRow("unknown mode is sample") << "Stress" << 10 << 5;
}

void SampleStatesTest::totalsAndBindings() {
    QFETCH(QString, mode);
    QFETCH(int, balloons);
    QFETCH(int, items);
    const ManualClock clock(start);
    QRandomGenerator random(1);
    const AppState state = SampleStates::sampleState(mode, clock);
    QCOMPARE(state.slots.size(), balloons);
    QCOMPARE(state.items.size(), items);
    QVERIFY(!state.isPaused);

    const QList<TaskItem> todos = ofKind(state, ItemKind::todo);
    // The two items left over are the long-term task and the reminder.
    QCOMPARE(todos.size(), items - 2);
    // The k-th to-do rides balloon k; the rest of the balloons are empty.
    for (qsizetype i = 0; i < state.slots.size(); ++i) {
        const BalloonSlot& slot = state.slots[i];
        // Skins repeat after 24 balloons: balloon 24 has skin 0 again, and the last stress
        // balloon, 58, has skin 10.
        QCOMPARE(slot.skin, i % 24);
        QVERIFY(!slot.depthSeed.has_value());
        if (i < todos.size())
            QCOMPARE(slot.itemId, std::optional<QUuid>(todos[i].id));
        else
            QVERIFY(!slot.itemId.has_value());
    }
    // Flying objects: every balloon plus the one long-term task.
    QCOMPARE(state.slots.size() + ofKind(state, ItemKind::longTerm).size(),
             mode == "stress" ? 60 : 11);

    // Balloon and item ids share one set, so the size check below also catches an id used by both
    // a balloon and an item. In stress mode it must reach 59 + 61 = 120.
    QSet<QUuid> ids;
    for (const BalloonSlot& slot : state.slots)
        ids.insert(slot.id);
    for (const TaskItem& item : state.items) {
        ids.insert(item.id);
        QCOMPARE(item.createdAt, start);
        QVERIFY(item.isEnabled);
        QVERIFY(!item.completedAt && !item.snoozedUntil && !item.acknowledgedDueAt &&
                !item.lastReminderAt);
        QCOMPARE(item.reminder.has_value(), item.kind == ItemKind::reminder);
    }
    QCOMPARE(ids.size(), state.slots.size() + state.items.size());
    QVERIFY(!ids.contains(QUuid()));

    // A seeded test directory opens again on the next start without a fault.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("state.json"));
    {
        // The block ends this store before the same file is opened again.
        const AppStore seeding(file, state, clock, random);
        QCOMPARE(seeding.errorMessage(), std::nullopt);
    }
    // No state is passed this time, so the equality below can hold only if the file brought
    // everything back.
    const AppStore reopened(file, std::nullopt, clock, random);
    QCOMPARE(reopened.errorMessage(), std::nullopt);
    QCOMPARE(reopened.state(), state);
}

void SampleStatesTest::sampleAndOverdueDifferInTheFirstTodo() {
    const ManualClock clock(start);
    QRandomGenerator random(1);
    const AppState sample = SampleStates::sampleState(QStringLiteral("sample"), clock);
    const AppState overdue = SampleStates::sampleState(QStringLiteral("overdue"), clock);
    QCOMPARE(sample.items[0].title, QStringLiteral("周五交方案"));
    // 172800 seconds are two days; the overdue variant is instead due a minute before the clock's
    // time.
    QCOMPARE(sample.items[0].dueAt, start + 172800);
    QCOMPARE(overdue.items[0].title, QStringLiteral("该提交方案了"));
    QCOMPARE(overdue.items[0].dueAt, start - 60);
    for (const AppState* state : {&sample, &overdue}) {
        QCOMPARE(state->items[1].title, QStringLiteral("给朋友回个电话"));
        QCOMPARE(state->items[1].dueAt, start + 3600);
        QCOMPARE(state->items[2].title, QStringLiteral("留一点时间给自己\n看书、散步，或者发呆"));
        QVERIFY(!state->items[2].dueAt.has_value());
    }
}

void SampleStatesTest::stressTodosSpreadOverTheWeek() {
    const ManualClock clock(start);
    const AppState state = SampleStates::sampleState(QStringLiteral("stress"), clock);
    QCOMPARE(state.items[0].title, QStringLiteral("周五交方案"));
    // Written out by hand for to-dos 4 to 11, so that the formula in the loop is itself checked
    // against plain numbers. To-do 7 gets 6 % 7 + 1 = 7 days and to-do 8 starts again at 1.
    const QList<int> firstDays = {4, 5, 6, 7, 1, 2, 3, 4};
    for (int n = 4; n <= 59; ++n) {
        const TaskItem& item = state.items[n - 1];
        QCOMPARE(item.kind, ItemKind::todo);
        QCOMPARE(item.title, QStringLiteral("第 %1 件小事").arg(n));
        const double days = (item.dueAt.value() - start) / 86400;
        if (n - 4 < firstDays.size())
            QCOMPARE(days, double(firstDays[n - 4]));
        QCOMPARE(days, double((n - 1) % 7 + 1));
    }
    // 58 % 7 + 1 = 3 days.
    QCOMPARE(state.items[58].dueAt, start + 3 * 86400.0); // N = 59
}

void SampleStatesTest::longTermTaskAndReminderComeLast() {
    const ManualClock clock(start);
    for (const QString mode : {"sample", "stress"}) {
        const AppState state = SampleStates::sampleState(mode, clock);
        const TaskItem& longTerm = state.items[state.items.size() - 2];
        QCOMPARE(longTerm.kind, ItemKind::longTerm);
        QCOMPARE(longTerm.title, QStringLiteral("持续打磨自己的产品\n每天前进一步"));
        QVERIFY(!longTerm.dueAt.has_value());

        const TaskItem& reminder = state.items.last();
        QCOMPARE(reminder.kind, ItemKind::reminder);
        QCOMPARE(reminder.title, QStringLiteral("喝口水，放松肩膀。慢慢来，也会到达。"));
        // The rule is compared as a whole, so a change to any of its fields in the sample shows up
        // here.
        const ReminderRule expected{
            ReminderMode::interval, {1, 2, 3, 4, 5, 6, 7}, {600, 900}, 540, 1080, 60};
        QCOMPARE(reminder.reminder, std::optional<ReminderRule>(expected));
        QVERIFY(!reminder.reminder->validationMessage().has_value());
    }
}

QTEST_MAIN(SampleStatesTest)
#include "tst_samplestates.moc"
