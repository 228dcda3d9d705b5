#include "AppViews/DueView.h"
#include "GlassTheme/FlightButton.h"
#include "GlassTheme/FlightSheet.h"
#include "GlassTheme/StoreError.h"
#include "SheetFixtures.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace SheetFixtures;

namespace {

const QSize windowSize(500, 290);

struct DueSky {
    TaskItem due = Fixtures::todo(QStringLiteral("给妈妈打电话"), startOfTests() - 60);
    AppState state = stateWith(3, {due});
};

} // namespace

class DueViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTheDueTodo();
    void titleFollowsTheStore();
    void snoozeEntriesRemindLater_data();
    void snoozeEntriesRemindLater();
    void escapePutsItAwayAndCtrlReturnCompletes_data();
    void escapePutsItAwayAndCtrlReturnCompletes();
    void failedCompletionKeepsTheSheetOpen();
    void longTextScrollsAndTheButtonsStay();
};

void DueViewTest::showsTheDueTodo() {
    DueSky sky;
    StoreHarness harness(sky.state);
    DueView view(*harness.store, sky.due.id, harness.closer(), harness.clock);
    QVERIFY(host(view, windowSize));
    QCOMPARE(view.sheet()->title(), QStringLiteral("到时间了"));
    QVERIFY(!view.sheet()->isSubtitleShown());
    QCOMPARE(view.sheet()->symbol(), QStringLiteral("bell.badge"));
    QCOMPARE(view.text(), QStringLiteral("给妈妈打电话"));
    QVERIFY(view.textLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
    QCOMPARE(view.dismissButton()->text(), QStringLiteral("收起"));
    QCOMPARE(view.snoozeButton()->text(), QStringLiteral("稍后提醒"));
    QCOMPARE(view.snoozeButton()->width(), 114);
    QCOMPARE(view.completeButton()->text(), QStringLiteral("完成"));
    QCOMPARE(view.completeButton()->look(), FlightButton::Look::prominent);
    QStringList entries;
    for (const QAction* action : view.snoozeMenu()->actions()) {
        entries << action->text();
    }
    QCOMPARE(entries, QStringList({QStringLiteral("10 分钟后"), QStringLiteral("30 分钟后"),
                                   QStringLiteral("1 小时后")}));
    QVERIFY(!view.storeError()->isVisible());
}

void DueViewTest::titleFollowsTheStore() {
    DueSky sky;
    StoreHarness harness(sky.state);
    DueView view(*harness.store, sky.due.id, harness.closer(), harness.clock);
    QVERIFY(host(view, windowSize));
    harness.store->saveTodo(sky.state.slots.last().id, QStringLiteral("给妈妈打电话，说周末回家"),
                            sky.due.dueAt);
    QCOMPARE(view.text(), QStringLiteral("给妈妈打电话，说周末回家"));
    harness.store->deleteItem(sky.due.id);
    QCOMPARE(view.text(), QStringLiteral("待办已更新"));
    QCOMPARE(harness.closes, 0);
}

void DueViewTest::snoozeEntriesRemindLater_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("minutes");
    QTest::newRow("10 分钟后") << 0 << 10;
    QTest::newRow("30 分钟后") << 1 << 30;
    QTest::newRow("1 小时后") << 2 << 60;
}

void DueViewTest::snoozeEntriesRemindLater() {
    QFETCH(int, entry);
    QFETCH(int, minutes);
    DueSky sky;
    StoreHarness harness(sky.state);
    DueView view(*harness.store, sky.due.id, harness.closer(), harness.clock);
    QVERIFY(host(view, windowSize));
    harness.clock.advance(90); // the time is taken when the entry is chosen
    view.snoozeMenu()->actions().at(entry)->trigger();

    QCOMPARE(harness.closes, 1);
    const TaskItem after = *harness.store->item(sky.due.id);
    QCOMPARE(after.snoozedUntil, std::optional<Date>(harness.clock.now() + minutes * 60.0));
    QVERIFY(after.isOpen());
}

void DueViewTest::escapePutsItAwayAndCtrlReturnCompletes_data() {
    QTest::addColumn<bool>("escape");
    QTest::addColumn<bool>("click");
    QTest::newRow("Escape") << true << false;
    QTest::newRow("收起") << true << true;
    QTest::newRow("Ctrl+Return") << false << false;
    QTest::newRow("完成") << false << true;
}

void DueViewTest::escapePutsItAwayAndCtrlReturnCompletes() {
    QFETCH(bool, escape);
    QFETCH(bool, click);
    DueSky sky;
    StoreHarness harness(sky.state);
    DueView view(*harness.store, sky.due.id, harness.closer(), harness.clock);
    QVERIFY(host(view, windowSize));
    if (click) {
        QTest::mouseClick(escape ? view.dismissButton() : view.completeButton(), Qt::LeftButton);
    } else if (escape) {
        QTest::keyClick(&view, Qt::Key_Escape);
    } else {
        QTest::keyClick(&view, Qt::Key_Return, Qt::ControlModifier);
    }

    QCOMPARE(harness.closes, 1);
    const TaskItem after = *harness.store->item(sky.due.id);
    if (escape) {
        QCOMPARE(after.acknowledgedDueAt, sky.due.dueAt);
        QVERIFY(after.isOpen());
    } else {
        QCOMPARE(after.completedAt, std::optional<Date>(harness.clock.now()));
    }
}

void DueViewTest::failedCompletionKeepsTheSheetOpen() {
    DueSky sky;
    auto harness = StoreHarness::failing(sky.state);
    DueView view(*harness->store, sky.due.id, harness->closer(), harness->clock);
    QVERIFY(host(view, windowSize));
    QTest::mouseClick(view.completeButton(), Qt::LeftButton);
    QCOMPARE(harness->closes, 0);
    QVERIFY(harness->store->item(sky.due.id)->isOpen());
    QVERIFY(view.storeError()->isVisible());
    QCOMPARE(view.storeError()->message(), *harness->store->errorMessage());
    QCOMPARE(view.text(), QStringLiteral("给妈妈打电话"));
}

void DueViewTest::longTextScrollsAndTheButtonsStay() {
    DueSky sky;
    TaskItem wordy =
        Fixtures::todo(QStringLiteral("整理下个季度的预算，").repeated(12), startOfTests() - 60);
    StoreHarness shortHarness(sky.state);
    StoreHarness longHarness(stateWith(1, {wordy}));
    DueView shortView(*shortHarness.store, sky.due.id, shortHarness.closer(), shortHarness.clock);
    DueView longView(*longHarness.store, wordy.id, longHarness.closer(), longHarness.clock);
    QVERIFY(host(shortView, windowSize));
    QVERIFY(host(longView, windowSize));

    QCOMPARE(longView.textArea()->height(), DueView::maximumTextHeight);
    QVERIFY(longView.textLabel()->height() > DueView::maximumTextHeight);
    QVERIFY(longView.textArea()->verticalScrollBar()->maximum() > 0);
    QCOMPARE(longView.completeButton()->geometry(), shortView.completeButton()->geometry());
    QCOMPARE(longView.dismissButton()->geometry(), shortView.dismissButton()->geometry());
    QVERIFY(longView.completeButton()->geometry().bottom() < windowSize.height());
}

QTEST_MAIN(DueViewTest)
#include "tst_dueview.moc"
