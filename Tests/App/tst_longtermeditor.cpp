/*
 * Drives the sheet that creates, renames, deletes or completes a long-term task, by typing into
 * it, clicking its buttons and pressing its keys. Each test prepares a state, wraps it in a
 * StoreHarness, opens the view with or without a task id and has the harness count the closes the
 * view asks for. The result is then read from that count and from the store. A change the store
 * takes closes the sheet; a refused one leaves it open with the store's error on it.
 */
#include "AppViews/LongTermEditorView.h"
#include "AppViews/StoreError.h"
#include "GlassTheme/FlightButton.h"
#include "GlassTheme/FlightSheet.h"
#include "GlassTheme/WritingField.h"
#include "SheetFixtures.h"

#include <QPlainTextEdit>
#include <QTest>

using namespace SheetFixtures;

namespace {
const QSize windowSize(490, 370);
} // namespace

class LongTermEditorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newTaskShowsOnlyCancelAndSave();
    void savingANewTaskAddsAnAirshipAndCloses();
    void refusalsKeepTheSheetOpen_data();
    void refusalsKeepTheSheetOpen();
    void editingRenamesTheTask();
    void deleteAndCompleteCloseWhenTheStoreTookThem_data();
    void deleteAndCompleteCloseWhenTheStoreTookThem();
    void keysCancelAndSave();
};

void LongTermEditorTest::newTaskShowsOnlyCancelAndSave() {
    StoreHarness harness(stateWith(3));
    // No task id means a new task. Delete and complete are then absent, not merely hidden, so
    // their getters return null.
    LongTermEditorView view(*harness.store, std::nullopt, QString());
    harness.countCloses(view);
    QVERIFY(host(view, windowSize));
    QCOMPARE(view.sheet()->title(), QStringLiteral("长期任务"));
    QCOMPARE(view.sheet()->subtitle(), QStringLiteral("留给值得坚持的事"));
    QCOMPARE(view.sheet()->symbol(), QStringLiteral("flag"));
    QCOMPARE(view.titleField()->placeholder(), QStringLiteral("一直想做的事"));
    QCOMPARE(view.title(), QString());
    QVERIFY(view.deleteButton() == nullptr);
    QVERIFY(view.completeButton() == nullptr);
    QCOMPARE(view.cancelButton()->text(), QStringLiteral("取消"));
    QCOMPARE(view.saveButton()->text(), QStringLiteral("保存"));
    QVERIFY(!view.saveButton()->isEnabled());
    // Spaces and a line break do not make a title, so saving stays disabled until visible text is
    // added.
    commitText(view.titleField()->editor(), QStringLiteral(" \n "));
    QVERIFY(!view.saveButton()->isEnabled());
    commitText(view.titleField()->editor(), QStringLiteral("学日语"));
    QVERIFY(view.saveButton()->isEnabled());
}

void LongTermEditorTest::savingANewTaskAddsAnAirshipAndCloses() {
    // 59 residents leave one free place below the limit of 60, so this save is the last that fits:
    // the count goes from 59 to 60.
    StoreHarness harness(stateWith(59));
    LongTermEditorView view(*harness.store, std::nullopt, QString());
    harness.countCloses(view);
    QVERIFY(host(view, windowSize));
    commitText(view.titleField()->editor(), QStringLiteral(" 每天读书半小时 "));
    QTest::mouseClick(view.saveButton(), Qt::LeftButton);
    QCOMPARE(harness.closes, 1);
    QCOMPARE(harness.store->residentCount(), 60);
    const QList<TaskItem> items = harness.store->state().items;
    // The residents from stateWith are not items, so the new task is the sole entry in the list.
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().kind, ItemKind::longTerm);
    // The title was typed with a space at both ends and is stored without them.
    QCOMPARE(items.first().title, QStringLiteral("每天读书半小时"));
}

void LongTermEditorTest::refusalsKeepTheSheetOpen_data() {
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("message");
    QTest::newRow("60 already fly")
        << "full" << QStringLiteral("已达到 60 个飞行物，请先腾出一个位置。");
    QTest::newRow("task ended meanwhile") << "ended" << QStringLiteral("这项长期任务已经结束。");
    // An empty message means the wording is not checked, just that the store has some error to
    // show.
    QTest::newRow("save fails") << "failing" << QString();
}

void LongTermEditorTest::refusalsKeepTheSheetOpen() {
    QFETCH(QString, situation);
    QFETCH(QString, message);
    const TaskItem task = longTerm(QStringLiteral("练琴"));
    // A full sky matters when adding, so that row has no task and opens a new one. The other two
    // rows rename an existing task.
    const AppState state = situation == "full" ? stateWith(60) : stateWith(2, {task});
    // Both harnesses are made for each row and one is picked. failing owns its harness, so it has
    // to live as long as the reference taken from it.
    auto failing = StoreHarness::failing(state);
    StoreHarness normal(state);
    StoreHarness& harness = situation == "failing" ? *failing : normal;
    const std::optional<QUuid> id =
        situation == "full" ? std::nullopt : std::optional<QUuid>(task.id);
    LongTermEditorView view(*harness.store, id, id ? task.title : QString());
    harness.countCloses(view);
    QVERIFY(host(view, windowSize));
    // The task ends after the view has opened on its id, so the view saves to a task that was
    // still running when it was shown.
    if (situation == "ended") {
        harness.store->completeItem(task.id);
    }
    commitText(view.titleField()->editor(), QStringLiteral("每周游泳"));
    // Taken after completeItem, so the comparison below covers the save alone.
    const AppState before = harness.store->state();
    QTest::mouseClick(view.saveButton(), Qt::LeftButton);

    QCOMPARE(harness.closes, 0);
    QCOMPARE(harness.store->state(), before);
    QVERIFY(harness.store->errorMessage().has_value());
    if (!message.isEmpty()) {
        QCOMPARE(*harness.store->errorMessage(), message);
    }
    QVERIFY(view.storeError()->isVisible());
    QCOMPARE(view.storeError()->message(), *harness.store->errorMessage());
    // Typing adds to a title already in the field, such as 练琴, so just the end is compared. A
    // refused save must not lose what was typed.
    QVERIFY(view.title().endsWith(QStringLiteral("每周游泳")));
}

void LongTermEditorTest::editingRenamesTheTask() {
    const TaskItem task = longTerm(QStringLiteral("练琴"));
    StoreHarness harness(stateWith(2, {task}));
    LongTermEditorView view(*harness.store, task.id, task.title);
    harness.countCloses(view);
    QVERIFY(host(view, windowSize));
    QCOMPARE(view.title(), QStringLiteral("练琴"));
    QVERIFY(view.saveButton()->isEnabled());
    QCOMPARE(view.deleteButton()->text(), QStringLiteral("删除"));
    QVERIFY(view.deleteButton()->isDestructive());
    QCOMPARE(view.completeButton()->text(), QStringLiteral("完成"));

    // setText replaces the whole title, unlike the typing in refusalsKeepTheSheetOpen, so the
    // stored title can be compared in full.
    view.titleField()->setText(QStringLiteral("每天练琴二十分钟"));
    QTest::mouseClick(view.saveButton(), Qt::LeftButton);
    QCOMPARE(harness.closes, 1);
    QCOMPARE(harness.store->item(task.id)->title, QStringLiteral("每天练琴二十分钟"));
    // Still one item: saving changed the task with this id and added no second one.
    QCOMPARE(harness.store->state().items.size(), 1);
}

void LongTermEditorTest::deleteAndCompleteCloseWhenTheStoreTookThem_data() {
    QTest::addColumn<bool>("complete");
    QTest::addColumn<bool>("saves");
    QTest::newRow("删除") << false << true;
    QTest::newRow("完成") << true << true;
    QTest::newRow("删除, save fails") << false << false;
    QTest::newRow("完成, save fails") << true << false;
}

void LongTermEditorTest::deleteAndCompleteCloseWhenTheStoreTookThem() {
    QFETCH(bool, complete);
    QFETCH(bool, saves);
    const TaskItem task = longTerm(QStringLiteral("练琴"));
    const AppState state = stateWith(2, {task});
    auto failing = StoreHarness::failing(state);
    StoreHarness normal(state);
    StoreHarness& harness = saves ? normal : *failing;
    LongTermEditorView view(*harness.store, task.id, task.title);
    harness.countCloses(view);
    QVERIFY(host(view, windowSize));
    QTest::mouseClick(complete ? view.completeButton() : view.deleteButton(), Qt::LeftButton);

    // A close and a visible error exclude each other: each row expects one of them and not the
    // other.
    QCOMPARE(harness.closes, saves ? 1 : 0);
    QCOMPARE(view.storeError()->isVisible(), !saves);
    const std::optional<TaskItem> after = harness.store->item(task.id);
    if (!saves) {
        // After a failed save the task in memory equals the original, with no completion time left
        // on it.
        QCOMPARE(after, std::optional<TaskItem>(task));
    } else if (complete) {
        // Completing keeps the task with a completion time, while deleting removes it. A completed
        // task no longer takes a place, so the two residents from stateWith(2) are what is
        // counted.
        QVERIFY(after && after->completedAt.has_value());
        QCOMPARE(harness.store->residentCount(), 2);
    } else {
        QVERIFY(!after);
    }
}

void LongTermEditorTest::keysCancelAndSave() {
    StoreHarness harness(stateWith(1));
    LongTermEditorView view(*harness.store, std::nullopt, QString());
    harness.countCloses(view);
    QVERIFY(host(view, windowSize));
    // Ctrl+Return obeys the same rule as the save button: with an empty title it neither saves nor
    // closes.
    QTest::keyClick(view.titleField()->editor(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(harness.closes, 0);
    QVERIFY(harness.store->state().items.isEmpty());

    commitText(view.titleField()->editor(), QStringLiteral("学画画"));
    QTest::keyClick(view.titleField()->editor(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(harness.closes, 1);
    QCOMPARE(harness.store->state().items.size(), 1);
    QCOMPARE(view.title(), QStringLiteral("学画画"));

    // The harness counts closes without destroying the view, so one view can take several closing
    // keys in a row. Escape brings the count from 1 to 2 and saves nothing.
    QTest::keyClick(view.titleField()->editor(), Qt::Key_Escape);
    QCOMPARE(harness.closes, 2);
    // Ctrl+W reaches the header's close even while the cursor is in the title.
    QTest::keyClick(view.titleField()->editor(), Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(harness.closes, 3);
    // Neither closing key clears the title or adds an item; the one item is from Ctrl+Return.
    QCOMPARE(view.title(), QStringLiteral("学画画"));
    QCOMPARE(harness.store->state().items.size(), 1);
}

QTEST_MAIN(LongTermEditorTest)
#include "tst_longtermeditor.moc"
