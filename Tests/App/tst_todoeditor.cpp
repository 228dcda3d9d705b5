#include "AppViews/DeadlinePicker.h"
#include "AppViews/StoreError.h"
#include "AppViews/TodoEditorView.h"
#include "GlassTheme/FlightButton.h"
#include "GlassTheme/FlightLabel.h"
#include "GlassTheme/FlightSheet.h"
#include "GlassTheme/FlightStepper.h"
#include "GlassTheme/FlightSwitch.h"
#include "GlassTheme/WritingField.h"
#include "SheetFixtures.h"

#include <QDateTimeEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace SheetFixtures;

namespace {

const QSize windowSize(490, 470);
// Expected while the deadline is at or after the clock's time; a deadline equal to now still gets
// this text.
const QString soonHint = QStringLiteral("越临近截止时间，热气球离你越近。");
// Expected once the deadline is earlier than the clock's time, even by a minute.
const QString pastHint = QStringLiteral("保存后会立即提醒。");

// Picks a deadline in the field, as the user would (the field shows whole minutes).
void pick(TodoEditorView& view, Date when) {
    // Going through the edit widget makes the view learn of the date from the field itself, not
    // from a setter. toLocalTime() changes the representation, not the instant. Callers pass
    // offsets in multiples of 60 seconds, so the whole-minute field loses nothing of the offset.
    view.deadlinePicker()->edit()->setDateTime(when.toDateTime().toLocalTime());
}

// Starting state shared by most tests: empty balloons first, then one balloon per to-do. Members
// initialise in declaration order, so both items must stay above the state that is built from
// them.
struct Sky {
    TaskItem plain = Fixtures::todo(QStringLiteral("买牛奶"));
    TaskItem dated = Fixtures::todo(QStringLiteral("交报告"), startOfTests() + 7200);
    AppState state = stateWith(2, {plain, dated});
    // Relies on stateWith() placing the empty balloons ahead of those that carry items.
    QUuid emptySlot() const { return state.slots.at(0).id; }
    QUuid slotOf(const TaskItem& item) const {
        for (const BalloonSlot& slot : state.slots) {
            // itemId is optional, and an empty optional compares unequal to any id, so empty
            // balloons are passed over.
            if (slot.itemId == item.id) {
                return slot.id;
            }
        }
        // A null id means that no balloon carries the item.
        return {};
    }
};

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row; a
// slot without such a partner runs once. Every test builds its own state and harness, so none
// depends on what another left behind.
class TodoEditorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensFromTheBalloon_data();
    void opensFromTheBalloon();
    void deadlineSwitchKeepsItsDate();
    void saveNeedsATrimmedTitle_data();
    void saveNeedsATrimmedTitle();
    void savingPassesTheDeadlineOnlyWhileSwitchedOn();
    void hintComparesTheDeadlineWithNow_data();
    void hintComparesTheDeadlineWithNow();
    void hintFollowsTheClockWhenTheStorePublishes();
    void buttonsChangeTheStoreAndClose_data();
    void buttonsChangeTheStoreAndClose();
    void failuresKeepTheSheetOpenWithWhatWasTyped_data();
    void failuresKeepTheSheetOpenWithWhatWasTyped();
    void escapeClosesWithoutSaving();
};

void TodoEditorTest::opensFromTheBalloon_data() {
    QTest::addColumn<QString>("balloon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasDeadline");
    QTest::addColumn<double>("deadline");
    // The deadline offered when the to-do has none: one hour after the clock's time at opening. It
    // is checked even while the switch is off, because that is the value the switch will reveal.
    const double inAnHour = startOfTests().secondsSinceReference + 3600;
    QTest::newRow("empty balloon")
        << "empty" << QStringLiteral("写一件待办") << QString() << false << inAnHour;
    QTest::newRow("to-do without deadline")
        << "plain" << QStringLiteral("编辑待办") << QStringLiteral("买牛奶") << false << inAnHour;
    QTest::newRow("to-do with deadline")
        << "dated" << QStringLiteral("编辑待办") << QStringLiteral("交报告") << true
        << startOfTests().secondsSinceReference + 7200;
    // An id that matches no balloon must open the same blank sheet as an empty balloon.
    QTest::newRow("unknown balloon")
        << "unknown" << QStringLiteral("写一件待办") << QString() << false << inAnHour;
}

void TodoEditorTest::opensFromTheBalloon() {
    QFETCH(QString, balloon);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(bool, hasDeadline);
    QFETCH(double, deadline);
    Sky sky;
    StoreHarness harness(sky.state);
    // The last branch makes a fresh id, which belongs to no slot in the state.
    const QUuid slot = balloon == "empty"   ? sky.emptySlot()
                       : balloon == "plain" ? sky.slotOf(sky.plain)
                       : balloon == "dated" ? sky.slotOf(sky.dated)
                                            : QUuid::createUuid();
    TodoEditorView view(*harness.store, slot, harness.clock);
    harness.countCloses(view);
    QVERIFY(host(view, windowSize));

    // Decides which set of buttons is expected: delete and complete for a stored to-do, remove
    // balloon for anything else, including the unknown id.
    const bool existing = balloon == "plain" || balloon == "dated";
    QCOMPARE(view.sheet()->title(), title);
    QCOMPARE(view.sheet()->subtitle(), QStringLiteral("Nubiro"));
    QCOMPARE(view.sheet()->symbol(), QStringLiteral("balloon"));
    QCOMPARE(view.title(), text);
    QCOMPARE(view.titleField()->placeholder(), QStringLiteral("写下一件要做的事"));
    QCOMPARE(view.existingId().has_value(), existing);
    QCOMPARE(view.hasDeadline(), hasDeadline);
    QCOMPARE(view.deadlineSwitch()->isChecked(), hasDeadline);
    QCOMPARE(view.deadlineSwitch()->text(), QStringLiteral("设置截止时间"));
    QCOMPARE(view.deadline().secondsSinceReference, deadline);
    // isVisible() is true only when the ancestors are shown too, so these checks need host() to
    // have run.
    QCOMPARE(view.deadlinePicker()->isVisible(), hasDeadline);
    QCOMPARE(view.hintLabel()->isVisible(), hasDeadline);

    // The accessors return null for a button the sheet does not offer, so the texts below are read
    // only inside the matching branch.
    QCOMPARE(view.deleteButton() != nullptr, existing);
    QCOMPARE(view.completeButton() != nullptr, existing);
    QCOMPARE(view.removeBalloonButton() != nullptr, !existing);
    if (existing) {
        QCOMPARE(view.deleteButton()->text(), QStringLiteral("删除"));
        QVERIFY(view.deleteButton()->isDestructive());
        QCOMPARE(view.completeButton()->text(), QStringLiteral("完成"));
    } else {
        QCOMPARE(view.removeBalloonButton()->text(), QStringLiteral("移除气球"));
        QVERIFY(view.removeBalloonButton()->isDestructive());
    }
    QCOMPARE(view.cancelButton()->text(), QStringLiteral("取消"));
    QCOMPARE(view.saveButton()->text(), QStringLiteral("保存"));
    QCOMPARE(view.saveButton()->look(), FlightButton::Look::prominent);
    // A stored to-do opens with a title and can be saved at once; a blank sheet has to wait for
    // text.
    QCOMPARE(view.saveButton()->isEnabled(), existing);
    // The cursor is in the title as soon as the sheet opens.
    QCOMPARE(QApplication::focusWidget(), view.titleField()->editor());
}

// The switch hides and shows the deadline without resetting it: first the default must survive a
// clock change, then a picked date must survive switching off and on.
void TodoEditorTest::deadlineSwitchKeepsItsDate() {
    Sky sky;
    StoreHarness harness(sky.state);
    TodoEditorView view(*harness.store, sky.emptySlot(), harness.clock);
    harness.countCloses(view);
    QVERIFY(host(view, windowSize));
    harness.clock.advance(600); // the default was taken when the sheet was built

    QTest::mouseClick(view.deadlineSwitch(), Qt::LeftButton);
    QVERIFY(view.hasDeadline());
    QVERIFY(view.deadlinePicker()->isVisible());
    // Clicking the switch leaves the cursor in the title.
    QCOMPARE(QApplication::focusWidget(), view.titleField()->editor());
    // The clock now stands at start + 600, so a default computed on the click would give start +
    // 4200 instead of start + 3600.
    QCOMPARE(view.deadline(), startOfTests() + 3600);
    QCOMPARE(view.deadlinePicker()->edit()->dateTime(),
             (startOfTests() + 3600).toDateTime().toLocalTime());

    // One day and thirty minutes, 88200 seconds after the start, which cannot be confused with the
    // 3600-second default.
    const Date chosen = startOfTests() + 86400 + 1800;
    pick(view, chosen);
    QCOMPARE(view.deadline(), chosen);
    // Off and on again: the picker is hidden in between, yet the view must still hold the picked
    // date.
    QTest::mouseClick(view.deadlineSwitch(), Qt::LeftButton);
    QVERIFY(!view.deadlinePicker()->isVisible());
    QTest::mouseClick(view.deadlineSwitch(), Qt::LeftButton);
    QCOMPARE(view.deadline(), chosen);
    QCOMPARE(view.deadlinePicker()->edit()->dateTime(), chosen.toDateTime().toLocalTime());

    // The stepper moves the day section by one.
    view.deadlinePicker()->stepper()->stepUp();
    // One step adds a whole day: start + 88200 becomes start + 174600, with the time of day kept.
    QCOMPARE(view.deadline(), chosen + 86400);
}

void TodoEditorTest::saveNeedsATrimmedTitle_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("nothing") << QString() << false;
    QTest::newRow("spaces and newlines") << QStringLiteral("  \n\t \u3000") << false;
    QTest::newRow("text with spaces around") << QStringLiteral("  买牛奶 \n") << true;
}

void TodoEditorTest::saveNeedsATrimmedTitle() {
    QFETCH(QString, typed);
    QFETCH(bool, enabled);
    Sky sky;
    StoreHarness harness(sky.state);
    TodoEditorView view(*harness.store, sky.emptySlot(), harness.clock);
    harness.countCloses(view);
    QVERIFY(host(view, windowSize));
    commitText(view.titleField()->editor(), typed);
    // The view reports the raw text; trimming only decides whether saving is allowed and happens
    // again in the store.
    QCOMPARE(view.title(), typed);
    QCOMPARE(view.saveButton()->isEnabled(), enabled);

    // The shortcut is sent to the editor, not the button, so it must obey the same rule as the
    // disabled save button by itself.
    QTest::keyClick(view.titleField()->editor(), Qt::Key_Return, Qt::ControlModifier);
    // Slot 0 is the balloon the sheet was opened on. It starts without an item, so an id here can
    // only come from this save.
    const std::optional<QUuid> written = harness.store->state().slots.at(0).itemId;
    QCOMPARE(written.has_value(), enabled);
    QCOMPARE(harness.closes, enabled ? 1 : 0);
    if (enabled) {
        // The store got the title as typed and trimmed it.
        QCOMPARE(harness.store->item(*written)->title, QStringLiteral("买牛奶"));
    } else {
        // Comparing the whole state catches a refused save that changes something other than the
        // slot.
        QCOMPARE(harness.store->state(), sky.state);
        QCOMPARE(view.title(), typed); // Ctrl+Return typed nothing into the title
    }
}

// Both halves share one harness, so the second sheet works on the store the first one saved to and
// the close count runs on from 1 to 2. The inner scopes destroy the first view before the second
// opens.
void TodoEditorTest::savingPassesTheDeadlineOnlyWhileSwitchedOn() {
    Sky sky;
    StoreHarness harness(sky.state);
    {
        TodoEditorView view(*harness.store, sky.slotOf(sky.dated), harness.clock);
        harness.countCloses(view);
        QVERIFY(host(view, windowSize));
        // The date is moved before switching off, so the picker holds a real, changed value that
        // saving must ignore.
        pick(view, startOfTests() + 5 * 3600);
        QTest::mouseClick(view.deadlineSwitch(), Qt::LeftButton);
        QTest::mouseClick(view.saveButton(), Qt::LeftButton);
        QCOMPARE(harness.closes, 1);
        QCOMPARE(harness.store->item(sky.dated.id)->dueAt, std::nullopt);
    }
    {
        TodoEditorView view(*harness.store, sky.slotOf(sky.plain), harness.clock);
        harness.countCloses(view);
        QVERIFY(host(view, windowSize));
        // The to-do has no deadline, so the switch has to go on before the picked date can count.
        QTest::mouseClick(view.deadlineSwitch(), Qt::LeftButton);
        pick(view, startOfTests() + 3 * 3600);
        QTest::mouseClick(view.saveButton(), Qt::LeftButton);
        QCOMPARE(harness.closes, 2);
        QCOMPARE(harness.store->item(sky.plain.id)->dueAt,
                 std::optional<Date>(startOfTests() + 3 * 3600));
        QCOMPARE(harness.store->item(sky.plain.id)->title, QStringLiteral("买牛奶"));
    }
}

// The rows sit on both sides of the boundary and on it: -60 is past, while 0 and 60 are still
// ahead.
void TodoEditorTest::hintComparesTheDeadlineWithNow_data() {
    QTest::addColumn<double>("offset");
    QTest::addColumn<QString>("hint");
    QTest::newRow("a minute ago") << -60.0 << pastHint;
    QTest::newRow("now") << 0.0 << soonHint;
    QTest::newRow("in a minute") << 60.0 << soonHint;
}

void TodoEditorTest::hintComparesTheDeadlineWithNow() {
    QFETCH(double, offset);
    QFETCH(QString, hint);
    const TaskItem item = Fixtures::todo(QStringLiteral("开会"), startOfTests() + offset);
    StoreHarness harness(stateWith(0, {item}));
    TodoEditorView view(*harness.store, harness.store->state().slots.at(0).id, harness.clock);
    harness.countCloses(view);
    QVERIFY(host(view, windowSize));
    QCOMPARE(view.hintLabel()->text(), hint);
    QVERIFY(view.hintLabel()->isVisible());

    // Moving the deadline changes the hint at once.
    pick(view, startOfTests() + (hint == pastHint ? 3600 : -3600));
    // The pick moved the deadline across the clock: the row at -60 goes to +3600 and turns to the
    // soon text, the rows at 0 and +60 go to -3600 and turn to the past text.
    QCOMPARE(view.hintLabel()->text(), hint == pastHint ? soonHint : pastHint);
}

void TodoEditorTest::hintFollowsTheClockWhenTheStorePublishes() {
    const TaskItem item = Fixtures::todo(QStringLiteral("开会"), startOfTests() + 120);
    StoreHarness harness(stateWith(1, {item}));
    // Index 1, because the single empty balloon takes index 0.
    TodoEditorView view(*harness.store, harness.store->state().slots.at(1).id, harness.clock);
    harness.countCloses(view);
    QVERIFY(host(view, windowSize));
    QCOMPARE(view.hintLabel()->text(), soonHint);
    // The deadline was 120 seconds ahead; after 300 seconds it lies 180 seconds in the past,
    // though the deadline itself has not changed.
    harness.clock.advance(300);
    harness.store->addBalloons(1); // any publication redraws the sheet
    QCOMPARE(view.hintLabel()->text(), pastHint);
}

void TodoEditorTest::buttonsChangeTheStoreAndClose_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("删除") << "delete";
    QTest::newRow("完成") << "complete";
    QTest::newRow("移除气球") << "remove";
}

void TodoEditorTest::buttonsChangeTheStoreAndClose() {
    QFETCH(QString, button);
    Sky sky;
    StoreHarness harness(sky.state);
    // Removal is offered only on a balloon without a to-do; delete and complete exist only for a
    // stored one.
    const QUuid slot = button == "remove" ? sky.emptySlot() : sky.slotOf(sky.plain);
    TodoEditorView view(*harness.store, slot, harness.clock);
    harness.countCloses(view);
    QVERIFY(host(view, windowSize));
    FlightButton* target = button == "delete"     ? view.deleteButton()
                           : button == "complete" ? view.completeButton()
                                                  : view.removeBalloonButton();
    QTest::mouseClick(target, Qt::LeftButton);
    QCOMPARE(harness.closes, 1);

    const AppState& state = harness.store->state();
    if (button == "delete") {
        // Deleting drops the to-do but keeps its balloon: the slot count is unchanged and the same
        // slot id is now empty.
        QVERIFY(!harness.store->item(sky.plain.id));
        QCOMPARE(state.slots.size(), sky.state.slots.size());
        QVERIFY(
            std::any_of(state.slots.begin(), state.slots.end(), [slot](const BalloonSlot& each) {
                return each.id == slot && !each.itemId;
            }));
    } else if (button == "complete") {
        // Completing keeps the item in the store and marks it with a time, so the lookup must
        // still find it.
        QVERIFY(harness.store->item(sky.plain.id)->completedAt.has_value());
    } else {
        // Removing takes away the slot itself, so the count falls by one and the id is gone.
        QCOMPARE(state.slots.size(), sky.state.slots.size() - 1);
        QVERIFY(std::none_of(state.slots.begin(), state.slots.end(),
                             [slot](const BalloonSlot& each) { return each.id == slot; }));
    }
}

void TodoEditorTest::failuresKeepTheSheetOpenWithWhatWasTyped_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("保存") << "save";
    QTest::newRow("完成") << "complete";
    QTest::newRow("移除气球 on a balloon that left") << "remove";
}

void TodoEditorTest::failuresKeepTheSheetOpenWithWhatWasTyped() {
    QFETCH(QString, button);
    Sky sky;
    // A balloon that has left the sky refuses its removal; a store that cannot save refuses
    // the rest.
    auto failing = StoreHarness::failing(sky.state);
    StoreHarness normal(sky.state);
    // Both harnesses are built in every row; the reference picks the one whose store will refuse
    // this row's action.
    StoreHarness& harness = button == "remove" ? normal : *failing;
    const QUuid slot = button == "remove" ? sky.emptySlot()
                       : button == "save" ? sky.emptySlot()
                                          : sky.slotOf(sky.plain);
    TodoEditorView view(*harness.store, slot, harness.clock);
    harness.countCloses(view);
    QVERIFY(host(view, windowSize));
    commitText(view.titleField()->editor(), QStringLiteral("周五前交房租"));
    if (button == "remove") {
        // Removes the balloon behind the open sheet's back, so the later click asks for a slot
        // that is already gone. The check that follows proves the error seen at the end comes from
        // that click.
        harness.store->removeBalloon(slot);
        QVERIFY(!harness.store->errorMessage());
    }
    // A copy, taken after the setup removal, so the later comparison covers only what the click
    // did.
    const AppState before = harness.store->state();
    FlightButton* target = button == "save"       ? view.saveButton()
                           : button == "complete" ? view.completeButton()
                                                  : view.removeBalloonButton();
    QTest::mouseClick(target, Qt::LeftButton);

    QCOMPARE(harness.closes, 0);
    QCOMPARE(harness.store->state(), before);
    QVERIFY(harness.store->errorMessage().has_value());
    QVERIFY(view.storeError()->isVisible());
    QCOMPARE(view.storeError()->message(), *harness.store->errorMessage());
    QCOMPARE(view.storeError()->accessibleName(),
             QStringLiteral("保存失败：") + *harness.store->errorMessage());
    // Checks the ending because the complete row opens on a to-do that already has a title, and
    // the typed text joins it; the other rows start blank.
    QVERIFY(view.title().endsWith(QStringLiteral("周五前交房租")));
}

void TodoEditorTest::escapeClosesWithoutSaving() {
    Sky sky;
    StoreHarness harness(sky.state);
    TodoEditorView view(*harness.store, sky.emptySlot(), harness.clock);
    harness.countCloses(view);
    QVERIFY(host(view, windowSize));
    // With a title typed, the sheet could be saved, so the unchanged state below shows that Escape
    // discards the text.
    commitText(view.titleField()->editor(), QStringLiteral("买花"));
    QTest::keyClick(view.titleField()->editor(), Qt::Key_Escape);
    QCOMPARE(harness.closes, 1);
    QCOMPARE(harness.store->state(), sky.state);
}

// The test needs a QApplication for its widgets, which this macro creates. The moc include after
// it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TodoEditorTest)
#include "tst_todoeditor.moc"
