/*
 * Runs the operations of AppStore against a real file in a temporary folder, with a hand-moved
 * clock and a seeded random source, so times and draws repeat exactly. A test builds a state,
 * passes it to open(), which also puts a sentinel in the file, then calls operations and compares
 * the returned value, state, error message, signals and file. Refused operations must leave the
 * sentinel in place; for accepted ones verifySaved() reads the file back and compares it with the
 * store's state. Tests with many cases take their rows from the slot of the same name ending in
 * _data. The reference from open() dies at the next open(), so it must not be used past that
 * point.
 */
#include "AppStore/AppStore.h"
#include "AppStore/TitleTrimming.h"
#include "Models/DepthBand.h"
#include "StoreFixtures.h"

#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace StoreFixtures;

namespace {
// The fixed instant the clock starts at. Times are in seconds, so after clock->advance(90) a new
// item is stamped now + 90, and a snooze of 10 minutes ends 600 later.
const Date now{800000000.0};

// Well-known ids of the busy state below.
const QUuid carryingSlot = Fixtures::uuid(1);
// Sits at index 1 of the busy state's slots, behind carryingSlot at index 0; tests use both the
// ids and these positions.
const QUuid emptySlot = Fixtures::uuid(2);
// The six item ids follow the order of busyState().items: openTodo is index 0, doneTodo 1,
// openLongTerm 2, doneLongTerm 3, openReminder 4 and doneReminder 5. Tests write to state.items[2]
// or state.items[4] directly, so reordering the list breaks them.
const QUuid openTodo = Fixtures::uuid(10);
const QUuid doneTodo = Fixtures::uuid(11);
const QUuid openLongTerm = Fixtures::uuid(12);
const QUuid doneLongTerm = Fixtures::uuid(13);
const QUuid openReminder = Fixtures::uuid(14);
const QUuid doneReminder = Fixtures::uuid(15);

// Works on its own copy and returns it, so a fixture with a generated id can be given a known one
// inside an expression.
TaskItem withId(TaskItem item, const QUuid& id) {
    item.id = id;
    return item;
}

// Every kind of item, open and completed, on two balloons.
AppState busyState() {
    // The id has to be set before the balloon is built from this item below, or the balloon would
    // name an id that no item in the list has.
    TaskItem todo = withId(Fixtures::todo(QStringLiteral("买牛奶"), now + 3600), openTodo);
    TaskItem done = withId(Fixtures::todo(QStringLiteral("交房租")), doneTodo);
    done.completedAt = now - 60;
    ReminderRule rule = Fixtures::everyHour();
    return AppState(
        QList<BalloonSlot>{Fixtures::balloonCarrying(todo, 3, carryingSlot),
                           Fixtures::emptyBalloon(7, emptySlot)},
        QList<TaskItem>{todo, done, withId(longTerm(QStringLiteral("学日语")), openLongTerm),
                        withId(longTerm(QStringLiteral("练琴"), now - 30), doneLongTerm),
                        withId(reminder(QStringLiteral("喝水"), rule), openReminder),
                        withId(reminder(QStringLiteral("站起来"), rule, now - 10), doneReminder)},
        false);
}

// 60 flying objects: 58 balloons (one carrying the open to-do) and two open long-term tasks.
AppState fullState() {
    AppState state = busyState();
    // The second open long-term task. The completed one from the busy state does not count, so the
    // limit is reached by 58 balloons plus 2 tasks.
    state.items.append(longTerm(QStringLiteral("读书")));
    // 56 new balloons join the two of the busy state. The remainder keeps skins within 0 to 23: i
    // = 23 gives skin 23, i = 24 starts again at 0.
    for (int i = 0; i < 56; ++i)
        state.slots.append(Fixtures::emptyBalloon(i % 24));
    return state;
}

// The busy state without its empty balloon.
AppState noEmptyBalloonState() {
    AppState state = busyState();
    // Index 1 is emptySlot, so the balloon carrying openTodo is the one left.
    state.slots.removeAt(1);
    return state;
}

// Times are minutes of the day and are passed through unsorted and unchecked, so tests can hand in
// duplicates or 1440. The 100 and 50 are window values that a fixed rule is expected to keep
// rather than be refused for.
ReminderRule fixedRule(QList<std::int64_t> times) {
    return ReminderRule{ReminderMode::fixed, {2, 4}, std::move(times), 100, 50, 0};
}

// Start and end are both 600, so the window has no length. In interval mode that is enough for a
// refusal, even with all seven weekdays set.
ReminderRule emptyWindowRule() {
    return ReminderRule{ReminderMode::interval, {1, 2, 3, 4, 5, 6, 7}, {}, 600, 600, 30};
}

using Operation = std::function<void(AppStore&)>;
} // namespace

// Lets a test table hold an Operation in a column and QFETCH take it out again. The macro
// specialises a Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Operation)

class AppStoreOperationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every test function and again before each data row, so no row sees
    // the file, clock or random state of another.
    void init();

    void queriesReadTheCurrentState();
    // Qt Test finds the table by name: it calls the slot ending in _data first, then the slot
    // without the ending once for each row. Renaming one of the pair without the other cuts the
    // test off from its rows.
    void refusalSetsItsSentenceAndChangesNothing_data();
    void refusalSetsItsSentenceAndChangesNothing();
    void silentRefusalChangesAndSetsNothing_data();
    void silentRefusalChangesAndSetsNothing();

    void addBalloonsSplitsTheBatchIntoBands_data();
    void addBalloonsSplitsTheBatchIntoBands();
    void addBalloonsNearTheLimitAddsWhatFits();
    void addBalloonsWearsFreeSkinsInShuffledBands();
    void addBalloonsDrawsSkinsAndSeedsFromTheGivenSource();
    void newBalloonWearsTheOneMissingSkin_data();
    void newBalloonWearsTheOneMissingSkin();
    void newBalloonWearsAnySkinWhenAllAreTaken();
    void removeBalloonRemovesAnEmptyBalloon();
    void removeEmptyBalloonsTakesTheFirstEmptyOnes_data();
    void removeEmptyBalloonsTakesTheFirstEmptyOnes();

    void titlesAreTrimmedAtBothEnds_data();
    void titlesAreTrimmedAtBothEnds();
    void saveTodoWritesANewTodoOnAnEmptyBalloon();
    void saveTodoEditKeepsOrClearsSnoozeAndAcknowledgement_data();
    void saveTodoEditKeepsOrClearsSnoozeAndAcknowledgement();
    void saveTodoOnABalloonNamingNoItemWritesANewTodo();
    void saveLongTermUpToTheLimit();
    void saveLongTermEditChangesOnlyTheTitle();
    void saveReminderNormalisesTimes();
    void saveReminderEditKeepsCreationAndLastFiring();

    void completeTodoReplacesItsBalloon();
    void completeTodoDrawsTheNewSeedOverTheRemainingBalloons();
    void completeLongTermAndReminderOnlyStampsThem();
    void deleteTodoLeavesItsBalloonEmpty();
    void deleteUnknownIdStillSaves();
    void pausingTwiceWritesTwice();
    void acknowledgeDueTakesTheDeadline_data();
    void acknowledgeDueTakesTheDeadline();
    void snoozeMovesTheTodoOnAndDropsTheAcknowledgement();
    void reminderEnabledAndFiredAreSaved();
    void clearErrorPublishesWithoutSaving();

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ManualClock> clock;
    std::unique_ptr<QRandomGenerator> random;
    // Declared after clock and random, so it is destroyed before them; the store is built on
    // references to both.
    std::unique_ptr<AppStore> store;
    QString file;

    // A store on `state`, with the written file replaced by the sentinel so a later write shows.
    AppStore& open(const AppState& state);
    // Compares content, so it stays true after the first write. To prove that a second operation
    // writes too, a test must put the sentinel back with writeFile() first.
    bool wasWritten() const { return readFile(file) != sentinel; }
    // The file holds the current state.
    void verifySaved();
};

void AppStoreOperationsTest::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    file = dir->filePath(QStringLiteral("VeluraTodo/state.json"));
    clock = std::make_unique<ManualClock>(now);
    // Seeded once per row and not by open(). A test that opens several stores in a loop therefore
    // goes on drawing from the same sequence, and each run sees other numbers, while the whole
    // test still repeats exactly.
    random = std::make_unique<QRandomGenerator>(1);
    store.reset();
}

// Replaces the current store, which ends the life of any reference returned earlier. The state is
// handed over directly, so the file need not hold it beforehand.
AppStore& AppStoreOperationsTest::open(const AppState& state) {
    store = std::make_unique<AppStore>(file, state, *clock, *random);
    // A message present right after construction is printed and does not fail the test here, so
    // the log shows the cause if a later check on errorMessage() does.
    if (store->errorMessage())
        qWarning("%s", qPrintable(*store->errorMessage()));
    // Written after the store is built, so that wasWritten() answers for the operations that
    // follow and not for construction.
    writeFile(file, sentinel);
    return *store;
}

// Expects a write, a file equal to the state in memory and no error message. A save that also
// leaves a message, as in addBalloonsNearTheLimitAddsWhatFits(), has to be checked by hand
// instead. A failed check returns from this helper alone: the test is marked as failed but its
// remaining lines still run.
void AppStoreOperationsTest::verifySaved() {
    QVERIFY(wasWritten());
    QCOMPARE(fileState(file), store->state());
    QCOMPARE(store->errorMessage(), std::nullopt);
}

void AppStoreOperationsTest::queriesReadTheCurrentState() {
    AppStore& s = open(busyState());
    QCOMPARE(s.residentCount(), 3); // two balloons and one open long-term task
    QList<QUuid> active;
    // Completed items are left out and the order of the item list is kept, so indexes 0, 2 and 4
    // remain.
    for (const TaskItem& item : s.activeItems())
        active.append(item.id);
    QCOMPARE(active, (QList<QUuid>{openTodo, openLongTerm, openReminder}));
    // Lookup by id finds completed items as well, unlike activeItems().
    QCOMPARE(s.item(doneReminder)->title, QStringLiteral("站起来"));
    QCOMPARE(s.item(QUuid::createUuid()), std::nullopt);
    // Comes last because this open() destroys the store that s refers to.
    QCOMPARE(open(fullState()).residentCount(), 60);
}

void AppStoreOperationsTest::refusalSetsItsSentenceAndChangesNothing_data() {
    QTest::addColumn<AppState>("state");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("message");

    // Not an empty string: it has a space, a newline, a tab and an ideographic space, and becomes
    // empty once trimmed. The rows using it show that titles are judged after trimming.
    const QString blank = QStringLiteral(" \n\t\u3000");
    // The helpers wrap a call and the check of its return value in one Operation: 0 for counts, no
    // id for saves. Arguments are captured by value because the rows run after this function has
    // returned.
    const auto add = [](int count) {
        return Operation([count](AppStore& s) { QCOMPARE(s.addBalloons(count), 0); });
    };
    const auto removeEmpty = [](int count) {
        return Operation([count](AppStore& s) { QCOMPARE(s.removeEmptyBalloons(count), 0); });
    };
    const auto todo = [](QUuid slot, QString title) {
        return Operation(
            [=](AppStore& s) { QCOMPARE(s.saveTodo(slot, title, std::nullopt), std::nullopt); });
    };
    const auto longTermTask = [](std::optional<QUuid> id, QString title) {
        return Operation([=](AppStore& s) { QCOMPARE(s.saveLongTerm(id, title), std::nullopt); });
    };
    const auto reminderItem = [](std::optional<QUuid> id, QString title, ReminderRule rule) {
        return Operation(
            [=](AppStore& s) { QCOMPARE(s.saveReminder(id, title, rule, true), std::nullopt); });
    };
    // removeBalloon() is called for its effect alone, so the sentence and the unchanged state
    // carry the whole check.
    const auto removeOne = [](QUuid id) {
        return Operation([=](AppStore& s) { s.removeBalloon(id); });
    };

    const QString addAtLeastOne = QStringLiteral("请至少添加一个热气球。");
    const QString full = QStringLiteral("已达到 60 个飞行物，请先完成任务或移除空热气球。");
    QTest::newRow("add 0") << busyState() << add(0) << addAtLeastOne;
    QTest::newRow("add -3") << busyState() << add(-3) << addAtLeastOne;
    // Both reasons to refuse apply here. The count is judged before the limit, so the sentence
    // asks for at least one balloon.
    QTest::newRow("add 0 at the limit") << fullState() << add(0) << addAtLeastOne;
    QTest::newRow("add 1 at the limit") << fullState() << add(1) << full;

    const QString carrying = QStringLiteral("请先完成或删除这个热气球上的待办。");
    // An unknown id gets the same sentence as a balloon with a to-do on it.
    QTest::newRow("remove unknown balloon")
        << busyState() << removeOne(QUuid::createUuid()) << carrying;
    QTest::newRow("remove carrying balloon") << busyState() << removeOne(carryingSlot) << carrying;

    const QString removeAtLeastOne = QStringLiteral("请至少移除一个空热气球。");
    QTest::newRow("remove 0 empty") << busyState() << removeEmpty(0) << removeAtLeastOne;
    // The count is judged before the search for empty balloons, so 0 gets this sentence even when
    // none could be removed.
    QTest::newRow("remove 0 with none empty")
        << noEmptyBalloonState() << removeEmpty(0) << removeAtLeastOne;
    QTest::newRow("remove with none empty")
        << noEmptyBalloonState() << removeEmpty(3) << QStringLiteral("没有可移除的空热气球。");

    const QString writeTodo = QStringLiteral("写下要做的事吧。");
    QTest::newRow("todo blank title") << busyState() << todo(emptySlot, blank) << writeTodo;
    QTest::newRow("todo empty title") << busyState() << todo(emptySlot, QString()) << writeTodo;
    // The title is judged before the balloon is looked up; the row after this one has a good title
    // and gets the sentence about the balloon.
    QTest::newRow("todo blank title, gone balloon")
        << busyState() << todo(QUuid::createUuid(), blank) << writeTodo;
    QTest::newRow("todo gone balloon") << busyState() << todo(QUuid::createUuid(), "写信")
                                       << QStringLiteral("这个热气球已经离场。");

    const QString writeLongTerm = QStringLiteral("写下正在坚持的事吧。");
    const QString longTermFull = QStringLiteral("已达到 60 个飞行物，请先腾出一个位置。");
    const QString longTermOver = QStringLiteral("这项长期任务已经结束。");
    QTest::newRow("long-term blank title")
        << busyState() << longTermTask(std::nullopt, blank) << writeLongTerm;
    // A blank title wins over the limit as well.
    QTest::newRow("long-term blank title at the limit")
        << fullState() << longTermTask(std::nullopt, blank) << writeLongTerm;
    QTest::newRow("new long-term at the limit")
        << fullState() << longTermTask(std::nullopt, "跑步") << longTermFull;
    // A completed task, an item of another kind and an unknown id share one sentence: an edit
    // needs an open long-term task.
    QTest::newRow("edit completed long-term")
        << busyState() << longTermTask(doneLongTerm, "跑步") << longTermOver;
    QTest::newRow("edit a to-do as long-term")
        << busyState() << longTermTask(openTodo, "跑步") << longTermOver;
    // An edit adds no flying object, so the limit does not enter into it and the missing task is
    // what gets reported, even with 60 present.
    QTest::newRow("edit unknown long-term at the limit")
        << fullState() << longTermTask(QUuid::createUuid(), "跑步") << longTermOver;

    const QString writeReminder = QStringLiteral("写下一句提醒或鼓励吧。");
    const QString reminderGone = QStringLiteral("这条周期提醒已经移除。");
    // The title comes before the rule, though both are bad here.
    QTest::newRow("reminder blank title, bad rule")
        << busyState() << reminderItem(std::nullopt, blank, emptyWindowRule()) << writeReminder;
    QTest::newRow("reminder with an empty window")
        << busyState() << reminderItem(std::nullopt, "喝水", emptyWindowRule())
        << QStringLiteral("结束时间需要晚于开始时间。");
    // 1440 is one past the last minute of a day, 23:59 being 1439. The rule is judged before the
    // id, so the unknown reminder goes unmentioned.
    QTest::newRow("reminder bad rule before unknown id")
        << busyState() << reminderItem(QUuid::createUuid(), "喝水", fixedRule({1440}))
        << QStringLiteral("请添加有效的提醒时间。");
    // A completed reminder counts as removed for editing, and so does an item that is no reminder.
    QTest::newRow("edit completed reminder")
        << busyState() << reminderItem(doneReminder, "喝水", Fixtures::everyHour()) << reminderGone;
    QTest::newRow("edit a long-term task as reminder")
        << busyState() << reminderItem(openLongTerm, "喝水", Fixtures::everyHour()) << reminderGone;
}

void AppStoreOperationsTest::refusalSetsItsSentenceAndChangesNothing() {
    QFETCH(AppState, state);
    QFETCH(Operation, operation);
    QFETCH(QString, message);

    AppStore& s = open(state);
    // A copy, not a reference, or the comparison below would compare the state with itself.
    const AppState before = s.state();
    // Attached after open(), so it counts signals from the operation alone. A refusal may publish
    // its message but not a state.
    QSignalSpy states(&s, &AppStore::stateChanged);
    operation(s);
    QCOMPARE(s.errorMessage(), std::optional<QString>(message));
    QCOMPARE(states.count(), 0);
    QCOMPARE(s.state(), before);
    QVERIFY(!wasWritten());
}

// These calls are ignored because the id is unknown, the item is of the wrong kind or already
// completed, or the minutes are not positive. Unlike the refusals above, they leave no sentence
// for the user.
void AppStoreOperationsTest::silentRefusalChangesAndSetsNothing_data() {
    QTest::addColumn<Operation>("operation");
    // Turns a lambda, whose type is unique to it, into the Operation that the column was declared
    // with; a table accepts values of exactly the column's type.
    const auto op = [](auto function) { return Operation(function); };
    QTest::newRow("complete unknown")
        << op([](AppStore& s) { s.completeItem(QUuid::createUuid()); });
    QTest::newRow("complete completed to-do") << op([](AppStore& s) { s.completeItem(doneTodo); });
    QTest::newRow("complete completed reminder")
        << op([](AppStore& s) { s.completeItem(doneReminder); });
    QTest::newRow("acknowledge a reminder")
        << op([](AppStore& s) { s.acknowledgeDue(openReminder); });
    QTest::newRow("acknowledge unknown")
        << op([](AppStore& s) { s.acknowledgeDue(QUuid::createUuid()); });
    QTest::newRow("snooze 0 minutes") << op([](AppStore& s) { s.snooze(openTodo, 0, now); });
    QTest::newRow("snooze -5 minutes") << op([](AppStore& s) { s.snooze(openTodo, -5, now); });
    QTest::newRow("snooze a long-term task")
        << op([](AppStore& s) { s.snooze(openLongTerm, 10, now); });
    QTest::newRow("enable a to-do")
        << op([](AppStore& s) { s.setReminderEnabled(openTodo, false); });
    QTest::newRow("fire a long-term task")
        << op([](AppStore& s) { s.markReminderFired(openLongTerm, now); });
}

void AppStoreOperationsTest::silentRefusalChangesAndSetsNothing() {
    QFETCH(Operation, operation);
    AppStore& s = open(busyState());
    s.addBalloons(0); // an earlier message stays put
    const std::optional<QString> message = s.errorMessage();
    // Without a message in place the comparison at the end could not tell an untouched message
    // from a cleared one.
    QVERIFY(message.has_value());
    const AppState before = s.state();
    QSignalSpy states(&s, &AppStore::stateChanged);
    // Attached after addBalloons(0), which publishes a message of its own that must not be
    // counted.
    QSignalSpy messages(&s, &AppStore::errorMessageChanged);

    operation(s);
    QCOMPARE(states.count(), 0);
    QCOMPARE(messages.count(), 0);
    QCOMPARE(s.errorMessage(), message);
    QCOMPARE(s.state(), before);
    QVERIFY(!wasWritten());
}

// The rows fit far as 60 % rounded up, near as 10 % rounded to the nearest whole with halves going
// up, and middle as what is left. For 15 that is 9 far, 1.5 rounded to 2 near, and 15 - 9 - 2 = 4
// middle; for 2 it is 1.2 rounded up to 2 far and nothing else.
void AppStoreOperationsTest::addBalloonsSplitsTheBatchIntoBands_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("far");
    QTest::addColumn<int>("middle");
    QTest::addColumn<int>("near");
    QTest::newRow("1") << 1 << 1 << 0 << 0;
    QTest::newRow("2") << 2 << 2 << 0 << 0;
    QTest::newRow("3") << 3 << 2 << 1 << 0;
    QTest::newRow("5") << 5 << 3 << 1 << 1;
    QTest::newRow("10") << 10 << 6 << 3 << 1;
    QTest::newRow("15") << 15 << 9 << 4 << 2;
    QTest::newRow("25") << 25 << 15 << 7 << 3; // 2.5 rounds away from zero
    QTest::newRow("60") << 60 << 36 << 18 << 6;
}

void AppStoreOperationsTest::addBalloonsSplitsTheBatchIntoBands() {
    QFETCH(int, count);
    QFETCH(int, far);
    QFETCH(int, middle);
    QFETCH(int, near);

    // Starts with no flying objects so that the largest row, 60, fits exactly and no batch is cut
    // short.
    AppStore& s = open(AppState(QList<BalloonSlot>{}, {}, false));
    QCOMPARE(s.addBalloons(count), count);
    verifySaved();
    const QList<BalloonSlot>& slots = s.state().slots;
    QCOMPARE(slots.size(), count);
    QCOMPARE(countInBand(slots, DepthBand::far), far);
    QCOMPARE(countInBand(slots, DepthBand::middle), middle);
    QCOMPARE(countInBand(slots, DepthBand::near), near);
    // A set drops duplicates, so its size equals count just when all new ids differ.
    QSet<QUuid> ids;
    for (const BalloonSlot& slot : slots) {
        QVERIFY(!slot.itemId);
        // The seed must be present before it is read, and 1.0 itself is out of range.
        QVERIFY(slot.depthSeed && *slot.depthSeed >= 0.0 && *slot.depthSeed < 1.0);
        QVERIFY(slot.skin >= 0 && slot.skin <= 23);
        ids.insert(slot.id);
    }
    QCOMPARE(ids.size(), count);
}

void AppStoreOperationsTest::addBalloonsNearTheLimitAddsWhatFits() {
    // 58 residents, 50 of them balloons, leave room for two. The others count against the limit
    // without appearing in the slots.
    AppStore& s = open(stateWithResidents(58, 50));
    const QList<BalloonSlot> before = s.state().slots;
    // Asking for more than fits is no refusal: two are added and saved, the return value says how
    // many, and a message tells of the shortfall. That message is why verifySaved() is not used
    // here.
    QCOMPARE(s.addBalloons(5), 2);
    QCOMPARE(s.errorMessage(),
             std::optional<QString>(QStringLiteral("已添加 2 个热气球，桌面飞行物已达上限。")));
    QVERIFY(wasWritten());
    QCOMPARE(fileState(file), s.state());
    QCOMPARE(s.residentCount(), 60);
    QCOMPARE(s.state().slots.mid(0, 50), before);
    // The split depends on the two that fit: both far.
    QCOMPARE(countInBand(s.state().slots.mid(50), DepthBand::far), 2);
}

void AppStoreOperationsTest::addBalloonsWearsFreeSkinsInShuffledBands() {
    bool nearSeenBeforeLast = false;
    // The random source runs on from one store to the next, so the 20 batches are shuffled
    // differently.
    for (int run = 0; run < 20; ++run) {
        AppStore& s = open(AppState(emptyBalloons(5, 0), {}, false));
        QCOMPARE(s.addBalloons(10), 10);
        verifySaved();
        const QList<BalloonSlot> added = s.state().slots.mid(5);
        QCOMPARE(added.size(), 10);
        QSet<std::int64_t> skins;
        for (const BalloonSlot& slot : added) {
            // Skins 0 to 4 are worn already. That leaves 19 free ones for 10 balloons, so no skin
            // may repeat, neither an old one nor one within the batch.
            QVERIFY2(slot.skin >= 5 && slot.skin <= 23, qPrintable(QString::number(slot.skin)));
            skins.insert(slot.skin);
        }
        QCOMPARE(skins.size(), 10);
        QCOMPARE(countInBand(added, DepthBand::far), 6);
        QCOMPARE(countInBand(added, DepthBand::middle), 3);
        QCOMPARE(countInBand(added, DepthBand::near), 1);
        // The batch has exactly one near balloon, so if the last is not near, the near one stands
        // earlier.
        if (depthBand(added.last().resolvedDepthSeed()) != DepthBand::near)
            nearSeenBeforeLast = true;
    }
    // Drawn far, middle, near, then shuffled: the near one is not always last.
    QVERIFY(nearSeenBeforeLast);
}

// Pins exact results for one seed. Any change to the number or order of random draws in the store,
// even a harmless one, changes these values.
void AppStoreOperationsTest::addBalloonsDrawsSkinsAndSeedsFromTheGivenSource() {
    // The store's only chance is the source it was given: seed 1 always draws these balloons.
    AppStore& s = open(AppState(emptyBalloons(5, 0), {}, false));
    QCOMPARE(s.addBalloons(3), 3);
    const QList<BalloonSlot> added = s.state().slots.mid(5);
    QList<std::int64_t> skins;
    QList<double> seeds;
    for (const BalloonSlot& slot : added) {
        skins.append(slot.skin);
        // -1 lies outside the range of seeds, so a missing seed shows up as a mismatch in the list
        // below.
        seeds.append(slot.depthSeed.value_or(-1));
    }
    QCOMPARE(skins, (QList<std::int64_t>{6, 18, 21}));
    QCOMPARE(seeds, (QList<double>{0.334766608876923, 0.41708813738606892, 0.62378982677978412}));
}

void AppStoreOperationsTest::newBalloonWearsTheOneMissingSkin_data() {
    QTest::addColumn<int>("missing");
    // 0 and 23 are the ends of the skin range, where a search that is off by one would miss the
    // free skin.
    QTest::newRow("0") << 0;
    QTest::newRow("17") << 17;
    QTest::newRow("23") << 23;
}

void AppStoreOperationsTest::newBalloonWearsTheOneMissingSkin() {
    QFETCH(int, missing);
    QList<BalloonSlot> slots;
    for (int skin = 0; skin < 24; ++skin) {
        if (skin != missing)
            slots.append(Fixtures::emptyBalloon(skin));
    }
    // Repeated with fresh random numbers, so that a blind pick out of 24 could hardly pass by
    // luck.
    for (int run = 0; run < 5; ++run) {
        AppStore& s = open(AppState(slots, {}, false));
        QCOMPARE(s.addBalloons(1), 1);
        QCOMPARE(s.state().slots.last().skin, missing);
    }
}

void AppStoreOperationsTest::newBalloonWearsAnySkinWhenAllAreTaken() {
    QSet<std::int64_t> seen;
    // 12 runs of 3 give 36 draws. More than 3 different skins are required, so a store that handed
    // out the same three every time would fail.
    for (int run = 0; run < 12; ++run) {
        AppStore& s = open(AppState(emptyBalloons(24, 0), {}, false));
        QCOMPARE(s.addBalloons(3), 3);
        for (const BalloonSlot& slot : s.state().slots.mid(24)) {
            QVERIFY(slot.skin >= 0 && slot.skin <= 23);
            seen.insert(slot.skin);
        }
    }
    QVERIFY(seen.size() > 3);
}

void AppStoreOperationsTest::removeBalloonRemovesAnEmptyBalloon() {
    AppState state = busyState();
    // With a third balloon behind it, the removed one sits in the middle, and the comparison shows
    // that its neighbours keep their order.
    state.slots.append(Fixtures::emptyBalloon(9));
    AppStore& s = open(state);
    s.removeBalloon(emptySlot);
    verifySaved();
    QCOMPARE(s.state().slots, (QList<BalloonSlot>{state.slots[0], state.slots[2]}));
    QCOMPARE(s.state().items, state.items);
}

void AppStoreOperationsTest::removeEmptyBalloonsTakesTheFirstEmptyOnes_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("removed");
    QTest::newRow("more than there are") << 5 << 3;
    QTest::newRow("all") << 3 << 3;
    QTest::newRow("fewer") << 2 << 2;
}

// The mix of empty and carrying balloons shows that carrying ones are skipped and not counted.
void AppStoreOperationsTest::removeEmptyBalloonsTakesTheFirstEmptyOnes() {
    QFETCH(int, count);
    QFETCH(int, removed);
    // carrying, empty, carrying, empty, empty, carrying
    AppState state(QList<BalloonSlot>{}, {}, false);
    // Removing 2 must take indexes 1 and 3 and leave the empty one at 4.
    QList<int> emptyAt{1, 3, 4};
    for (int i = 0; i < 6; ++i) {
        if (emptyAt.contains(i)) {
            state.slots.append(Fixtures::emptyBalloon(i));
        } else {
            const TaskItem todo = Fixtures::todo(QStringLiteral("事 %1").arg(i));
            state.items.append(todo);
            state.slots.append(Fixtures::balloonCarrying(todo, i));
        }
    }
    AppStore& s = open(state);
    QCOMPARE(s.removeEmptyBalloons(count), removed);
    verifySaved();

    QList<BalloonSlot> expected = state.slots;
    // Goes backwards because each removal shifts what follows: taking out 3 and then 1 hits the
    // right balloons, while taking out 1 first would turn the old 3 into 2.
    for (int i = removed - 1; i >= 0; --i)
        expected.removeAt(emptyAt[i]);
    QCOMPARE(s.state().slots, expected);
}

void AppStoreOperationsTest::titlesAreTrimmedAtBothEnds_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("spaces") << QStringLiteral("  买牛奶  ") << QStringLiteral("买牛奶");
    // The tab inside the title stays; trimming works on the two ends only.
    QTest::newRow("controls 9 to 13")
        << QStringLiteral("\t\n\v\f\r买\t牛奶\r\n") << QStringLiteral("买\t牛奶");
    QTest::newRow("next line, line and paragraph separators")
        << QStringLiteral("\u0085\u2028买牛奶\u2029") << QStringLiteral("买牛奶");
    QTest::newRow("no-break, ideographic, ogham and thin spaces")
        << QStringLiteral("\u00A0\u3000\u1680买牛奶\u2009\u202F\u205F") << QStringLiteral("买牛奶");
    QTest::newRow("inner spaces kept") << QStringLiteral(" a  b ") << QStringLiteral("a  b");
    // Format and other control characters are not white space here.
    QTest::newRow("zero-width space kept")
        << QStringLiteral("\u200B买牛奶\uFEFF") << QStringLiteral("\u200B买牛奶\uFEFF");
    // QStringLiteral takes its length from the literal, so the closing U+0000 is a real character
    // of the title and not its end.
    QTest::newRow("unit separator kept")
        << QStringLiteral("\u001F买牛奶\u0000") << QStringLiteral("\u001F买牛奶\u0000");
    QTest::newRow("astral characters kept") << QStringLiteral(" 🎈 ") << QStringLiteral("🎈");
    QTest::newRow("only white space") << QStringLiteral(" \u3000\n\u0085") << QString();
}

void AppStoreOperationsTest::titlesAreTrimmedAtBothEnds() {
    QFETCH(QString, title);
    QFETCH(QString, trimmed);
    QCOMPARE(trimmedTitle(title), trimmed);
    // saveTodo() refuses a title with nothing left, so for such rows the trimming function alone
    // is checked.
    if (trimmed.isEmpty())
        return;
    AppStore& s = open(busyState());
    const std::optional<QUuid> id = s.saveTodo(emptySlot, title, std::nullopt);
    QVERIFY(id);
    QCOMPARE(s.item(*id)->title, trimmed);
    // A new item is appended, so the last one in the file is the one just saved.
    QCOMPARE(fileState(file).items.last().title, trimmed);
}

void AppStoreOperationsTest::saveTodoWritesANewTodoOnAnEmptyBalloon() {
    AppStore& s = open(busyState());
    // Moved after open(), so createdAt proves that the clock is read at the time of saving.
    clock->advance(90);
    // The half second shows that fractions survive the way through the file.
    const std::optional<Date> due = now + 7200.5;
    const std::optional<QUuid> id = s.saveTodo(emptySlot, QStringLiteral(" 写信\n"), due);
    QVERIFY(id);
    verifySaved();

    // Fields not set here keep their defaults, which means that a new to-do must come without
    // completion, snooze, acknowledgement or rule.
    TaskItem expected;
    expected.id = *id;
    expected.kind = ItemKind::todo;
    expected.title = QStringLiteral("写信");
    expected.createdAt = now + 90;
    expected.dueAt = due;
    expected.isEnabled = true;
    QCOMPARE(s.state().items.size(), busyState().items.size() + 1);
    QVERIFY(s.state().items.last() == expected);
    QCOMPARE(s.state().slots[1].itemId, id);
    QCOMPARE(s.state().slots[1].id, emptySlot);
    // Still 3: the balloon was counted before, and a to-do riding on it adds nothing.
    QCOMPARE(s.residentCount(), 3);
}

void AppStoreOperationsTest::saveTodoEditKeepsOrClearsSnoozeAndAcknowledgement_data() {
    QTest::addColumn<std::optional<Date>>("oldDue");
    QTest::addColumn<std::optional<Date>>("newDue");
    QTest::addColumn<bool>("cleared");
    const std::optional<Date> none;
    QTest::newRow("same deadline") << std::optional(now + 60) << std::optional(now + 60) << false;
    QTest::newRow("still no deadline") << none << none << false;
    QTest::newRow("changed deadline") << std::optional(now + 60) << std::optional(now + 61) << true;
    // Deadlines are compared exactly. Doubles of this size lie about 0.00000012 apart, so the
    // extra millionth of a second is not rounded away and counts as a change.
    QTest::newRow("slightly changed deadline")
        << std::optional(now + 60) << std::optional(now + 60.000001) << true;
    QTest::newRow("deadline added") << none << std::optional(now + 60) << true;
    QTest::newRow("deadline removed") << std::optional(now + 60) << none << true;
}

void AppStoreOperationsTest::saveTodoEditKeepsOrClearsSnoozeAndAcknowledgement() {
    QFETCH(std::optional<Date>, oldDue);
    QFETCH(std::optional<Date>, newDue);
    QFETCH(bool, cleared);

    AppState state = busyState();
    TaskItem& todo = state.items[0];
    todo.dueAt = oldDue;
    todo.snoozedUntil = now + 600;
    todo.acknowledgedDueAt = oldDue;
    AppStore& s = open(state);
    // The expected item keeps its old createdAt, so an edit that stamped the creation time anew
    // would show.
    clock->advance(30);

    // Saving on a balloon that carries an open to-do edits that item in place and returns its id,
    // rather than adding a second one.
    QCOMPARE(s.saveTodo(carryingSlot, QStringLiteral("  买豆浆 "), newDue), openTodo);
    verifySaved();
    TaskItem expected = todo;
    expected.title = QStringLiteral("买豆浆");
    expected.dueAt = newDue;
    if (cleared) {
        expected.snoozedUntil = std::nullopt;
        expected.acknowledgedDueAt = std::nullopt;
    }
    QVERIFY(*s.item(openTodo) == expected);
    QCOMPARE(s.state().items.size(), state.items.size());
    QCOMPARE(s.state().slots, state.slots);
}

void AppStoreOperationsTest::saveTodoOnABalloonNamingNoItemWritesANewTodo() {
    AppState state = busyState();
    const QUuid stray = QUuid::createUuid();
    // The balloon now names an item that does not exist. It is treated like an empty one: a new
    // to-do with an id of its own is written and the stale reference replaced.
    state.slots[1].itemId = stray;
    AppStore& s = open(state);
    const std::optional<QUuid> id = s.saveTodo(emptySlot, QStringLiteral("写信"), std::nullopt);
    QVERIFY(id && *id != stray);
    verifySaved();
    QCOMPARE(s.state().slots[1].itemId, id);
    QCOMPARE(s.state().items.last().id, *id);
}

void AppStoreOperationsTest::saveLongTermUpToTheLimit() {
    AppState state = fullState();
    // Frees one place, so the first save below fills the limit exactly and the second is refused.
    state.slots.removeLast(); // 59
    AppStore& s = open(state);
    clock->advance(5);
    const std::optional<QUuid> id = s.saveLongTerm(std::nullopt, QStringLiteral("\n跑步 "));
    QVERIFY(id);
    verifySaved();
    TaskItem expected;
    expected.id = *id;
    expected.kind = ItemKind::longTerm;
    expected.title = QStringLiteral("跑步");
    expected.createdAt = now + 5;
    expected.isEnabled = true;
    QVERIFY(s.state().items.last() == expected);
    QCOMPARE(s.residentCount(), 60);

    QCOMPARE(s.saveLongTerm(std::nullopt, QStringLiteral("游泳")), std::nullopt);
    QCOMPARE(s.errorMessage(),
             std::optional<QString>(QStringLiteral("已达到 60 个飞行物，请先腾出一个位置。")));
    // Reminders never count against the limit, and editing a task adds no flying object.
    QVERIFY(s.saveReminder(std::nullopt, QStringLiteral("喝水"), Fixtures::everyHour(), true));
    QCOMPARE(s.saveLongTerm(*id, QStringLiteral("慢跑")), id);
    // Also shows that the sentence from the refused save is gone after a later success.
    verifySaved();
    QCOMPARE(s.residentCount(), 60);
}

void AppStoreOperationsTest::saveLongTermEditChangesOnlyTheTitle() {
    AppState state = busyState();
    // Set apart from the clock, which will stand at now + 100, so an overwritten creation time
    // cannot go unnoticed.
    state.items[2].createdAt = now - 1000;
    AppStore& s = open(state);
    clock->advance(100);
    QCOMPARE(s.saveLongTerm(openLongTerm, QStringLiteral("学德语\u3000")), openLongTerm);
    verifySaved();
    AppState expected = state;
    expected.items[2].title = QStringLiteral("学德语");
    QCOMPARE(s.state(), expected);
}

void AppStoreOperationsTest::saveReminderNormalisesTimes() {
    AppStore& s = open(busyState());
    clock->advance(7);
    const std::optional<QUuid> id =
        s.saveReminder(std::nullopt, QStringLiteral(" 伸懒腰 "), fixedRule({900, 600, 900}), false);
    QVERIFY(id);
    verifySaved();
    TaskItem expected;
    expected.id = *id;
    expected.kind = ItemKind::reminder;
    expected.title = QStringLiteral("伸懒腰");
    expected.createdAt = now + 7;
    expected.reminder = fixedRule({600, 900}); // the window fields stay as given
    expected.isEnabled = false;
    QVERIFY(s.state().items.last() == expected);

    // The interval mode keeps its unused times, normalised the same way.
    ReminderRule interval = Fixtures::everyHour();
    // 30, 10, 30 becomes 10, 30 although an interval rule does not fire by these times.
    interval.times = {30, 10, 30};
    const std::optional<QUuid> second =
        s.saveReminder(std::nullopt, QStringLiteral("喝水"), interval, true);
    QVERIFY(second);
    QCOMPARE(s.item(*second)->reminder->times, (QList<std::int64_t>{10, 30}));
}

void AppStoreOperationsTest::saveReminderEditKeepsCreationAndLastFiring() {
    AppState state = busyState();
    // Both stamps lie well before the clock. A new rule and a disabled reminder must leave them as
    // they are, so the last firing is not forgotten.
    state.items[4].lastReminderAt = now - 3600;
    state.items[4].createdAt = now - 86400;
    AppStore& s = open(state);
    clock->advance(60);
    // The first and the last minute of a day, both valid, given in the wrong order so that sorting
    // shows.
    const ReminderRule rule = fixedRule({1439, 0});
    QCOMPARE(s.saveReminder(openReminder, QStringLiteral("多喝水 "), rule, false), openReminder);
    verifySaved();
    AppState expected = state;
    expected.items[4].title = QStringLiteral("多喝水");
    expected.items[4].reminder = fixedRule({0, 1439});
    expected.items[4].isEnabled = false;
    QCOMPARE(s.state(), expected);
}

void AppStoreOperationsTest::completeTodoReplacesItsBalloon() {
    // The carrying balloon wears skin 3; the others wear every other skin.
    AppState state = busyState();
    // Skins 3 and 7 are worn in the busy state. The loop adds the other 22, which makes 24
    // balloons, one for each skin.
    for (int skin = 0; skin < 24; ++skin) {
        if (skin != 3 && skin != 7)
            state.slots.append(Fixtures::emptyBalloon(skin));
    }
    AppStore& s = open(state);
    clock->advance(42);
    s.completeItem(openTodo);
    verifySaved();

    const QList<BalloonSlot>& slots = s.state().slots;
    QCOMPARE(slots.size(), state.slots.size());
    // The completed balloon leaves the front, the others move up in unchanged order, and its
    // replacement is appended at the end.
    QCOMPARE(slots.mid(0, slots.size() - 1), state.slots.mid(1));
    const BalloonSlot fresh = slots.last();
    QVERIFY(fresh.id != carryingSlot);
    QVERIFY(!fresh.itemId);
    // Chosen over the remaining balloons: the skin the completed balloon wore is the free one.
    QCOMPARE(fresh.skin, 3);
    QVERIFY(fresh.depthSeed);
    // The 23 remaining balloons are all far (seed 0.3), so the next seed is middle.
    QCOMPARE(depthBand(*fresh.depthSeed), DepthBand::middle);

    QCOMPARE(s.item(openTodo)->completedAt, std::optional<Date>(now + 42));
    QCOMPARE(s.state().items.size(), state.items.size());
    QCOMPARE(s.activeItems().size(), 2);

    // Completing it again does nothing.
    writeFile(file, sentinel);
    s.completeItem(openTodo);
    QVERIFY(!wasWritten());
    QCOMPARE(s.state().slots.last(), fresh);
}

void AppStoreOperationsTest::completeTodoDrawsTheNewSeedOverTheRemainingBalloons() {
    // Two far balloons, one carrying the to-do. Counted with the leaving balloon the next band
    // would be middle; over the one that remains, middle and far tie and far is kept.
    const TaskItem todo = Fixtures::todo(QStringLiteral("寄包裹"), std::nullopt, openTodo);
    const AppState state(
        QList<BalloonSlot>{Fixtures::balloonCarrying(todo, 3), Fixtures::emptyBalloon(5)},
        QList<TaskItem>{todo}, false);
    // The seed itself is random, so the band is what is compared, over several draws.
    for (int run = 0; run < 5; ++run) {
        AppStore& s = open(state);
        s.completeItem(openTodo);
        verifySaved();
        QCOMPARE(s.state().slots.size(), 2);
        QCOMPARE(s.state().slots.first(), state.slots[1]);
        const BalloonSlot fresh = s.state().slots.last();
        QVERIFY(fresh.depthSeed);
        QCOMPARE(depthBand(*fresh.depthSeed), DepthBand::far);
    }
}

void AppStoreOperationsTest::completeLongTermAndReminderOnlyStampsThem() {
    AppState state = busyState();
    AppStore& s = open(state);
    clock->advance(3);
    s.completeItem(openLongTerm);
    verifySaved();
    // A completed long-term task stops flying, which takes the count from 3 to 2.
    QCOMPARE(s.residentCount(), 2);
    s.completeItem(openReminder);
    verifySaved();

    AppState expected = state;
    expected.items[2].completedAt = now + 3;
    expected.items[4].completedAt = now + 3;
    // Comparing the whole state shows that no balloon was removed, added or changed, unlike when a
    // to-do is completed.
    QCOMPARE(s.state(), expected);
}

void AppStoreOperationsTest::deleteTodoLeavesItsBalloonEmpty() {
    AppState state = busyState();
    AppStore& s = open(state);
    s.deleteItem(openTodo);
    verifySaved();
    AppState expected = state;
    // Deleting takes the item out of the list instead of stamping it, and the balloon stays in
    // place with its id and skin, where completing would replace it.
    expected.items.removeFirst();
    expected.slots[0].itemId = std::nullopt;
    QCOMPARE(s.state(), expected);
    QCOMPARE(s.state().slots[0].id, carryingSlot);
    QCOMPARE(s.state().slots[0].skin, 3);

    s.deleteItem(doneReminder);
    verifySaved();
    QCOMPARE(s.item(doneReminder), std::nullopt);
}

// Deletion differs from the other calls with an unknown id: it goes through as a save, publishes
// the unchanged state once and clears an earlier message.
void AppStoreOperationsTest::deleteUnknownIdStillSaves() {
    AppStore& s = open(busyState());
    s.addBalloons(0);
    QVERIFY(s.errorMessage());
    QSignalSpy states(&s, &AppStore::stateChanged);
    s.deleteItem(QUuid::createUuid());
    verifySaved();
    QCOMPARE(states.count(), 1);
    QCOMPARE(s.state(), busyState());
}

void AppStoreOperationsTest::pausingTwiceWritesTwice() {
    AppStore& s = open(busyState());
    QSignalSpy states(&s, &AppStore::stateChanged);
    s.setPaused(true);
    verifySaved();
    QVERIFY(s.state().isPaused);
    // Put back so that the second, equal call has to prove its own write; the store does not skip
    // a value it already has.
    writeFile(file, sentinel);
    s.setPaused(true);
    verifySaved();
    QCOMPARE(states.count(), 2);
    s.setPaused(false);
    verifySaved();
    QVERIFY(!s.state().isPaused);
}

void AppStoreOperationsTest::acknowledgeDueTakesTheDeadline_data() {
    QTest::addColumn<QUuid>("id");
    QTest::addColumn<std::optional<Date>>("dueAt");
    QTest::newRow("open with deadline") << openTodo << std::optional(now + 3600);
    // With no deadline the acknowledgement becomes empty too, which clears the old one.
    QTest::newRow("open without deadline") << openTodo << std::optional<Date>();
    // Completed to-dos are accepted as well, while completeItem() ignores them.
    QTest::newRow("completed") << doneTodo << std::optional(now - 7200);
}

void AppStoreOperationsTest::acknowledgeDueTakesTheDeadline() {
    QFETCH(QUuid, id);
    QFETCH(std::optional<Date>, dueAt);
    AppState state = busyState();
    for (TaskItem& item : state.items) {
        if (item.id == id) {
            item.dueAt = dueAt;
            item.snoozedUntil = now + 300;
            // Equal to none of the deadlines in the table, so an acknowledgement left untouched
            // fails the comparison.
            item.acknowledgedDueAt = now - 999;
        }
    }
    AppStore& s = open(state);
    s.acknowledgeDue(id);
    verifySaved();
    QCOMPARE(s.item(id)->acknowledgedDueAt, dueAt);
    QCOMPARE(s.item(id)->snoozedUntil, std::nullopt);
    QCOMPARE(s.item(id)->dueAt, dueAt);
}

void AppStoreOperationsTest::snoozeMovesTheTodoOnAndDropsTheAcknowledgement() {
    AppState state = busyState();
    state.items[0].acknowledgedDueAt = state.items[0].dueAt;
    AppStore& s = open(state);
    // Far from the clock's time, so the result shows that the snooze counts from the moment passed
    // in: 10 minutes give t + 600.
    const Date t{812345678.25};
    s.snooze(openTodo, 10, t);
    verifySaved();
    QCOMPARE(s.item(openTodo)->snoozedUntil, std::optional<Date>(t + 600));
    QCOMPARE(s.item(openTodo)->acknowledgedDueAt, std::nullopt);

    s.snooze(doneTodo, 60, t); // completed to-dos too
    verifySaved();
    QCOMPARE(s.item(doneTodo)->snoozedUntil, std::optional<Date>(t + 3600));
}

void AppStoreOperationsTest::reminderEnabledAndFiredAreSaved() {
    AppStore& s = open(busyState());
    QSignalSpy states(&s, &AppStore::stateChanged);
    s.setReminderEnabled(openReminder, true); // unchanged, still saved
    verifySaved();
    QCOMPARE(states.count(), 1);
    // Completion does not lock the switch: a finished reminder can still be turned off.
    s.setReminderEnabled(doneReminder, false);
    verifySaved();
    QVERIFY(!s.item(doneReminder)->isEnabled);

    // Passed in rather than read from the clock, which still stands at now, so the stored value
    // must come from the argument.
    const Date at{800001234.0};
    s.markReminderFired(openReminder, at);
    verifySaved();
    QCOMPARE(s.item(openReminder)->lastReminderAt, std::optional<Date>(at));
}

void AppStoreOperationsTest::clearErrorPublishesWithoutSaving() {
    AppStore& s = open(busyState());
    s.addBalloons(0);
    // Attached after the refused call, so just the two clearError() calls are counted.
    QSignalSpy messages(&s, &AppStore::errorMessageChanged);
    s.clearError();
    QCOMPARE(s.errorMessage(), std::nullopt);
    s.clearError(); // equal value, still published
    QCOMPARE(messages.count(), 2);
    // Messages are not part of the saved state: neither the refused call nor the clearing touches
    // the file.
    QVERIFY(!wasWritten());
}

// Runs the tests on a QCoreApplication, so no display is needed. The .moc file is included below
// because a Q_OBJECT class defined in a .cpp file needs its generated code in the same translation
// unit.
QTEST_GUILESS_MAIN(AppStoreOperationsTest)
#include "tst_appstore_operations.moc"
