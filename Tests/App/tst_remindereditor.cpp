/*
 * Drives the reminder sheet through its widgets over a store on disk, then checks the saved rule,
 * the messages and the order of signals. A save has to pass two gates: the view refuses unreadable
 * fixed times with its own validation message, and the store refuses bad weekdays, a bad interval
 * or a failed write with its error message. Once both are passed the view reports the save, asks
 * to close and, for a test flight, asks for the preview last. Each test builds its own Sheet, so
 * no store or call log is shared between tests.
 */
#include "AppViews/ReminderEditorView.h"

#include "AppViews/SegmentedPicker.h"
#include "AppViews/StoreError.h"
#include "AppViews/WeekdayChips.h"
#include "Fixtures.h"
#include "GlassTheme/FlightButton.h"
#include "GlassTheme/FlightStepper.h"
#include "GlassTheme/FlightSwitch.h"
#include "GlassTheme/WritingField.h"
#include "ListFixtures.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>
#include <QtTest>

#include <memory>

using Minutes = QList<std::int64_t>;
using Weekdays = std::set<std::int64_t>;

namespace {

// The same id seeds the store and opens the sheet; a test that passes it to only one of them would
// not be editing the seeded item.
const QUuid reminderId = Fixtures::uuid(7);

// Starts from a to-do and turns it into a reminder. The id is fixed, so a state should hold at
// most one of these.
TaskItem reminderItem(const ReminderRule& rule, bool enabled = true) {
    TaskItem item = Fixtures::todo(QStringLiteral("喝口水"), std::nullopt, reminderId);
    item.kind = ItemKind::reminder;
    item.reminder = rule;
    item.isEnabled = enabled;
    return item;
}

AppState stateWith(QList<TaskItem> items) {
    return AppState(QList<BalloonSlot>{Fixtures::emptyBalloon()}, std::move(items), false);
}

// Reads the value a screen reader would get, so a chip's spoken state is checked apart from
// isSelected(). The widget must have an accessible interface.
QString accessibleValue(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Value);
}

// Real key events make QLineEdit emit textEdited, which setText() does not. Selecting everything
// first lets the first key replace the old text instead of adding to it.
void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

// A sheet with its call log, over a store on disk.
struct Sheet {
    // Members are destroyed in reverse order, so the view goes first, while the store it refers to
    // and the log it reports to still exist.
    std::unique_ptr<StoreOnDisk> disk;
    CallLog log;
    std::unique_ptr<ReminderEditorView> view;

    // Without an id the sheet opens for a new reminder. With failingWrites the store is built from
    // the same state, but its saves and deletes do not succeed.
    explicit Sheet(const AppState& state, std::optional<QUuid> id = std::nullopt,
                   bool failingWrites = false)
        : disk(failingWrites ? StoreOnDisk::failing(state) : std::make_unique<StoreOnDisk>(state)) {
        view = std::make_unique<ReminderEditorView>(*disk->store, id, disk->clock);
        // These connections are made before any a test adds, and Qt calls slots in connection
        // order, so a call is logged before a test's own handler runs. With the view as context
        // they end when it is deleted.
        QObject::connect(view.get(), &ReminderEditorView::closeRequested, view.get(),
                         log.record(QStringLiteral("close")));
        // recordId also keeps the id, while a plain record does not, so log.ids can be shorter
        // than log.calls.
        QObject::connect(view.get(), &ReminderEditorView::previewRequested, view.get(),
                         log.recordId(QStringLiteral("preview")));
        QObject::connect(view.get(), &ReminderEditorView::saved, view.get(),
                         log.recordId(QStringLiteral("saved")));
        view->resize(520, 620);
    }

    AppStore& store() { return *disk->store; }
    // Gives nullopt both for a missing item and for an item without a rule, so comparing the
    // result with an expected rule fails in either case.
    std::optional<ReminderRule> savedRule(QUuid id) const {
        const std::optional<TaskItem> item = disk->store->item(id);
        return item ? item->reminder : std::nullopt;
    }
};

} // namespace

// Q_OBJECT inside a .cpp file needs the generated .moc included at the end of the file. Qt Test
// runs each private slot as a test, apart from the _data slot, which supplies rows to the slot of
// the same name.
class ReminderEditorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newReminderOpensWithDefaults();
    void existingReminderOpensWithItsRule();
    void saveReportsThenCloses();
    void testFlightSavesClosesThenPreviews();
    void sheetDeletedOnItsCloseAsksForNoFlight();
    void fixedTimesAreReadOnSave_data();
    void fixedTimesAreReadOnSave();
    void unreadableFixedTimesCallNothing();
    void sheetMessageSitsBesideEarlierStoreMessage();
    void unselectingEveryChipShowsStoreWeekdayMessage();
    void intervalModeIgnoresNonsenseTimes();
    void modeSwitchKeepsValues();
    void stepperMovesByFiveWithinRange();
    void typedIntervalIsNotLimitedByStepper();
    void nextMidnightEndIsKeptUntilPickerChanges();
    void buttonsNeedATitle();
    void keysCancelAndSave();
    void deleteRemovesAndCloses();
    void failedWritesKeepSheetOpen();
};

void ReminderEditorTest::newReminderOpensWithDefaults() {
    Sheet sheet(stateWith({}));
    ReminderEditorView& view = *sheet.view;
    QCOMPARE(view.titleField()->text(), QString());
    QCOMPARE(view.modePicker()->currentIndex(), 0);
    QCOMPARE(view.modePicker()->segment(0)->text(), QStringLiteral("每隔一会儿"));
    QCOMPARE(view.modePicker()->segment(1)->text(), QStringLiteral("固定时间"));
    QCOMPARE(view.weekdayChips()->weekdays(), (Weekdays{1, 2, 3, 4, 5, 6, 7}));
    QStringList labels;
    for (WeekdayChip* chip : view.weekdayChips()->chips()) {
        labels.append(chip->text());
        QVERIFY(chip->isSelected());
        QCOMPARE(accessibleValue(chip), QStringLiteral("已选"));
    }
    // Chips are laid out from Monday to Sunday, but weekdays are numbered from Sunday as 1. So
    // chip(2) is Monday, chip(1) is Sunday, and chip(7) is Saturday.
    QCOMPARE(labels.join(QString()), QStringLiteral("一二三四五六日"));
    QCOMPARE(view.weekdayChips()->chip(2)->accessibleName(), QStringLiteral("星期一"));
    QCOMPARE(view.weekdayChips()->chip(1)->accessibleName(), QStringLiteral("星期日"));
    QCOMPARE(view.startPicker()->time(), QTime(9, 0));
    QCOMPARE(view.endPicker()->time(), QTime(18, 0));
    QCOMPARE(view.intervalField()->text(), QStringLiteral("60"));
    QCOMPARE(view.timesField()->text(), QStringLiteral("10:00, 15:00"));
    QVERIFY(view.enabledSwitch()->isChecked());
    // A new reminder has nothing to delete, so there is no button at all and the accessor returns
    // null.
    QVERIFY(view.deleteButton() == nullptr);
    QVERIFY(!view.validationMessage());
    // isVisibleTo() tells whether a widget would show if the view were shown. The view stays
    // hidden here, so isVisible() would be false for both fields.
    QVERIFY(!view.timesField()->isVisibleTo(&view));
    QVERIFY(view.intervalField()->isVisibleTo(&view));
}

void ReminderEditorTest::existingReminderOpensWithItsRule() {
    // 480 is 08:00 and 1230 is 20:30. The interval of 30 is loaded too, although fixed mode hides
    // its field.
    const ReminderRule rule{ReminderMode::fixed, {2, 6}, {480, 1230}, 600, 720, 30};
    Sheet sheet(stateWith({reminderItem(rule, false)}), reminderId);
    ReminderEditorView& view = *sheet.view;
    QCOMPARE(view.titleField()->text(), QStringLiteral("喝口水"));
    QCOMPARE(view.modePicker()->currentIndex(), 1);
    QCOMPARE(view.weekdayChips()->weekdays(), (Weekdays{2, 6}));
    QVERIFY(!view.weekdayChips()->chip(3)->isSelected());
    QCOMPARE(accessibleValue(view.weekdayChips()->chip(3)), QStringLiteral("未选"));
    QCOMPARE(view.timesField()->text(), QStringLiteral("08:00, 20:30"));
    QCOMPARE(view.startPicker()->time(), QTime(10, 0));
    QCOMPARE(view.endPicker()->time(), QTime(12, 0));
    QCOMPARE(view.intervalField()->text(), QStringLiteral("30"));
    QVERIFY(!view.enabledSwitch()->isChecked());
    QVERIFY(view.deleteButton() != nullptr);
    QCOMPARE(view.deleteButton()->text(), QStringLiteral("删除"));
    QVERIFY(!view.intervalField()->isVisibleTo(&view));
    QVERIFY(view.timesField()->isVisibleTo(&view));
}

void ReminderEditorTest::saveReportsThenCloses() {
    Sheet sheet(stateWith({}));
    sheet.view->titleField()->setText(QStringLiteral("  站起来走走  "));
    sheet.view->saveButton()->click();
    // The order matters: the owner may delete the sheet on close, so the id has to be reported
    // before that.
    QCOMPARE(sheet.log.calls, (QStringList{QStringLiteral("saved"), QStringLiteral("close")}));
    const QUuid id = sheet.log.ids.value(0);
    const std::optional<TaskItem> saved = sheet.store().item(id);
    QVERIFY(saved.has_value());
    QCOMPARE(saved->kind, ItemKind::reminder);
    // The times are empty although the hidden field still holds 10:00, 15:00, because interval
    // mode drops them from the rule.
    QCOMPARE(saved->reminder,
             (ReminderRule{ReminderMode::interval, {1, 2, 3, 4, 5, 6, 7}, {}, 540, 1080, 60}));
    QVERIFY(saved->isEnabled);
}

void ReminderEditorTest::testFlightSavesClosesThenPreviews() {
    Sheet sheet(stateWith({reminderItem(Fixtures::everyHour())}), reminderId);
    sheet.view->enabledSwitch()->click();
    sheet.view->previewButton()->click();
    QCOMPARE(sheet.log.calls, (QStringList{QStringLiteral("saved"), QStringLiteral("close"),
                                           QStringLiteral("preview")}));
    // Three calls but two ids, since close carries none.
    QCOMPARE(sheet.log.ids, (QList<QUuid>{reminderId, reminderId}));
    // A test flight saves the edits like an ordinary save, so the switch turned off above has
    // reached the store.
    QVERIFY(!sheet.store().item(reminderId)->isEnabled);
}

// A window may delete its sheet the moment it asks to close; the sheet must not speak after that.
void ReminderEditorTest::sheetDeletedOnItsCloseAsksForNoFlight() {
    Sheet sheet(stateWith({reminderItem(Fixtures::everyHour())}), reminderId);
    // This handler runs after the one that logs the close, so the log still gets its entry. The
    // view is then destroyed in the middle of its own signal, and the code that emitted it may
    // touch no member afterwards.
    QObject::connect(sheet.view.get(), &ReminderEditorView::closeRequested, sheet.view.get(),
                     [&sheet] { sheet.view.reset(); });
    sheet.view->previewButton()->click();
    QVERIFY(!sheet.view);
    QCOMPARE(sheet.log.calls, (QStringList{QStringLiteral("saved"), QStringLiteral("close")}));
    QCOMPARE(sheet.log.ids, QList<QUuid>{reminderId});
}

// Rows with saves set to false leave times empty, and the test does not compare them.
void ReminderEditorTest::fixedTimesAreReadOnSave_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("saves");
    QTest::addColumn<Minutes>("times");
    QTest::newRow("full-width comma")
        << QStringLiteral("10:00，15:00") << true << Minutes{600, 900};
    QTest::newRow("repeats and order")
        << QStringLiteral("10:00, 10:00, 9:30") << true << Minutes{570, 600};
    // +9:05 is 9 * 60 + 5 = 545. Minus zero hours is still zero, so -0:30 gives minute 30, which
    // sorts first.
    QTest::newRow("signed") << QStringLiteral("+9:05, -0:30") << true << Minutes{30, 545};
    QTest::newRow("trailing comma") << QStringLiteral("10:00,") << false << Minutes{};
    // The full-width form is accepted for the comma but not for the colon.
    QTest::newRow("full-width colon") << QStringLiteral("10：00") << false << Minutes{};
    // Empty text counts as unreadable, not as a list with no times.
    QTest::newRow("empty") << QString() << false << Minutes{};
}

void ReminderEditorTest::fixedTimesAreReadOnSave() {
    QFETCH(QString, text);
    QFETCH(bool, saves);
    QFETCH(Minutes, times);
    Sheet sheet(stateWith({}));
    ReminderEditorView& view = *sheet.view;
    view.titleField()->setText(QStringLiteral("吃药"));
    // Fixed mode must be chosen before the save, or the text would be ignored and every row would
    // save.
    view.modePicker()->segment(1)->click();
    view.timesField()->setText(text);
    view.saveButton()->click();
    // The view refuses before anything is stored: no signal goes out and no item appears.
    if (!saves) {
        QVERIFY(sheet.log.calls.isEmpty());
        QCOMPARE(view.validationMessage(), QStringLiteral("时间请写成 10:00，多项用逗号隔开。"));
        QVERIFY(sheet.store().state().items.isEmpty());
        return;
    }
    QCOMPARE(sheet.log.calls, (QStringList{QStringLiteral("saved"), QStringLiteral("close")}));
    // Every field goes into the rule whatever the mode.
    QCOMPARE(sheet.savedRule(sheet.log.ids.value(0)),
             (ReminderRule{ReminderMode::fixed, {1, 2, 3, 4, 5, 6, 7}, times, 540, 1080, 60}));
}

void ReminderEditorTest::unreadableFixedTimesCallNothing() {
    Sheet sheet(stateWith({reminderItem(Fixtures::everyHour())}), reminderId);
    // The raw bytes are kept so that a changed file is noticed even if the items in memory look
    // the same.
    const QByteArray before = [&] {
        QFile file(sheet.store().filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    sheet.view->modePicker()->segment(1)->click();
    // Spaces around the colon make a time unreadable, while a space after a comma is accepted.
    sheet.view->timesField()->setText(QStringLiteral("10 : 00"));
    sheet.view->previewButton()->click();
    QVERIFY(sheet.log.calls.isEmpty());
    QVERIFY(sheet.view->validationMessage().has_value());
    // The refusal belongs to the view alone, so the store has no error to report.
    QVERIFY(!sheet.store().errorMessage());
    QFile file(sheet.store().filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);

    // A later good save clears the sheet's message.
    sheet.view->timesField()->setText(QStringLiteral("10:00"));
    sheet.view->saveButton()->click();
    QVERIFY(!sheet.view->validationMessage());
    QCOMPARE(sheet.log.calls, (QStringList{QStringLiteral("saved"), QStringLiteral("close")}));
}

void ReminderEditorTest::sheetMessageSitsBesideEarlierStoreMessage() {
    Sheet sheet(stateWith({}));
    ReminderEditorView& view = *sheet.view;
    view.titleField()->setText(QStringLiteral("吃药"));
    // 0 is a readable number, so it passes the view and is refused by the store, whose lowest
    // interval is 1. That is why only the store has a message.
    typeInto(view.intervalField(), QStringLiteral("0"));
    view.saveButton()->click();
    const QString storeMessage = QStringLiteral("提醒间隔需要在 1 分钟至 24 小时之间。");
    QCOMPARE(sheet.store().errorMessage(), std::optional<QString>(storeMessage));
    QVERIFY(!view.validationMessage());

    // This save stops in the view and never reaches the store, so the store's earlier message is
    // neither cleared nor replaced and both messages stand together.
    view.modePicker()->segment(1)->click();
    view.timesField()->setText(QStringLiteral("nope"));
    view.saveButton()->click();
    QVERIFY(view.validationMessage().has_value());
    QCOMPARE(sheet.store().errorMessage(), std::optional<QString>(storeMessage));
    QVERIFY(sheet.log.calls.isEmpty());
}

void ReminderEditorTest::unselectingEveryChipShowsStoreWeekdayMessage() {
    Sheet sheet(stateWith({}));
    ReminderEditorView& view = *sheet.view;
    view.titleField()->setText(QStringLiteral("散步"));
    // All seven chips start selected, so one click on each leaves none.
    for (WeekdayChip* chip : view.weekdayChips()->chips())
        chip->click();
    QCOMPARE(view.weekdayChips()->weekdays(), Weekdays{});
    QCOMPARE(accessibleValue(view.weekdayChips()->chip(7)), QStringLiteral("未选"));
    view.saveButton()->click();
    view.previewButton()->click();
    QVERIFY(sheet.log.calls.isEmpty());
    const QString message = QStringLiteral("请选择提醒的星期。");
    QCOMPARE(sheet.store().errorMessage(), std::optional<QString>(message));
    // The sheet's own StoreError child has to show the store's message; the test passes nothing to
    // it.
    QCOMPARE(view.findChild<StoreError*>()->message(), message);

    // Choosing Saturday again lets the save through.
    view.weekdayChips()->chip(7)->click();
    view.saveButton()->click();
    QCOMPARE(sheet.savedRule(sheet.log.ids.value(0))->weekdays, Weekdays{7});
}

void ReminderEditorTest::intervalModeIgnoresNonsenseTimes() {
    Sheet sheet(stateWith({}));
    sheet.view->titleField()->setText(QStringLiteral("伸懒腰"));
    sheet.view->modePicker()->segment(1)->click();
    sheet.view->timesField()->setText(QStringLiteral("99:99,,x"));
    // Going back to interval mode before saving is what makes this text harmless; in fixed mode it
    // would stop the save.
    sheet.view->modePicker()->segment(0)->click();
    sheet.view->saveButton()->click();
    QCOMPARE(sheet.log.calls, (QStringList{QStringLiteral("saved"), QStringLiteral("close")}));
    QCOMPARE(sheet.savedRule(sheet.log.ids.value(0))->times, Minutes{});
}

void ReminderEditorTest::modeSwitchKeepsValues() {
    Sheet sheet(stateWith({}));
    ReminderEditorView& view = *sheet.view;
    view.startPicker()->setTime(QTime(8, 15));
    view.modePicker()->segment(1)->click();
    view.timesField()->setText(QStringLiteral("07:30"));
    // Switching modes only hides fields, so a trip to interval mode and back must not reset the
    // typed time to the default.
    view.modePicker()->segment(0)->click();
    view.modePicker()->segment(1)->click();
    QCOMPARE(view.timesField()->text(), QStringLiteral("07:30"));
    QCOMPARE(view.startPicker()->time(), QTime(8, 15));
    // 8 * 60 + 15 = 495.
    QCOMPARE(view.draft().startMinute, 495);
    QCOMPARE(view.draft().mode, ReminderMode::fixed);
}

void ReminderEditorTest::stepperMovesByFiveWithinRange() {
    Sheet sheet(stateWith({}));
    ReminderEditorView& view = *sheet.view;
    FlightStepper* stepper = view.intervalStepper();
    stepper->stepUp();
    QCOMPARE(view.draft().interval, 65);
    QCOMPARE(view.intervalField()->text(), QStringLiteral("65"));

    // The draft follows the typing at once; neither Return nor a loss of focus is needed.
    typeInto(view.intervalField(), QStringLiteral("3"));
    QCOMPARE(view.draft().interval, 3);
    // 3 - 5 would be -2, so the step stops at the lower limit 1. The next step up gives 1 + 5 = 6,
    // because steps are relative and do not snap to multiples of five.
    stepper->stepDown();
    QCOMPARE(view.draft().interval, 1);
    QVERIFY(!stepper->canStepDown());
    stepper->stepUp();
    QCOMPARE(view.draft().interval, 6);

    typeInto(view.intervalField(), QStringLiteral("1438"));
    // 1438 + 5 would be 1443, so the step stops at 1440, and the step down then counts from there
    // to 1435.
    stepper->stepUp();
    QCOMPARE(view.draft().interval, 1440);
    QVERIFY(!stepper->canStepUp());
    stepper->stepDown();
    QCOMPARE(view.draft().interval, 1435);
}

void ReminderEditorTest::typedIntervalIsNotLimitedByStepper() {
    Sheet sheet(stateWith({}));
    ReminderEditorView& view = *sheet.view;
    view.titleField()->setText(QStringLiteral("喝水"));
    // Only the stepper limits the value. A typed number goes into the draft as it is, and the
    // range is checked by the store on save.
    typeInto(view.intervalField(), QStringLiteral("5000"));
    QCOMPARE(view.draft().interval, 5000);
    // Text that is no number leaves the last number in place.
    typeInto(view.intervalField(), QStringLiteral("abc"));
    QCOMPARE(view.draft().interval, 5000);
    // The save uses the kept 5000, not the text on screen, and the store refuses it because it is
    // above 1440.
    view.saveButton()->click();
    QVERIFY(sheet.log.calls.isEmpty());
    QCOMPARE(sheet.store().errorMessage(),
             std::optional<QString>(QStringLiteral("提醒间隔需要在 1 分钟至 24 小时之间。")));
}

void ReminderEditorTest::nextMidnightEndIsKeptUntilPickerChanges() {
    // 1320 is 22:00 and 1440 is the midnight that ends the day. QTime has no 24:00, so the picker
    // shows 00:00 and the label tells this end apart from minute 0.
    const ReminderRule rule{ReminderMode::interval, {1, 7}, {}, 1320, 1440, 30};
    Sheet sheet(stateWith({reminderItem(rule)}), reminderId);
    ReminderEditorView& view = *sheet.view;
    QCOMPARE(view.endPicker()->time(), QTime(0, 0));
    QVERIFY(view.nextMidnightLabel()->isVisibleTo(&view));
    // An untouched picker must not write its 00:00 back as 0, or the end would fall before the
    // start.
    view.saveButton()->click();
    QCOMPARE(sheet.savedRule(reminderId), rule);

    Sheet again(stateWith({reminderItem(rule)}), reminderId);
    // Changing the picker gives up the kept 1440: the label goes away and 23:30 is saved as 23 *
    // 60 + 30 = 1410.
    again.view->endPicker()->setTime(QTime(23, 30));
    QVERIFY(!again.view->nextMidnightLabel()->isVisibleTo(again.view.get()));
    again.view->saveButton()->click();
    QCOMPARE(again.savedRule(reminderId)->endMinute, 1410);
}

void ReminderEditorTest::buttonsNeedATitle() {
    Sheet sheet(stateWith({}));
    ReminderEditorView& view = *sheet.view;
    QVERIFY(!view.saveButton()->isEnabled());
    QVERIFY(!view.previewButton()->isEnabled());
    QVERIFY(view.cancelButton()->isEnabled());
    // A title made only of white space counts as empty.
    view.titleField()->setText(QStringLiteral(" \n\t"));
    QVERIFY(!view.saveButton()->isEnabled());
    view.titleField()->setText(QStringLiteral("a"));
    QVERIFY(view.saveButton()->isEnabled());
    QVERIFY(view.previewButton()->isEnabled());
}

void ReminderEditorTest::keysCancelAndSave() {
    Sheet sheet(stateWith({}));
    ReminderEditorView& view = *sheet.view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.activateWindow();
    // Qt triggers shortcuts only in an active window, so this test shows the sheet and waits. The
    // others work on the widgets directly and never show it.
    QVERIFY(QTest::qWaitForWindowActive(&view));

    // Ctrl+Return does nothing while there is no title.
    QTest::keyClick(view.titleField()->editor(), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(sheet.log.calls.isEmpty());
    view.titleField()->setText(QStringLiteral("喝水"));
    QTest::keyClick(view.titleField()->editor(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(sheet.log.calls, (QStringList{QStringLiteral("saved"), QStringLiteral("close")}));
    // Ctrl+Return must save without also putting a line break into the title.
    QCOMPARE(view.titleField()->text(), QStringLiteral("喝水"));

    sheet.log.calls.clear();
    // The sheet is still usable because closeRequested only asks and the owner decides. Escape
    // works from another field too, and closes without saving again.
    QTest::keyClick(view.intervalField(), Qt::Key_Escape);
    QCOMPARE(sheet.log.calls, QStringList{QStringLiteral("close")});
}

void ReminderEditorTest::deleteRemovesAndCloses() {
    Sheet sheet(stateWith({reminderItem(Fixtures::everyHour())}), reminderId);
    sheet.view->deleteButton()->click();
    // A deletion asks to close but reports no save, as there is no longer an item to name.
    QCOMPARE(sheet.log.calls, QStringList{QStringLiteral("close")});
    QVERIFY(!sheet.store().item(reminderId));
}

void ReminderEditorTest::failedWritesKeepSheetOpen() {
    Sheet sheet(stateWith({reminderItem(Fixtures::everyHour())}), reminderId, true);
    ReminderEditorView& view = *sheet.view;
    view.titleField()->setText(QStringLiteral("喝口水吧"));
    // Both buttons save first, so the failed write stops each of them before any signal, and the
    // test flight asks for no preview.
    view.previewButton()->click();
    view.saveButton()->click();
    QVERIFY(sheet.log.calls.isEmpty());
    QVERIFY(sheet.store().errorMessage().has_value());
    QCOMPARE(view.findChild<StoreError*>()->message(), *sheet.store().errorMessage());
    // The typed title stays in the sheet, so the user can try again without losing it.
    QCOMPARE(view.titleField()->text(), QStringLiteral("喝口水吧"));

    view.deleteButton()->click();
    QVERIFY(sheet.log.calls.isEmpty());
    // A failed delete must leave the item in the store's memory as well, or the store would no
    // longer match what is on disk.
    QVERIFY(sheet.store().item(reminderId).has_value());
}

// The widgets need a QApplication, which QTEST_MAIN creates when Qt Widgets is in use.
QTEST_MAIN(ReminderEditorTest)
#include "tst_remindereditor.moc"
