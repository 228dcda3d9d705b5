/*
 * Exercises the sheet for a to-do whose deadline has passed, against a real store and a clock the
 * tests move by hand. A typical test builds a state, wraps it in a StoreHarness, counts the view's
 * close requests, hosts the view in a 500 × 290 window, acts on it and then reads the result back
 * from the store. The harness is declared before the view, so the view is destroyed first. The
 * later tests check the layout: where the text area ends, when it scrolls and how much of a very
 * long title it holds.
 */
#include "AppViews/DueView.h"
#include "AppViews/StoreError.h"
#include "GlassTheme/FlightButton.h"
#include "GlassTheme/FlightSheet.h"
#include "HugeTitles.h"
#include "SheetFixtures.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace SheetFixtures;

namespace {

// The layout tests derive their positions from this size, and the buttons have to fit into its 290
// points even under the tallest text area.
const QSize windowSize(500, 290);

struct DueSky {
    // Members are initialised in the order they are declared: the state is built from this item,
    // so the item has to stay first.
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
    void buttonsSitRightUnderTheText_data();
    void buttonsSitRightUnderTheText();
    void aHugeTitleShowsItsBeginning_data();
    void aHugeTitleShowsItsBeginning();
};

void DueViewTest::showsTheDueTodo() {
    DueSky sky;
    StoreHarness harness(sky.state);
    DueView view(*harness.store, sky.due.id, harness.clock);
    harness.countCloses(view);
    QVERIFY(host(view, windowSize));
    QCOMPARE(view.sheet()->title(), QStringLiteral("到时间了"));
    QVERIFY(!view.sheet()->isSubtitleShown());
    QCOMPARE(view.sheet()->symbol(), QStringLiteral("bell.badge"));
    QCOMPARE(view.text(), QStringLiteral("给妈妈打电话"));
    // The flags are a bit set: the test asks for mouse selection and leaves room for others.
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
    DueView view(*harness.store, sky.due.id, harness.clock);
    harness.countCloses(view);
    QVERIFY(host(view, windowSize));
    // The edit goes in through the slot that carries the to-do, while the view was opened with the
    // item's id. It must pick up the new title without being reopened.
    harness.store->saveTodo(sky.state.slots.last().id, QStringLiteral("给妈妈打电话，说周末回家"),
                            sky.due.dueAt);
    QCOMPARE(view.text(), QStringLiteral("给妈妈打电话，说周末回家"));
    harness.store->deleteItem(sky.due.id);
    // After the deletion there is no title left to show. The sheet puts a notice in its place and
    // stays open, hence no close is counted.
    QCOMPARE(view.text(), QStringLiteral("待办已更新"));
    QCOMPARE(harness.closes, 0);
}

void DueViewTest::snoozeEntriesRemindLater_data() {
    // The entry is an index into the menu's actions, so the rows depend on the order that
    // showsTheDueTodo() checks.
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
    DueView view(*harness.store, sky.due.id, harness.clock);
    harness.countCloses(view);
    QVERIFY(host(view, windowSize));
    harness.clock.advance(90); // the time is taken when the entry is chosen
    // Triggering the action directly avoids opening a popup menu.
    view.snoozeMenu()->actions().at(entry)->trigger();

    QCOMPARE(harness.closes, 1);
    const TaskItem after = *harness.store->item(sky.due.id);
    // The last entry, for example, gives the advanced time plus 60 * 60 = 3600 seconds. Had the
    // view kept the time at which it was opened, the result would be 90 seconds too early.
    QCOMPARE(after.snoozedUntil, std::optional<Date>(harness.clock.now() + minutes * 60.0));
    QVERIFY(after.isOpen());
}

void DueViewTest::escapePutsItAwayAndCtrlReturnCompletes_data() {
    // The first column picks the outcome, put away or completed, and the second the way there,
    // button or key. The four rows are the four combinations.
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
    DueView view(*harness.store, sky.due.id, harness.clock);
    harness.countCloses(view);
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
        // What is recorded is the deadline that was put away, not the moment of doing so, and the
        // to-do stays open.
        QCOMPARE(after.acknowledgedDueAt, sky.due.dueAt);
        QVERIFY(after.isOpen());
    } else {
        // The clock is not advanced in this test, so the completion time can be compared exactly.
        QCOMPARE(after.completedAt, std::optional<Date>(harness.clock.now()));
    }
}

void DueViewTest::failedCompletionKeepsTheSheetOpen() {
    DueSky sky;
    auto harness = StoreHarness::failing(sky.state);
    DueView view(*harness->store, sky.due.id, harness->clock);
    harness->countCloses(view);
    QVERIFY(host(view, windowSize));
    QTest::mouseClick(view.completeButton(), Qt::LeftButton);
    // A completion that could not be saved must leave things as they were: the sheet open, the
    // to-do open and the title in place, with the store's own message shown as the reason.
    QCOMPARE(harness->closes, 0);
    QVERIFY(harness->store->item(sky.due.id)->isOpen());
    QVERIFY(view.storeError()->isVisible());
    QCOMPARE(view.storeError()->message(), *harness->store->errorMessage());
    QCOMPARE(view.text(), QStringLiteral("给妈妈打电话"));
}

void DueViewTest::longTextScrollsAndTheButtonsStay() {
    // Ten characters repeated twelve times make 120, well beyond what fits into the 90-point area.
    TaskItem wordy =
        Fixtures::todo(QStringLiteral("整理下个季度的预算，").repeated(12), startOfTests() - 60);
    StoreHarness longHarness(stateWith(1, {wordy}));
    DueView longView(*longHarness.store, wordy.id, longHarness.clock);
    longHarness.countCloses(longView);
    QVERIFY(host(longView, windowSize));

    QCOMPARE(longView.textArea()->height(), 90);
    QVERIFY(longView.textLabel()->height() > 90);
    QScrollBar* bar = longView.textArea()->verticalScrollBar();
    QVERIFY(bar->isVisible());
    QVERIFY(bar->maximum() > 0);
    // Right under the 90-point area, and they stay there while the text scrolls.
    const QRect complete = longView.completeButton()->geometry();
    const QRect dismiss = longView.dismissButton()->geometry();
    // Inset 24, header 48, gap 18, text area 90 and gap 18 put the buttons at y = 198.
    QCOMPARE(longView.dismissButton()->mapTo(&longView, QPoint(0, 0)).y(), 24 + 48 + 18 + 90 + 18);
    bar->setValue(bar->maximum());
    QCOMPARE(longView.completeButton()->geometry(), complete);
    QCOMPARE(longView.dismissButton()->geometry(), dismiss);
    // A point one button height below the button's top is its lower edge, which has to lie inside
    // the window.
    QVERIFY(longView.completeButton()->mapTo(&longView, QPoint(0, complete.height())).y() <
            windowSize.height());
}

void DueViewTest::buttonsSitRightUnderTheText_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("lines");
    QTest::newRow("one line") << QStringLiteral("给妈妈打电话") << 1;
    QTest::newRow("two lines") << QStringLiteral("整理下个季度的预算，").repeated(3) << 2;
}

// The content sits at the top of the sheet: header, text, then the buttons one row gap below
// the text; the free room of the 500 × 290 window stays under the buttons.
void DueViewTest::buttonsSitRightUnderTheText() {
    QFETCH(QString, title);
    QFETCH(int, lines);
    const TaskItem due = Fixtures::todo(title, startOfTests() - 60);
    StoreHarness harness(stateWith(1, {due}));
    DueView view(*harness.store, due.id, harness.clock);
    harness.countCloses(view);
    QVERIFY(host(view, windowSize));

    const QRect area = view.textArea()->geometry();
    const int lineHeight = QFontMetrics(view.textLabel()->font()).lineSpacing();
    // The 24-point inset, the 48-point header and one 18-point row gap.
    QCOMPARE(area.top(), 24 + 48 + 18);
    // Half a line of tolerance absorbs small differences in font metrics and still tells the rows
    // apart. With lines of 20 points, one line passes from 10 to 30 and two lines from 30 to 50.
    QVERIFY2(qAbs(area.height() - lines * lineHeight) <= lineHeight / 2,
             qPrintable(QString::number(area.height())));
    QCOMPARE(view.textArea()->verticalScrollBar()->maximum(), 0);
    for (const FlightButton* button :
         {view.dismissButton(), view.snoozeButton(), view.completeButton()}) {
        const QRect box(button->mapTo(&view, QPoint(0, 0)), button->size());
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. An area at y = 90
        // that is 20 high has its bottom() at 109, and the buttons start at 109 + 1 + 18 = 128.
        QCOMPARE(box.top(), area.bottom() + 1 + 18);
    }
}

void DueViewTest::aHugeTitleShowsItsBeginning_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    // Lengths are in UTF-16 units, as QString counts them. The first two rows stand on both sides
    // of the limit: a title of exactly this length gets no ellipsis, one unit more does.
    const qsizetype most = DueView::longestShownText;
    const QString ellipsis(QChar(0x2026));
    const QString huge = HugeTitles::grown(QStringLiteral("开始"), 0, 100'000);
    QTest::newRow("as long as it shows") << huge.left(most) << huge.left(most);
    QTest::newRow("one more") << huge.left(most + 1) << huge.left(most) + ellipsis;
    QTest::newRow("a hundred thousand characters") << huge << huge.left(most) + ellipsis;
    // The cut never parts the halves of a surrogate pair.
    const QString balloons = huge.left(most - 1) + QStringLiteral("🎈🎈");
    // Each balloon takes two units, so the first one straddles the limit. If the limit were 10,
    // nine units would precede it and it would fill the tenth and eleventh: the text keeps 11
    // units, the whole balloon, before the ellipsis.
    QTest::newRow("between a surrogate pair") << balloons << balloons.left(most + 1) + ellipsis;
}

// The sheet lays out all the text it holds whenever it is measured: of a title longer than
// anyone reads in its small area it holds the beginning, and it opens at once.
void DueViewTest::aHugeTitleShowsItsBeginning() {
    QFETCH(QString, title);
    QFETCH(QString, shown);
    TaskItem item = Fixtures::todo(title, startOfTests() - 60);
    StoreHarness harness(stateWith(1, {item}));
    DueView view(*harness.store, item.id, harness.clock);
    QVERIFY(host(view, windowSize));
    QCOMPARE(view.text(), shown);
    QCOMPARE(view.textArea()->height(), 90);
    // Only the display is shortened; the store keeps the full title.
    QCOMPARE(harness.store->item(item.id)->title, title);
}

QTEST_MAIN(DueViewTest)
#include "tst_dueview.moc"
