#include "AppViews/TaskListRows.h"

#include "Fixtures.h"

#include <QtTest>

using namespace TaskListRows;

namespace {

// The expected texts contain local dates and times, so the zone is fixed here instead of taken
// from the machine.
const QTimeZone shanghai("Asia/Shanghai");
const QLocale chinese(QLocale::Chinese, QLocale::China);

// 2026-12-08 09:05 in Shanghai.
Date at(int day, int hour, int minute) {
    // Seconds are zero, so adding 1 to a result goes just past the minute shown.
    return Date::fromDateTime(QDateTime(QDate(2026, 12, day), QTime(hour, minute), shanghai));
}

// Makes an open item without a deadline. A reminder also gets an hourly rule, because one without
// a rule takes a different path in detail. The number n fixes the id, so items in one list need
// different numbers.
TaskItem item(ItemKind kind, const QString& title, int n) {
    TaskItem made = Fixtures::todo(title, std::nullopt, Fixtures::uuid(n));
    made.kind = kind;
    if (kind == ItemKind::reminder)
        made.reminder = Fixtures::everyHour();
    return made;
}

// Comparing titles checks both the choice and the order of the items, and makes a failure easy to
// read.
QStringList titles(const QList<TaskItem>& items) {
    QStringList result;
    for (const TaskItem& each : items)
        result.append(each.title);
    return result;
}

// The next argument is what the schedule answers for whatever rule and time it is asked about. The
// default means that there is no next occurrence.
DetailContext context(Date now, std::optional<Date> next = std::nullopt) {
    return DetailContext{now, shanghai, chinese,
                         [next](const ReminderRule&, Date) { return next; }};
}

} // namespace

class TaskListRowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tabsTakeOpenItemsByKindAndCompletedOfAnyKind();
    void openTabsSortByDeadlineThenCreationKeepingStoredOrder();
    void completedTabListsNewestFirst();
    void countsIgnoreSearch();
    void searchMatchesCaseInsensitivelyInLocale_data();
    void searchMatchesCaseInsensitivelyInLocale();
    void subtitleCountsOpenWorkAndEmptyBalloons();
    void detailLines_data();
    void detailLines();
    void reminderDetailAsksScheduleFromNow();
};

void TaskListRowsTest::tabsTakeOpenItemsByKindAndCompletedOfAnyKind() {
    // The two completed items sit between open ones of their own kinds: they must vanish from tabs
    // 0 and 2 and turn up together in tab 3.
    TaskItem doneTodo = item(ItemKind::todo, QStringLiteral("done todo"), 5);
    doneTodo.completedAt = at(1, 8, 0);
    TaskItem doneReminder = item(ItemKind::reminder, QStringLiteral("done reminder"), 6);
    doneReminder.completedAt = at(2, 8, 0);
    const QList<TaskItem> items = {item(ItemKind::todo, QStringLiteral("todo"), 1),
                                   item(ItemKind::longTerm, QStringLiteral("long"), 2), doneTodo,
                                   item(ItemKind::reminder, QStringLiteral("reminder"), 3),
                                   doneReminder};
    QCOMPARE(titles(filtered(items, 0, {}, chinese)), QStringList{QStringLiteral("todo")});
    QCOMPARE(titles(filtered(items, 1, {}, chinese)), QStringList{QStringLiteral("long")});
    QCOMPARE(titles(filtered(items, 2, {}, chinese)), QStringList{QStringLiteral("reminder")});
    // Completed on day 2, the reminder comes before the to-do completed on day 1, although it is
    // stored after it.
    QCOMPARE(titles(filtered(items, 3, {}, chinese)),
             (QStringList{QStringLiteral("done reminder"), QStringLiteral("done todo")}));
    QCOMPARE(tabTitle(3), QStringLiteral("已完成"));
    QCOMPARE(emptyText(2), QStringLiteral("还没有周期提醒"));
}

void TaskListRowsTest::openTabsSortByDeadlineThenCreationKeepingStoredOrder() {
    auto todo = [](const QString& title, std::optional<Date> due, double created) {
        // The ids are random, so a sort that leaned on them would not pass reliably.
        return Fixtures::todo(title, due, QUuid::createUuid(), Date{created});
    };
    const Date tomorrow = at(9, 10, 0);
    const QList<TaskItem> items = {
        todo(QStringLiteral("no deadline, later"), std::nullopt, 300),
        todo(QStringLiteral("no deadline, earlier"), std::nullopt, 100),
        todo(QStringLiteral("tomorrow, later"), tomorrow, 200),
        todo(QStringLiteral("tomorrow, earlier"), tomorrow, 50),
        todo(QStringLiteral("today"), at(8, 10, 0), 400),
        todo(QStringLiteral("no deadline, tie A"), std::nullopt, 100),
    };
    // Deadlines come first, the nearest at the top. Equal deadlines are ordered by creation, 50
    // before 200. Items without a deadline follow, created at 100, 100 and 300, and the two
    // created at 100 stay in stored order, so the sort has to be stable.
    QCOMPARE(
        titles(filtered(items, 0, {}, chinese)),
        (QStringList{QStringLiteral("today"), QStringLiteral("tomorrow, earlier"),
                     QStringLiteral("tomorrow, later"), QStringLiteral("no deadline, earlier"),
                     QStringLiteral("no deadline, tie A"), QStringLiteral("no deadline, later")}));
}

void TaskListRowsTest::completedTabListsNewestFirst() {
    QList<TaskItem> items;
    // The stored order is neither ascending nor descending, so leaving or merely reversing the
    // list would fail. The two items of day 2 tie and must keep their stored order.
    const QList<std::pair<QString, int>> completions = {{QStringLiteral("first"), 1},
                                                        {QStringLiteral("third"), 3},
                                                        {QStringLiteral("second A"), 2},
                                                        {QStringLiteral("second B"), 2}};
    int n = 0;
    for (const auto& [title, day] : completions) {
        TaskItem done = item(ItemKind::longTerm, title, ++n);
        done.completedAt = at(day, 12, 0);
        items.append(done);
    }
    QCOMPARE(titles(filtered(items, 3, {}, chinese)),
             (QStringList{QStringLiteral("third"), QStringLiteral("second A"),
                          QStringLiteral("second B"), QStringLiteral("first")}));
}

void TaskListRowsTest::countsIgnoreSearch() {
    const QList<TaskItem> items = {item(ItemKind::todo, QStringLiteral("abc"), 1),
                                   item(ItemKind::todo, QStringLiteral("xyz"), 2),
                                   item(ItemKind::longTerm, QStringLiteral("abc long"), 3)};
    QCOMPARE(filtered(items, 0, QStringLiteral("abc"), chinese).size(), 1);
    // Two to-dos are counted although the search above leaves one: count takes no search text at
    // all.
    QCOMPARE(count(items, 0), 2);
    QCOMPARE(count(items, 1), 1);
    QCOMPARE(count(items, 2), 0);
    QCOMPARE(count(items, 3), 0);
}

void TaskListRowsTest::searchMatchesCaseInsensitivelyInLocale_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("matches");

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    QTest::newRow("case") << QStringLiteral("Buy MILK") << QStringLiteral("milk") << english
                          << true;
    QTest::newRow("chinese") << QStringLiteral("给妈妈打电话") << QStringLiteral("妈妈") << chinese
                             << true;
    // Case is ignored but accents are not: é and e stay different letters.
    QTest::newRow("accent counts")
        << QStringLiteral("café") << QStringLiteral("cafe") << english << false;
    QTest::newRow("accent case") << QStringLiteral("CAFÉ") << QStringLiteral("café") << english
                                 << true;
    // Case folding writes ß as ss, so both sides become strasse although they have 6 and 7
    // letters. Comparing letter by letter, or after plain lower-casing, would miss this match.
    QTest::newRow("sharp s") << QStringLiteral("Straße") << QStringLiteral("STRASSE") << english
                             << true;
    QTest::newRow("dotless i, Turkish")
        << QStringLiteral("ılık su") << QStringLiteral("ILIK") << turkish << true;
    QTest::newRow("dotless i, English")
        << QStringLiteral("ılık su") << QStringLiteral("ILIK") << english << false;
    // The space typed before the word is part of the search, and the title has none.
    QTest::newRow("not trimmed") << QStringLiteral("milk") << QStringLiteral(" milk") << english
                                 << false;
    // Every title matches an empty search, so an empty search field leaves the list unfiltered.
    QTest::newRow("empty search") << QStringLiteral("milk") << QString() << english << true;
}

void TaskListRowsTest::searchMatchesCaseInsensitivelyInLocale() {
    QFETCH(QString, title);
    QFETCH(QString, search);
    QFETCH(QLocale, locale);
    QFETCH(bool, matches);
    QCOMPARE(matchesSearch(title, search, locale), matches);
}

void TaskListRowsTest::subtitleCountsOpenWorkAndEmptyBalloons() {
    QList<TaskItem> active;
    QList<BalloonSlot> slots;
    for (int n = 0; n < 3; ++n) {
        active.append(item(ItemKind::todo, QStringLiteral("t"), n));
        slots.append(Fixtures::balloonCarrying(active.last()));
    }
    // Work in progress is 3 to-dos plus this long-term task, which makes 4. The two reminders
    // added next must not be counted.
    active.append(item(ItemKind::longTerm, QStringLiteral("l"), 10));
    active.append(item(ItemKind::reminder, QStringLiteral("r"), 11));
    active.append(item(ItemKind::reminder, QStringLiteral("r"), 12));
    for (int n = 0; n < 7; ++n)
        slots.append(Fixtures::emptyBalloon());
    QCOMPARE(subtitle(active, slots), QStringLiteral("4 件进行中 · 7 个空热气球"));
    QCOMPARE(subtitle({}, {}), QStringLiteral("0 件进行中 · 0 个空热气球"));
    QCOMPARE(residentLabel(12), QStringLiteral("12 个飞行物"));
}

// Each row gives an item, the current time and the expected line. Together the rows fix which
// state wins when an item has several.
void TaskListRowsTest::detailLines_data() {
    QTest::addColumn<TaskItem>("item");
    QTest::addColumn<Date>("now");
    QTest::addColumn<QString>("text");

    const Date now = at(8, 9, 5);
    TaskItem completed = item(ItemKind::todo, QStringLiteral("x"), 1);
    completed.completedAt = at(7, 21, 30);
    // The deadline is still ahead, yet the line must speak of the completion.
    completed.dueAt = at(9, 0, 0);
    QTest::newRow("completed") << completed << now << QStringLiteral("完成于 2026年12月7日 21:30");

    QTest::newRow("long-term") << item(ItemKind::longTerm, QStringLiteral("x"), 2) << now
                               << QStringLiteral("持续进行中");

    TaskItem paused = item(ItemKind::reminder, QStringLiteral("x"), 3);
    // A reminder that is switched off shows as paused even though the schedule could name a next
    // time.
    paused.isEnabled = false;
    QTest::newRow("reminder off") << paused << now << QStringLiteral("已暂停");

    TaskItem noRule = item(ItemKind::reminder, QStringLiteral("x"), 4);
    // Takes away the rule that item() gave it. With no rule there is nothing to ask the schedule
    // about, so the waiting text appears.
    noRule.reminder = std::nullopt;
    QTest::newRow("reminder without rule") << noRule << now << QStringLiteral("等待下次起飞");

    QTest::newRow("todo without deadline")
        << item(ItemKind::todo, QStringLiteral("x"), 5) << now << QStringLiteral("还没设截止时间");

    // The deadline equals the current time. It still counts as ahead and turns overdue when the
    // time has passed it, here one second later.
    TaskItem due = Fixtures::todo(QStringLiteral("x"), at(8, 9, 5));
    QTest::newRow("deadline exactly now")
        << due << now << QStringLiteral("截止 2026年12月8日 09:05");
    QTest::newRow("deadline a second ago")
        << due << now + 1 << QStringLiteral("已到期 · 2026年12月8日 09:05");
    QTest::newRow("deadline next year")
        << Fixtures::todo(QStringLiteral("x"),
                          Date::fromDateTime(QDateTime(QDate(2027, 1, 2), QTime(18, 0), shanghai)))
        << now << QStringLiteral("截止 2027年1月2日 18:00");

    // This deadline of 08:00 has passed by 09:05, but a running snooze hides that. At 14:30 sharp
    // the snooze is over and the overdue line comes back.
    TaskItem snoozed = Fixtures::todo(QStringLiteral("x"), at(8, 8, 0));
    snoozed.snoozedUntil = at(8, 14, 30);
    QTest::newRow("snoozed past deadline") << snoozed << now << QStringLiteral("稍后提醒 14:30");
    QTest::newRow("snooze exactly over")
        << snoozed << at(8, 14, 30) << QStringLiteral("已到期 · 2026年12月8日 08:00");

    TaskItem snoozedNoDeadline = item(ItemKind::todo, QStringLiteral("x"), 6);
    snoozedNoDeadline.snoozedUntil = at(9, 7, 0);
    QTest::newRow("snooze into tomorrow shows time only")
        << snoozedNoDeadline << now << QStringLiteral("稍后提醒 07:00");
}

void TaskListRowsTest::detailLines() {
    QFETCH(TaskItem, item);
    QFETCH(Date, now);
    QFETCH(QString, text);
    // The schedule offers 10:00 for every row although no row expects it, so a line that consulted
    // it by mistake would show that time and fail.
    QCOMPARE(detail(item, context(now, at(8, 10, 0))), text);
}

void TaskListRowsTest::reminderDetailAsksScheduleFromNow() {
    const TaskItem reminder = item(ItemKind::reminder, QStringLiteral("x"), 1);
    const Date now = at(8, 9, 5);
    std::optional<Date> askedAfter;
    ReminderRule askedRule;
    DetailContext withSchedule = context(now);
    // Replaces the fixed answer with one that also notes what it was asked, so the test can check
    // the question as well as the text.
    withSchedule.nextOccurrence = [&](const ReminderRule& rule, Date after) {
        askedRule = rule;
        askedAfter = after;
        return std::optional<Date>(at(8, 10, 0));
    };
    QCOMPARE(detail(reminder, withSchedule), QStringLiteral("下次 2026年12月8日 10:00"));
    // The schedule must be asked for the first time after now, with the item's own rule.
    QCOMPARE(askedAfter, std::optional<Date>(now));
    QCOMPARE(askedRule, *reminder.reminder);
    // A rule with no further occurrence gives the same text as a missing rule.
    QCOMPARE(detail(reminder, context(now, std::nullopt)), QStringLiteral("等待下次起飞"));
}

QTEST_MAIN(TaskListRowsTest)
#include "tst_tasklistrows.moc"
