/*
 * Drives the task list window over a store on disk and compares its texts, rows and counts with
 * exact strings. A test builds a state, opens the view on it, then clicks, searches, switches tabs
 * or changes the store, and reads back both view and store. The clock is fixed and the process's
 * zone is set before each test, which keeps the dates exact. Requests that the view passes on as
 * signals end up in a call log. Rows are fetched again after a change, since a redraw may give a
 * row object to another item.
 */
#include "AppViews/TaskListView.h"

#include "AppViews/ClampedText.h"
#include "AppViews/StoreError.h"
#include "AppViews/SymbolButton.h"
#include "AppViews/TaskListEmptyState.h"
#include "AppViews/TaskListTabs.h"
#include "AppViews/TaskRow.h"
#include "Fixtures.h"
#include "GlassTheme/FlightButton.h"
#include "GlassTheme/FlightLabel.h"
#include "GlassTheme/MenuLook.h"
#include "GlassTheme/ShownText.h"
#include "HugeTitles.h"
#include "ListFixtures.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

#include <ctime>
#include <memory>
#include <utility>

namespace {

// Defined before now, whose initial value is computed from it: globals of one file are initialised
// in the order they are written.
const QTimeZone shanghai("Asia/Shanghai");

// Tuesday 2026-12-08 in Shanghai.
Date at(int day, int hour, int minute) {
    // The zone is given explicitly, so the moment stays the same whatever useZone sets for the
    // process.
    return Date::fromDateTime(QDateTime(QDate(2026, 12, day), QTime(hour, minute), shanghai));
}

// One hour before the phone call's deadline at 10:05, and past the hourly reminder's 09:00, so its
// next flight is at 10:00.
const Date now = at(8, 9, 5);

// The number n makes both the id and the last date given to the fixture distinct. A test can later
// name an item by Fixtures::uuid(n), and no two items tie on that date.
TaskItem make(ItemKind kind, const QString& title, int n,
              std::optional<Date> dueAt = std::nullopt) {
    TaskItem item = Fixtures::todo(title, dueAt, Fixtures::uuid(n), Date{700000000.0 + n});
    // The fixture builds a to-do, which is then turned into the wanted kind; a reminder also needs
    // its schedule.
    item.kind = kind;
    if (kind == ItemKind::reminder)
        item.reminder = Fixtures::everyHour();
    return item;
}

// Works on its own copy of the item and returns it, so calls can be nested in a list.
TaskItem completed(TaskItem item, Date at) {
    item.completedAt = at;
    return item;
}

// Three open to-dos (one without deadline), a long-term task, two reminders (one paused), two
// completed items and seven empty balloons.
AppState sampleState() {
    // The numbers start at 1 and the list's positions at 0: items[5] is the item with uuid(6).
    QList<TaskItem> items = {
        make(ItemKind::todo, QStringLiteral("没有截止"), 1),
        make(ItemKind::todo, QStringLiteral("周五交方案"), 2, at(11, 18, 0)),
        make(ItemKind::todo, QStringLiteral("给朋友回个电话"), 3, at(8, 10, 5)),
        make(ItemKind::longTerm, QStringLiteral("持续打磨自己的产品"), 4),
        make(ItemKind::reminder, QStringLiteral("喝口水"), 5),
        make(ItemKind::reminder, QStringLiteral("伸个懒腰"), 6),
        completed(make(ItemKind::todo, QStringLiteral("买牛奶"), 7), at(7, 20, 0)),
        completed(make(ItemKind::longTerm, QStringLiteral("读完一本书"), 8), at(8, 8, 30)),
    };
    // The stretching reminder is the paused one, second on its tab.
    items[5].isEnabled = false;
    QList<BalloonSlot> slots;
    // The three open to-dos each ride a balloon, so ten balloons exist in all. The long-term task,
    // the reminders and the completed items have none.
    for (int n = 0; n < 3; ++n)
        slots.append(Fixtures::balloonCarrying(items[n]));
    for (int n = 0; n < 7; ++n)
        slots.append(Fixtures::emptyBalloon());
    return AppState(slots, items, false);
}

// Keeps the order of the rows, so a comparison checks the sorting along with the content.
QStringList titles(const QList<TaskRow*>& rows) {
    QStringList result;
    for (const TaskRow* row : rows)
        result.append(row->title());
    return result;
}

// Gives the first match, or null when no row has the title. Most callers use the result at once,
// because their title is known to be on the current tab.
TaskRow* rowTitled(const QList<TaskRow*>& rows, const QString& title) {
    for (TaskRow* row : rows) {
        if (row->title() == title)
            return row;
    }
    return nullptr;
}

// Sets the process's time zone, as the user does in the system settings; none restores the
// machine's own.
void useZone(const char* zone) {
    if (zone)
        qputenv("TZ", zone);
    else
        qunsetenv("TZ");
    // Makes the C library read TZ again; changing the variable alone need not reach conversions to
    // local time.
    tzset();
}

// A view on its own store, with its requests logged. The view is declared last and so destroyed
// first, while the store, clock and log it was given still exist.
struct ListWindow {
    StoreOnDisk disk;
    CallLog log;
    std::unique_ptr<TaskListView> view;

    explicit ListWindow(const AppState& state)
        : disk(state, now) {
        view = std::make_unique<TaskListView>(*disk.store, disk.clock);
        TaskListView* list = view.get();
        // Requests about one item are logged with its id as well as their name; those in the table
        // below are logged by name alone. The view is the context object, so the connections end
        // with it.
        QObject::connect(list, &TaskListView::recallRequested, list,
                         log.recordId(QStringLiteral("recall")));
        QObject::connect(list, &TaskListView::editReminderRequested, list,
                         log.recordId(QStringLiteral("editReminder")));
        using Request = void (TaskListView::*)();
        const std::pair<Request, QString> requests[] = {
            {&TaskListView::addTodoRequested, QStringLiteral("addTodo")},
            {&TaskListView::addLongTermRequested, QStringLiteral("addLongTerm")},
            {&TaskListView::addReminderRequested, QStringLiteral("addReminder")},
            {&TaskListView::removeBalloonsRequested, QStringLiteral("removeBalloons")},
            {&TaskListView::closeRequested, QStringLiteral("close")},
        };
        for (const auto& [request, name] : requests)
            QObject::connect(list, request, list, log.record(name));
        view->resize(650, 720);
    }

    AppStore& store() { return *disk.store; }
    QList<TaskRow*> rows() const { return view->rows(); }
};

} // namespace

// The window is never shown. Visibility is therefore asked with isVisibleTo or isHidden, which do
// not depend on the window being on screen.
class TaskListViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The texts are in the user's zone: the process's own, set here as a user's would be.
    void init() { useZone("Asia/Shanghai"); }
    // init runs before each test function and each data row, so a zone set by one test does not
    // reach the next. After the last test TZ is removed.
    void cleanupTestCase() { useZone(nullptr); }
    void newWindowShowsFirstTabWithCountsAndSubtitle();
    void tabsListTheirItemsInOrder_data();
    void tabsListTheirItemsInOrder();
    void rowsCarryTheirKindsControls();
    void detailLinesFollowTheClock();
    void detailLinesFollowAZoneChange();
    void storeMessageRedrawsTheRows();
    void searchNarrowsRowsButNotCounts();
    void emptyStates_data();
    void emptyStates();
    void completingMovesRowAndUpdatesHeader();
    void followsStoreChangesWhileOpen();
    void reminderSwitchFlipsAndSaves();
    void pauseButtonFlipsFloating();
    void buttonsAndMenuCallTheirActions();
    void leavesStoreMessageInPlace();
    void failedChangeLeavesRowsAsTheyWere();
    void longTitleWrapsToThreeLines();
    void aHugeTitlesRowShowsItsBeginning_data();
    void aHugeTitlesRowShowsItsBeginning();
};

void TaskListViewTest::newWindowShowsFirstTabWithCountsAndSubtitle() {
    ListWindow list(sampleState());
    TaskListView& view = *list.view;
    QCOMPARE(view.selection(), 0);
    QCOMPARE(view.search(), QString());
    QCOMPARE(view.title(), QStringLiteral("全部事项"));
    // Three open to-dos and one long-term task make 4; reminders are not counted. The 7 are the
    // balloons without an item.
    QCOMPARE(view.subtitle(), QStringLiteral("4 件进行中 · 7 个空热气球"));
    QCOMPARE(view.symbol(), QStringLiteral("tray.full"));
    const QList<std::pair<QString, int>> expected = {{QStringLiteral("待办"), 3},
                                                     {QStringLiteral("长期"), 1},
                                                     {QStringLiteral("提醒"), 2},
                                                     {QStringLiteral("已完成"), 2}};
    for (int tab = 0; tab < 4; ++tab) {
        QCOMPARE(view.tabBar()->tab(tab)->text(), expected[tab].first);
        QCOMPARE(view.tabBar()->tab(tab)->count(), expected[tab].second);
        // The selected state must also reach screen readers: it is the accessible value of the
        // chosen tab, and the others have an empty one.
        QCOMPARE(QAccessible::queryAccessibleInterface(view.tabBar()->tab(tab))
                     ->text(QAccessible::Value),
                 tab == 0 ? QStringLiteral("已选择") : QString());
    }
    // Ten balloons, empty or not, and the one long-term task.
    QCOMPARE(view.residentLabel()->text(), QStringLiteral("11 个飞行物"));
    QCOMPARE(view.pauseButton()->text(), QStringLiteral("暂停漂浮"));
    QCOMPARE(view.pauseButton()->symbol(), QStringLiteral("pause.fill"));
}

void TaskListViewTest::tabsListTheirItemsInOrder_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("titles");
    // The expected order is 8 December 10:05, then 11 December 18:00, then no deadline. The items
    // were made in the reverse order, so an unsorted list would fail.
    QTest::newRow("to-dos: deadline first, none last")
        << 0
        << QStringList{QStringLiteral("给朋友回个电话"), QStringLiteral("周五交方案"),
                       QStringLiteral("没有截止")};
    QTest::newRow("long-term") << 1 << QStringList{QStringLiteral("持续打磨自己的产品")};
    QTest::newRow("reminders by creation")
        << 2 << QStringList{QStringLiteral("喝口水"), QStringLiteral("伸个懒腰")};
    // Completed on 8 December at 08:30, ahead of 7 December at 20:00. Both kinds share this tab.
    QTest::newRow("completed, newest first")
        << 3 << QStringList{QStringLiteral("读完一本书"), QStringLiteral("买牛奶")};
}

void TaskListViewTest::tabsListTheirItemsInOrder() {
    QFETCH(int, tab);
    QFETCH(QStringList, titles);
    ListWindow list(sampleState());
    // Clicks the tab itself, where other tests call setSelection, so the path from click to
    // selection is covered.
    list.view->tabBar()->tab(tab)->click();
    QCOMPARE(list.view->selection(), tab);
    // The fetched variable hides the helper of the same name, hence the leading colons.
    QCOMPARE(::titles(list.rows()), titles);
    QVERIFY(!list.view->isShowingEmptyState());
}

void TaskListViewTest::rowsCarryTheirKindsControls() {
    ListWindow list(sampleState());
    // The phone call, as the earliest deadline comes first.
    TaskRow* todo = list.rows().value(0);
    QVERIFY(todo->completeButton()->isVisibleTo(todo));
    QCOMPARE(todo->completeButton()->accessibleName(), QStringLiteral("完成：给朋友回个电话"));
    QVERIFY(todo->recallButton()->isVisibleTo(todo));
    QVERIFY(!todo->editButton()->isVisibleTo(todo));
    QVERIFY(!todo->reminderToggle()->isVisibleTo(todo));
    QVERIFY(!todo->isStruckThrough());

    list.view->setSelection(2);
    TaskRow* reminder = list.rows().value(0);
    QCOMPARE(reminder->markSymbol(), QStringLiteral("airplane"));
    QVERIFY(!reminder->completeButton()->isVisibleTo(reminder));
    QVERIFY(reminder->editButton()->isVisibleTo(reminder));
    QVERIFY(!reminder->recallButton()->isVisibleTo(reminder));
    // Symbol and tooltip tell what a click will do, not the present state: a running reminder
    // offers pause, a paused one play.
    QCOMPARE(reminder->reminderToggle()->symbol(), QStringLiteral("pause"));
    QCOMPARE(reminder->reminderToggle()->toolTip(), QStringLiteral("暂停提醒"));
    // The symbol button stands as tall as the text button beside it.
    QCOMPARE(reminder->reminderToggle()->sizeHint().height(),
             reminder->editButton()->sizeHint().height());
    TaskRow* paused = list.rows().value(1);
    QCOMPARE(paused->reminderToggle()->symbol(), QStringLiteral("play"));
    QCOMPARE(paused->reminderToggle()->toolTip(), QStringLiteral("启用提醒"));
    QCOMPARE(paused->reminderToggle()->accessibleName(), QStringLiteral("启用提醒"));

    list.view->setSelection(3);
    // One completed to-do and one completed long-term task: whatever its kind, a finished item
    // offers no control.
    for (TaskRow* done : list.rows()) {
        QCOMPARE(done->markSymbol(), QStringLiteral("checkmark.circle.fill"));
        QVERIFY(done->isStruckThrough());
        QVERIFY(!done->completeButton()->isVisibleTo(done));
        QVERIFY(!done->recallButton()->isVisibleTo(done));
        QVERIFY(!done->editButton()->isVisibleTo(done));
        QVERIFY(!done->reminderToggle()->isVisibleTo(done));
    }
}

void TaskListViewTest::detailLinesFollowTheClock() {
    AppState state = sampleState();
    // Set on the to-do without a deadline, before the window opens, so its line has only the
    // snooze to show.
    state.items[0].snoozedUntil = at(8, 14, 30);
    ListWindow list(state);
    QCOMPARE(rowTitled(list.rows(), QStringLiteral("给朋友回个电话"))->detail(),
             QStringLiteral("截止 2026年12月8日 10:05"));
    QCOMPARE(rowTitled(list.rows(), QStringLiteral("没有截止"))->detail(),
             QStringLiteral("稍后提醒 14:30"));
    list.view->setSelection(1);
    QCOMPARE(list.rows().value(0)->detail(), QStringLiteral("持续进行中"));
    list.view->setSelection(2);
    // Every hour from 09:00: the next flight after 09:05 is at 10:00 in Shanghai.
    QCOMPARE(list.rows().value(0)->detail(), QStringLiteral("下次 2026年12月8日 10:00"));
    // A paused reminder has no next flight to announce, although its schedule is still there.
    QCOMPARE(list.rows().value(1)->detail(), QStringLiteral("已暂停"));
    list.view->setSelection(3);
    QCOMPARE(list.rows().value(0)->detail(), QStringLiteral("完成于 2026年12月8日 08:30"));

    // No timer: the texts change at the next redraw after the deadline.
    list.disk.clock.setNow(at(8, 10, 5) + 1);
    // Coming from another tab, this switch is the redraw that picks up the new time. The clock now
    // stands just past 10:05, so the same deadline reads as expired.
    list.view->setSelection(0);
    QCOMPARE(rowTitled(list.rows(), QStringLiteral("给朋友回个电话"))->detail(),
             QStringLiteral("已到期 · 2026年12月8日 10:05"));
}

// Rebuilt at every redraw in the zone current at that moment, like the balloons' labels.
void TaskListViewTest::detailLinesFollowAZoneChange() {
    ListWindow list(sampleState());
    QCOMPARE(rowTitled(list.rows(), QStringLiteral("给朋友回个电话"))->detail(),
             QStringLiteral("截止 2026年12月8日 10:05"));
    list.view->setSelection(2);
    QCOMPARE(list.rows().value(0)->detail(), QStringLiteral("下次 2026年12月8日 10:00"));

    // Changes only the environment; the rows keep their Shanghai texts until the tab switch below
    // redraws them.
    useZone("Europe/London"); // 8 hours behind Shanghai in December
    list.view->setSelection(0);
    // The deadline is a fixed moment: 10:05 in Shanghai less 8 hours is 02:05 in London.
    QCOMPARE(rowTitled(list.rows(), QStringLiteral("给朋友回个电话"))->detail(),
             QStringLiteral("截止 2026年12月8日 02:05"));
    // Every hour from 09:00 London time: after 01:05 the next one is 09:00 there.
    list.view->setSelection(2);
    // The reminder's hours follow the clock on the wall instead. Had its flight kept its moment,
    // 10:00 in Shanghai would read 02:00 here.
    QCOMPARE(list.rows().value(0)->detail(), QStringLiteral("下次 2026年12月8日 09:00"));
}

void TaskListViewTest::storeMessageRedrawsTheRows() {
    ListWindow list(sampleState());
    // Moving the clock redraws nothing by itself, so the expired text below can only come from the
    // redraw that the refused save causes.
    list.disk.clock.setNow(at(8, 10, 5) + 1);
    // A refused save publishes only the message, and that redraw rebuilds the texts too.
    QVERIFY(!list.store().saveLongTerm(std::nullopt, QStringLiteral("   ")));
    QCOMPARE(rowTitled(list.rows(), QStringLiteral("给朋友回个电话"))->detail(),
             QStringLiteral("已到期 · 2026年12月8日 10:05"));
}

void TaskListViewTest::searchNarrowsRowsButNotCounts() {
    ListWindow list(sampleState());
    TaskListView& view = *list.view;
    QVERIFY(view.clearSearchButton()->isHidden());
    // Rows are filtered as soon as the text changes, with no Enter needed.
    view.searchField()->setText(QStringLiteral("方案"));
    QCOMPARE(titles(list.rows()), QStringList{QStringLiteral("周五交方案")});
    // The tab still counts its three to-dos while one row is shown.
    QCOMPARE(view.tabBar()->tab(0)->count(), 3);
    QVERIFY(!view.clearSearchButton()->isHidden());
    QCOMPARE(view.clearSearchButton()->accessibleName(), QStringLiteral("清除搜索"));

    // The search stays when switching tabs.
    view.tabBar()->tab(3)->click();
    // Neither completed title contains the search text, so the kept search leaves this tab empty.
    // Clearing it brings both rows back.
    QVERIFY(view.isShowingEmptyState());
    view.clearSearchButton()->click();
    QCOMPARE(view.search(), QString());
    QVERIFY(view.clearSearchButton()->isHidden());
    QCOMPARE(list.rows().size(), 2);
}

// The symbol depends on the tab alone: a seal for completed items, a balloon for the other three.
// A search without a match replaces the text of any tab, and only the to-do tab without a search
// has a hint.
void TaskListViewTest::emptyStates_data() {
    QTest::addColumn<bool>("withItems");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    const QString balloon = QStringLiteral("balloon");
    const QString seal = QStringLiteral("checkmark.seal");
    QTest::newRow("no to-dos") << false << 0 << QString() << balloon << QStringLiteral("还没有待办")
                               << QStringLiteral("点击一个热气球，写下第一件事。");
    QTest::newRow("no long-term") << false << 1 << QString() << balloon
                                  << QStringLiteral("还没有长期任务") << QString();
    QTest::newRow("no reminders") << false << 2 << QString() << balloon
                                  << QStringLiteral("还没有周期提醒") << QString();
    QTest::newRow("nothing completed")
        << false << 3 << QString() << seal << QStringLiteral("完成的事情会留在这里") << QString();
    QTest::newRow("search finds nothing") << true << 0 << QStringLiteral("xyz") << balloon
                                          << QStringLiteral("没有找到这件事") << QString();
    QTest::newRow("search finds nothing completed")
        << true << 3 << QStringLiteral("xyz") << seal << QStringLiteral("没有找到这件事")
        << QString();
    // The search is matched as typed. The long-term title starts with these two characters, but no
    // space stands before them, so nothing is found.
    QTest::newRow("untrimmed search") << true << 1 << QStringLiteral(" 持续") << balloon
                                      << QStringLiteral("没有找到这件事") << QString();
}

void TaskListViewTest::emptyStates() {
    QFETCH(bool, withItems);
    QFETCH(int, tab);
    QFETCH(QString, search);
    QFETCH(QString, symbol);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    // Without items there is still one empty balloon, which must not count as something to list.
    ListWindow list(withItems ? sampleState()
                              : AppState(QList<BalloonSlot>{Fixtures::emptyBalloon()}, {}, false));
    list.view->setSelection(tab);
    list.view->searchField()->setText(search);
    QVERIFY(list.view->isShowingEmptyState());
    QVERIFY(list.rows().isEmpty());
    QCOMPARE(list.view->emptyState()->symbol(), symbol);
    QCOMPARE(list.view->emptyState()->text(), text);
    QCOMPARE(list.view->emptyState()->hint(), hint);
}

void TaskListViewTest::completingMovesRowAndUpdatesHeader() {
    ListWindow list(sampleState());
    TaskRow* call = rowTitled(list.rows(), QStringLiteral("给朋友回个电话"));
    // Read before the click: completing rebuilds the rows, and this row object may then stand for
    // another item.
    const QUuid id = call->itemId();
    call->completeButton()->click();
    QVERIFY(list.store().item(id)->completedAt.has_value());
    QCOMPARE(titles(list.rows()),
             (QStringList{QStringLiteral("周五交方案"), QStringLiteral("没有截止")}));
    // One item fewer is in progress, 4 to 3, and its balloon is empty again, 7 to 8.
    QCOMPARE(list.view->subtitle(), QStringLiteral("3 件进行中 · 8 个空热气球"));
    QCOMPARE(list.view->tabBar()->tab(0)->count(), 2);
    QCOMPARE(list.view->tabBar()->tab(3)->count(), 3);
    list.view->setSelection(3);
    // Completed at the clock's 09:05, later than the 08:30 of the book, so it leads the tab.
    QCOMPARE(list.rows().value(0)->title(), QStringLiteral("给朋友回个电话"));
    // The view completes the item in the store itself and asks nothing of its owner.
    QVERIFY(list.log.calls.isEmpty());
}

void TaskListViewTest::followsStoreChangesWhileOpen() {
    ListWindow list(sampleState());
    list.view->setSelection(1);
    // Without an id, saving creates a new item. The window is given no other notice of the change.
    QVERIFY(list.store().saveLongTerm(std::nullopt, QStringLiteral("学会弹吉他")).has_value());
    QCOMPARE(titles(list.rows()),
             (QStringList{QStringLiteral("持续打磨自己的产品"), QStringLiteral("学会弹吉他")}));
    QCOMPARE(list.view->tabBar()->tab(1)->count(), 2);
    QCOMPARE(list.view->residentLabel()->text(), QStringLiteral("12 个飞行物"));

    // The original long-term task, shown on the open tab.
    list.store().deleteItem(Fixtures::uuid(4));
    QCOMPARE(titles(list.rows()), QStringList{QStringLiteral("学会弹吉他")});

    // Many items at once: every one gets a row, and rows are reused when the list shrinks.
    QCOMPARE(list.store().addBalloons(40), 40);
    list.view->setSelection(0);
    // A copy of the list, so the loop runs over a fixed set of balloons while each save changes
    // the store's own.
    const QList<BalloonSlot> slots = list.store().state().slots;
    int written = 0;
    for (const BalloonSlot& slot : slots) {
        // Balloons that already carry an item are passed over. With 7 empty ones from the sample
        // and 40 new, up to 47 are written, and the tab then has 50 rows.
        if (!slot.itemId && list.store().saveTodo(slot.id, QStringLiteral("小事"), std::nullopt))
            ++written;
    }
    QCOMPARE(list.rows().size(), 3 + written);
    list.view->searchField()->setText(QStringLiteral("方案"));
    // The new to-dos do not match, so the list shrinks to a single row in one step.
    QCOMPARE(list.rows().size(), 1);
}

void TaskListViewTest::reminderSwitchFlipsAndSaves() {
    ListWindow list(sampleState());
    list.view->setSelection(2);
    // The two reminders start in opposite states, so one test covers both directions of the
    // switch. Rows are fetched anew for each check, as every flip redraws them.
    list.rows().value(0)->reminderToggle()->click();
    QVERIFY(!list.store().item(Fixtures::uuid(5))->isEnabled);
    QCOMPARE(list.rows().value(0)->detail(), QStringLiteral("已暂停"));
    QCOMPARE(list.rows().value(0)->reminderToggle()->toolTip(), QStringLiteral("启用提醒"));
    list.rows().value(1)->reminderToggle()->click();
    QVERIFY(list.store().item(Fixtures::uuid(6))->isEnabled);
    // Enabled again at 09:05, it gets the next full hour at once.
    QCOMPARE(list.rows().value(1)->detail(), QStringLiteral("下次 2026年12月8日 10:00"));
}

void TaskListViewTest::pauseButtonFlipsFloating() {
    ListWindow list(sampleState());
    list.view->pauseButton()->click();
    QVERIFY(list.store().state().isPaused);
    QCOMPARE(list.view->pauseButton()->text(), QStringLiteral("继续漂浮"));
    QCOMPARE(list.view->pauseButton()->symbol(), QStringLiteral("play.fill"));
    // Reads the file itself to show that the change reached the disk and not just memory. The
    // space after the colon is part of the expected text, so a compact JSON format would fail
    // here.
    QFile file(list.store().filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("\"isPaused\": true"));
    list.view->pauseButton()->click();
    QVERIFY(!list.store().state().isPaused);
    QCOMPARE(list.view->pauseButton()->text(), QStringLiteral("暂停漂浮"));
}

void TaskListViewTest::buttonsAndMenuCallTheirActions() {
    ListWindow list(sampleState());
    TaskListView& view = *list.view;
    // A to-do is recalled from the first tab and a reminder edited from the third; the ids below
    // show that each request names the item of its own row.
    rowTitled(list.rows(), QStringLiteral("周五交方案"))->recallButton()->click();
    view.setSelection(2);
    list.rows().value(1)->editButton()->click();
    QCOMPARE(list.log.ids, (QList<QUuid>{Fixtures::uuid(2), Fixtures::uuid(6)}));

    QCOMPARE(view.newButton()->text(), QStringLiteral("新建"));
    QCOMPARE(view.newButton()->accessibleName(), QStringLiteral("新建事项"));
    const QList<QAction*> entries = view.newMenu()->actions();
    QCOMPARE(entries.size(), 3);
    // The rounded pane alone shows, like the other sheets' menus.
    QVERIFY(view.newMenu()->testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(view.newMenu()->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(view.newMenu()->styleSheet(), MenuLook::styleSheet());
    QCOMPARE(entries[0]->text(), QStringLiteral("添加热气球（待办）"));
    QCOMPARE(entries[1]->text(), QStringLiteral("添加飞艇（长期任务）"));
    QCOMPARE(entries[2]->text(), QStringLiteral("添加定时提醒（广告飞机）"));
    // Triggers the actions directly, as opening the menu would wait for a user.
    for (QAction* entry : entries)
        entry->trigger();
    view.removeBalloonsButton()->click();
    view.closeButton()->click();
    // The list is in the order of the clicks, so it also shows that each control sends one request
    // and no other.
    QCOMPARE(list.log.calls,
             (QStringList{QStringLiteral("recall"), QStringLiteral("editReminder"),
                          QStringLiteral("addTodo"), QStringLiteral("addLongTerm"),
                          QStringLiteral("addReminder"), QStringLiteral("removeBalloons"),
                          QStringLiteral("close")}));
}

// The message exists before the view does, so neither building the view, changing the tab nor
// searching may clear it. ListWindow makes store and view together, which is why both are built by
// hand here.
void TaskListViewTest::leavesStoreMessageInPlace() {
    StoreOnDisk disk(sampleState(), now);
    QVERIFY(!disk.store->saveLongTerm(std::nullopt, QStringLiteral("   ")));
    const std::optional<QString> message = disk.store->errorMessage();
    QVERIFY(message.has_value());
    TaskListView view(*disk.store, disk.clock);
    view.setSelection(3);
    view.searchField()->setText(QStringLiteral("书"));
    QCOMPARE(disk.store->errorMessage(), message);
    QCOMPARE(view.findChild<StoreError*>()->message(), *message);
}

// With a store that fails to save, a click must change nothing on screen except the error: the
// to-do stays open in its row, and the pause button keeps its text although it was pressed.
void TaskListViewTest::failedChangeLeavesRowsAsTheyWere() {
    const std::unique_ptr<StoreOnDisk> disk = StoreOnDisk::failing(sampleState(), now);
    TaskListView view(*disk->store, disk->clock);
    const QStringList before = titles(view.rows());
    view.rows().value(0)->completeButton()->click();
    QVERIFY(disk->store->errorMessage().has_value());
    QCOMPARE(view.findChild<StoreError*>()->message(), *disk->store->errorMessage());
    QCOMPARE(titles(view.rows()), before);
    view.pauseButton()->click();
    QCOMPARE(view.pauseButton()->text(), QStringLiteral("暂停漂浮"));
}

void TaskListViewTest::longTitleWrapsToThreeLines() {
    AppState state = sampleState();
    // Two hundred characters without a space, so the lines can break only between characters.
    state.items[1].title = QString(200, QChar(0x5199)); // 写写写…
    ListWindow list(state);
    TaskRow* row = rowTitled(list.rows(), state.items[1].title);
    QVERIFY(row != nullptr);
    // At a width of 300 the title needs more than three lines, so the third ends in an ellipsis
    // (U+2026).
    const QStringList lines = row->titleText()->lines(300);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.last().endsWith(QChar(0x2026)));
    // Given enough width, the same title is one line: 4000 leaves 20 for each of the 200
    // characters.
    QCOMPARE(row->titleText()->lines(4000).size(), 1);
}

void TaskListViewTest::aHugeTitlesRowShowsItsBeginning_data() {
    QTest::addColumn<int>("kind");
    // One row for each filler. The names are looked up by the same index, so both lists must have
    // the same order and at least as many names as fillers.
    for (int kind = 0; kind < HugeTitles::fillers().size(); ++kind)
        QTest::newRow(qPrintable(HugeTitles::kindNames().at(kind))) << kind;
}

// A row lays out the lines it shows, not the whole of a title far longer than they hold: it
// shows what the title's first two hundred characters would.
void TaskListViewTest::aHugeTitlesRowShowsItsBeginning() {
    QFETCH(int, kind);
    AppState state = sampleState();
    const QString title = HugeTitles::grown(QStringLiteral("开始"), kind, 200'000);
    state.items[1].title = title;
    // The counter is a running total for the whole process, so only a difference tells what this
    // window cost. It is read before the window is built, to include the layout done while
    // building.
    const qint64 before = ShownText::laidOutCharacters();
    ListWindow list(state);
    TaskRow* row = rowTitled(list.rows(), title);
    QVERIFY(row != nullptr);
    const QStringList lines = row->titleText()->lines(300);
    // Taken before the comparison text below is laid out, which would otherwise be counted too.
    const qint64 laidOut = ShownText::laidOutCharacters() - before;
    // The limit is a quarter of the 200'000 asked for, so laying out the whole title even once
    // would exceed it. The message gives the number reached.
    QVERIFY2(laidOut <= 50'000, qPrintable(QString::number(laidOut)));

    // The yardstick: a text with the same line limit and font, holding only the beginning. Without
    // the row's font its lines would break elsewhere.
    ClampedText beginning(TaskRow::titleLines);
    beginning.setFont(row->titleText()->font());
    beginning.setText(title.left(200));
    // All the lines are used, so the comparison covers the cut at the end and not just a short
    // text.
    QCOMPARE(lines.size(), TaskRow::titleLines);
    QCOMPARE(lines, beginning.lines(300));
    // The sizes must agree as well, or the row would stand taller or wider than its visible lines
    // need.
    QCOMPARE(row->titleText()->sizeHint(), beginning.sizeHint());
    QCOMPARE(row->titleText()->heightForWidth(300), beginning.heightForWidth(300));
}

// Widgets need a QApplication, which this macro creates in a test linked with Qt Widgets.
QTEST_MAIN(TaskListViewTest)
#include "tst_tasklistview.moc"
