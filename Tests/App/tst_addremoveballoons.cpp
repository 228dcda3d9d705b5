/*
 * Drives the two sheets that add and remove balloons with keys, clicks and stepper calls, then
 * checks both the widgets and the store behind them. Each test builds its own harness and store,
 * so no state passes from one test to the next. The usual order is to fill the store, build a view
 * on it, count its closes, host it, act, and compare. The expected numbers rest on a sky of 60
 * places, shared by balloons and open long-term tasks on the add side, and on the number of
 * unfilled balloons on the remove side.
 */
#include "AppViews/AddBalloonsView.h"
#include "AppViews/BalloonCountCard.h"
#include "AppViews/RemoveBalloonsView.h"
#include "AppViews/StoreError.h"
#include "GlassTheme/FlightButton.h"
#include "GlassTheme/FlightLabel.h"
#include "GlassTheme/FlightSheet.h"
#include "GlassTheme/FlightStepper.h"
#include "GlassTheme/NumberField.h"
#include "SheetFixtures.h"

#include <QTest>

using namespace SheetFixtures;

namespace {

const QSize windowSize(470, 330);

// `residents` flying objects: balloons plus three open long-term tasks (and a completed one,
// which does not count).
AppState flying(int residents) {
    // These three take a place each without being balloons, so a free-place count that looked at
    // slots alone would come out three too high.
    QList<TaskItem> items = {longTerm(QStringLiteral("学吉他")), longTerm(QStringLiteral("跑步")),
                             longTerm(QStringLiteral("读书"))};
    TaskItem done = longTerm(QStringLiteral("学游泳"));
    // The completion time is what keeps this task out of the resident count.
    done.completedAt = startOfTests();
    items.append(done);
    // Needs residents of at least 3, or the balloon count goes negative. For 55 this makes 52
    // empty balloons, and 52 + 3 open tasks = 55.
    return stateWith(residents - 3, items);
}

// Counts the slots without an item. A slot that holds a to-do still exists in the list, so the
// size of the list would not answer this.
int emptyBalloons(const AppStore& store) {
    int count = 0;
    for (const BalloonSlot& slot : store.state().slots) {
        count += slot.itemId ? 0 : 1;
    }
    return count;
}

// Replaces the content of the field the way a user would: select everything, then type over it.
void typeCount(BalloonCountCard* card, const QString& text) {
    card->field()->selectAll();
    QTest::keyClicks(card->field(), text);
    // Typing an empty text sends no keys and would leave the old number selected, so the selection
    // is deleted with Backspace instead.
    if (text.isEmpty()) {
        QTest::keyClick(card->field(), Qt::Key_Backspace);
    }
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// supplies the rows for the test of the same name, which then runs once per row.
class AddRemoveBalloonsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addSheetOpensWithinTheFreePlaces_data();
    void addSheetOpensWithinTheFreePlaces();
    void addAcceptsOnlyCountsWithinTheFreePlaces_data();
    void addAcceptsOnlyCountsWithinTheFreePlaces();
    void addingClosesTheSheet();
    void addFollowsTheStoreWhileOpen();
    void stepperMovesTheCountInsideItsRange();
    void refusedAddKeepsTheSheetOpen();
    void escapeClosesWithoutChanges();

    void removeSheetOpensWithTheEmptyBalloons_data();
    void removeSheetOpensWithTheEmptyBalloons();
    void removeCountFollowsTheEmptyBalloons();
    void removingTakesTheFirstEmptyBalloonsAndCloses();
    void removeRejectsCountsAboveTheEmptyBalloons();
};

// The opening count is the number of free places, held between 1 and 5. With 58 flying there are
// 60 - 58 = 2 places, so it opens at 2.
void AddRemoveBalloonsTest::addSheetOpensWithinTheFreePlaces_data() {
    QTest::addColumn<int>("residents");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("stepperMaximum");
    QTest::addColumn<QString>("countText");
    QTest::addColumn<bool>("full");
    QTest::newRow("55 flying") << 55 << 5 << 5 << QStringLiteral("还可添加 5 个") << false;
    QTest::newRow("58 flying") << 58 << 2 << 2 << QStringLiteral("还可添加 2 个") << false;
    // With no place left, count and stepper maximum stay at 1 rather than 0; the notice and the
    // disabled button carry the refusal.
    QTest::newRow("60 flying") << 60 << 1 << 1 << QStringLiteral("还可添加 0 个") << true;
    // Above the limit the free places stop at 0 and do not turn into -2.
    QTest::newRow("62 flying") << 62 << 1 << 1 << QStringLiteral("还可添加 0 个") << true;
    // Fifty places are free, but the sheet still proposes 5; the stepper maximum shows the real
    // limit.
    QTest::newRow("10 flying") << 10 << 5 << 50 << QStringLiteral("还可添加 50 个") << false;
}

void AddRemoveBalloonsTest::addSheetOpensWithinTheFreePlaces() {
    QFETCH(int, residents);
    QFETCH(int, count);
    QFETCH(int, stepperMaximum);
    QFETCH(QString, countText);
    QFETCH(bool, full);
    StoreHarness harness(flying(residents));
    // Checks the fixture first: it fails if the completed task were counted or an open one missed.
    QCOMPARE(harness.store->residentCount(), residents);
    AddBalloonsView view(*harness.store);
    harness.countCloses(view);
    QVERIFY(host(view, windowSize));

    QCOMPARE(view.sheet()->title(), QStringLiteral("放飞热气球"));
    QCOMPARE(view.sheet()->subtitle(), QStringLiteral("给新的待办留些位置"));
    QCOMPARE(view.sheet()->symbol(), QStringLiteral("balloon.2"));
    QCOMPARE(view.count(), count);
    QCOMPARE(view.countCard()->field()->text(), QString::number(count));
    // The field's title names it and stands in for an empty field.
    QCOMPARE(view.countCard()->field()->accessibleName(), QStringLiteral("个数"));
    QCOMPARE(view.countCard()->field()->placeholderText(), QStringLiteral("个数"));
    QCOMPARE(view.countCard()->stepper()->minimum(), 1);
    QCOMPARE(view.countCard()->stepper()->maximum(), stepperMaximum);
    QCOMPARE(view.countCard()->countLabel()->text(), countText);
    QCOMPARE(view.notice()->isVisible(), full);
    // The text is set even while the notice is hidden, so this holds for the rows with free places
    // too.
    QCOMPARE(view.notice()->text(), QStringLiteral("天空已经满了，先移除几个空热气球吧。"));
    QCOMPARE(view.addButton()->text(), QStringLiteral("放飞"));
    QCOMPARE(view.addButton()->isEnabled(), !full);
    QVERIFY(!view.storeError()->isVisible());
}

// Every row runs with 55 flying, which leaves 5 places: 5 is the last count accepted and 6 the
// first refused.
void AddRemoveBalloonsTest::addAcceptsOnlyCountsWithinTheFreePlaces_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("zero") << QStringLiteral("0") << false;
    QTest::newRow("negative") << QStringLiteral("-3") << false;
    QTest::newRow("above the free places") << QStringLiteral("6") << false;
    QTest::newRow("no number") << QString() << false;
    QTest::newRow("all free places") << QStringLiteral("5") << true;
    QTest::newRow("one") << QStringLiteral("1") << true;
}

void AddRemoveBalloonsTest::addAcceptsOnlyCountsWithinTheFreePlaces() {
    QFETCH(QString, typed);
    QFETCH(bool, enabled);
    StoreHarness harness(flying(55));
    // A copy taken before any input, so that a refused Return can be compared with the whole state
    // and not just the number of slots.
    const AppState before = harness.store->state();
    AddBalloonsView view(*harness.store);
    harness.countCloses(view);
    QVERIFY(host(view, windowSize));

    typeCount(view.countCard(), typed);
    // The field has to keep the raw text, including the minus sign of -3; otherwise the row would
    // test a different number from the one it names.
    QCOMPARE(view.countCard()->field()->text(), typed);
    QCOMPARE(view.addButton()->isEnabled(), enabled);
    if (!enabled) {
        // Out of range is not corrected, and Return does nothing.
        QTest::keyClick(view.countCard()->field(), Qt::Key_Return);
        QCOMPARE(harness.store->state(), before);
        QCOMPARE(harness.closes, 0);
        QCOMPARE(view.countCard()->field()->text(), typed);
    } else {
        QTest::keyClick(view.countCard()->field(), Qt::Key_Return);
        // Slots hold balloons and not long-term tasks, so the list starts at 52 here and grows to
        // 57 for a typed 5.
        QCOMPARE(harness.store->state().slots.size(), before.slots.size() + typed.toInt());
        QCOMPARE(harness.closes, 1);
    }
}

void AddRemoveBalloonsTest::addingClosesTheSheet() {
    StoreHarness harness(stateWith(10));
    AddBalloonsView view(*harness.store);
    harness.countCloses(view);
    QVERIFY(host(view, windowSize));
    QTest::mouseClick(view.addButton(), Qt::LeftButton);
    // Nothing is typed, so the click uses the opening count: 10 + 5 = 15.
    QCOMPARE(harness.store->state().slots.size(), 15);
    QVERIFY(!harness.store->errorMessage());
    QCOMPARE(harness.closes, 1);
}

// The sheet has to recompute its limit when the store changes under it, while the number the user
// sees is left alone.
void AddRemoveBalloonsTest::addFollowsTheStoreWhileOpen() {
    StoreHarness harness(flying(55));
    AddBalloonsView view(*harness.store);
    harness.countCloses(view);
    QVERIFY(host(view, windowSize));
    QCOMPARE(view.count(), 5);

    // Two long-term tasks started elsewhere leave three places; the count stays and is too many.
    harness.store->saveLongTerm(std::nullopt, QStringLiteral("写日记"));
    // 55 + 2 = 57 flying, so 3 places remain against a count of 5, and the button turns off.
    harness.store->saveLongTerm(std::nullopt, QStringLiteral("练字"));
    QCOMPARE(view.count(), 5);
    QCOMPARE(view.countCard()->countLabel()->text(), QStringLiteral("还可添加 3 个"));
    QCOMPARE(view.countCard()->stepper()->maximum(), 3);
    QVERIFY(!view.addButton()->isEnabled());

    harness.store->saveLongTerm(std::nullopt, QStringLiteral("冥想"));
    harness.store->saveLongTerm(std::nullopt, QStringLiteral("背单词"));
    // The third of these tasks fills the last place (57 + 3 = 60), which brings up the notice.
    harness.store->saveLongTerm(std::nullopt, QStringLiteral("早睡"));
    QVERIFY(view.notice()->isVisible());
    QCOMPARE(view.countCard()->countLabel()->text(), QStringLiteral("还可添加 0 个"));
}

// With 57 flying the range is 1 to 3, and the sheet opens at its upper end, so the first possible
// move is down.
void AddRemoveBalloonsTest::stepperMovesTheCountInsideItsRange() {
    StoreHarness harness(flying(57));
    AddBalloonsView view(*harness.store);
    harness.countCloses(view);
    QVERIFY(host(view, windowSize));
    FlightStepper* stepper = view.countCard()->stepper();
    QCOMPARE(view.count(), 3);
    QVERIFY(!stepper->canStepUp());
    stepper->stepDown();
    stepper->stepDown();
    QCOMPARE(view.count(), 1);
    QCOMPARE(view.countCard()->field()->text(), QStringLiteral("1"));
    QVERIFY(!stepper->canStepDown());
    stepper->stepUp();
    QCOMPARE(view.count(), 2);

    // A typed count outside the range steps back into it.
    typeCount(view.countCard(), QStringLiteral("40"));
    // Typing does not clamp: 40 is held as the count until the stepper is used.
    QCOMPARE(view.count(), 40);
    stepper->stepDown();
    // One step down from 40 gives 3, the maximum, and not 39, which makes the count valid again.
    QCOMPARE(view.count(), 3);
    QVERIFY(view.addButton()->isEnabled());
}

// The store here refuses the change. The sheet must stay open with the message and the typed
// count, and the balloons must remain as they were.
void AddRemoveBalloonsTest::refusedAddKeepsTheSheetOpen() {
    auto harness = StoreHarness::failing(stateWith(10));
    AddBalloonsView view(*harness->store);
    harness->countCloses(view);
    QVERIFY(host(view, windowSize));
    typeCount(view.countCard(), QStringLiteral("4"));
    QTest::mouseClick(view.addButton(), Qt::LeftButton);

    QCOMPARE(harness->closes, 0);
    QCOMPARE(harness->store->state().slots.size(), 10);
    QVERIFY(harness->store->errorMessage().has_value());
    QVERIFY(view.storeError()->isVisible());
    // The sheet shows the store's own message, not a wording of its own.
    QCOMPARE(view.storeError()->message(), *harness->store->errorMessage());
    QCOMPARE(view.count(), 4);
}

void AddRemoveBalloonsTest::escapeClosesWithoutChanges() {
    StoreHarness harness(stateWith(6));
    const AppState before = harness.store->state();
    {
        // The inner scope destroys this view before the second one is built on the same store.
        AddBalloonsView view(*harness.store);
        harness.countCloses(view);
        QVERIFY(host(view, windowSize));
        QTest::keyClick(&view, Qt::Key_Escape);
        QCOMPARE(harness.closes, 1);
    }
    {
        RemoveBalloonsView view(*harness.store);
        harness.countCloses(view);
        QVERIFY(host(view, windowSize));
        QTest::keyClick(&view, Qt::Key_Escape);
        // The harness keeps counting across both views, so the second close brings the total to 2.
        QCOMPARE(harness.closes, 2);
    }
    QCOMPARE(harness.store->state(), before);
}

void AddRemoveBalloonsTest::removeSheetOpensWithTheEmptyBalloons_data() {
    QTest::addColumn<int>("empty");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("stepperMinimum");
    QTest::addColumn<bool>("enabled");
    // Unlike the add sheet, this one drops to a count and a minimum of 0 when there is nothing to
    // take.
    QTest::newRow("none") << 0 << 0 << 0 << false;
    QTest::newRow("three") << 3 << 3 << 1 << true;
    // The proposal is capped at 5 here as well, although 8 could be removed.
    QTest::newRow("eight") << 8 << 5 << 1 << true;
}

void AddRemoveBalloonsTest::removeSheetOpensWithTheEmptyBalloons() {
    QFETCH(int, empty);
    QFETCH(int, count);
    QFETCH(int, stepperMinimum);
    QFETCH(bool, enabled);
    StoreHarness harness(stateWith(
        empty, {Fixtures::todo(QStringLiteral("买菜")), Fixtures::todo(QStringLiteral("交房租"))}));
    RemoveBalloonsView view(*harness.store);
    harness.countCloses(view);
    QVERIFY(host(view, windowSize));

    QCOMPARE(view.sheet()->title(), QStringLiteral("减少热气球"));
    QCOMPARE(view.sheet()->subtitle(), QStringLiteral("只减少未填写待办的热气球"));
    QCOMPARE(view.sheet()->symbol(), QStringLiteral("minus.circle"));
    // The two to-dos sit in balloons of their own and must not count as available.
    QCOMPARE(view.available(), empty);
    QCOMPARE(view.count(), count);
    QCOMPARE(view.countCard()->stepper()->minimum(), stepperMinimum);
    QCOMPARE(view.countCard()->stepper()->maximum(), empty);
    QCOMPARE(view.countCard()->countLabel()->text(), QStringLiteral("可减少 %1 个").arg(empty));
    QCOMPARE(view.countCard()->isEnabled(), enabled);
    QCOMPARE(view.notice()->isVisible(), empty == 0);
    QCOMPARE(view.notice()->text(), QStringLiteral("当前没有空热气球。"));
    QCOMPARE(view.removeButton()->text(), QStringLiteral("减少"));
    QCOMPARE(view.removeButton()->isEnabled(), enabled);
    // With the card off the focus lands on a button; opening the sheet is no keyboard move.
    QVERIFY(!view.cancelButton()->showsFocusRing());
}

// The count is lowered when fewer empty balloons remain than it asks for, but it is not raised
// again when more appear.
void AddRemoveBalloonsTest::removeCountFollowsTheEmptyBalloons() {
    StoreHarness harness(stateWith(3));
    RemoveBalloonsView view(*harness.store);
    harness.countCloses(view);
    QVERIFY(host(view, windowSize));
    QCOMPARE(view.count(), 3);

    // A to-do written on one of them leaves two.
    harness.store->saveTodo(harness.store->state().slots.first().id, QStringLiteral("取快递"),
                            std::nullopt);
    QCOMPARE(view.count(), 2);
    QCOMPARE(view.countCard()->field()->text(), QStringLiteral("2"));
    QCOMPARE(view.countCard()->countLabel()->text(), QStringLiteral("可减少 2 个"));

    // More empty balloons later leave the count where it is.
    harness.store->addBalloons(4);
    // 2 left + 4 added = 6 available, while the count stays at 2.
    QCOMPARE(view.available(), 6);
    QCOMPARE(view.count(), 2);

    // All of them taken: the card turns off with a count of 0.
    harness.store->removeEmptyBalloons(6);
    QCOMPARE(view.count(), 0);
    QVERIFY(!view.countCard()->isEnabled());
    QVERIFY(view.notice()->isVisible());
    QVERIFY(!view.removeButton()->isEnabled());
}

void AddRemoveBalloonsTest::removingTakesTheFirstEmptyBalloonsAndCloses() {
    const TaskItem errand = Fixtures::todo(QStringLiteral("买菜"));
    StoreHarness harness(stateWith(3, {errand}));
    // The id is noted beforehand because the removal shifts the indexes. Slots 0 to 2 are empty
    // and slot 3 holds the errand.
    const QUuid lastEmpty = harness.store->state().slots.at(2).id;
    RemoveBalloonsView view(*harness.store);
    harness.countCloses(view);
    QVERIFY(host(view, windowSize));
    view.countCard()->stepper()->stepDown();
    QCOMPARE(view.count(), 2);

    // Return goes to the view itself, so it has to trigger the removal without the number field
    // being the target.
    QTest::keyClick(&view, Qt::Key_Return);
    QCOMPARE(harness.closes, 1);
    const QList<BalloonSlot> slots = harness.store->state().slots;
    QCOMPARE(slots.size(), 2);
    // Removing 2 of 3 takes slots 0 and 1; the third empty balloon moves to the front and the
    // errand follows it untouched.
    QCOMPARE(slots.at(0).id, lastEmpty);
    QCOMPARE(slots.at(1).itemId, std::optional<QUuid>(errand.id));
}

void AddRemoveBalloonsTest::removeRejectsCountsAboveTheEmptyBalloons() {
    StoreHarness harness(stateWith(3));
    RemoveBalloonsView view(*harness.store);
    harness.countCloses(view);
    QVERIFY(host(view, windowSize));
    typeCount(view.countCard(), QStringLiteral("4"));
    QVERIFY(!view.removeButton()->isEnabled());
    // A disabled button is not enough: Return must be refused too, with no balloon lost and the
    // sheet still open.
    QTest::keyClick(&view, Qt::Key_Return);
    QCOMPARE(emptyBalloons(*harness.store), 3);
    QCOMPARE(harness.closes, 0);
}

// Supplies main() with the application object that widgets need. The moc include below is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(AddRemoveBalloonsTest)
#include "tst_addremoveballoons.moc"
