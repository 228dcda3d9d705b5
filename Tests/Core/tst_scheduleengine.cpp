/*
 * Exercises the functions of ScheduleEngine, which get the current time or a window passed in:
 * scale, which gives a balloon's size from its deadline or seed, dueItems, which filters and sorts
 * to-dos, and occurrences and nextOccurrence, which turn a reminder rule into instants. The rule
 * tests state their expectations in UTC and hand the engine a calendar for a named zone, so
 * daylight saving changes can be worked out by hand. Windows leave out their start and include
 * their end. The nextOccurrence test also checks its answer against occurrences, so the two must
 * agree.
 */
#include <QtTest>

#include "Fixtures.h"
#include "ScheduleFixtures.h"
#include "Scheduling/ScheduleEngine.h"

#include <cmath>
#include <limits>

using ScheduleFixtures::calendar;
using ScheduleFixtures::every;
using ScheduleFixtures::fixedAt;
using ScheduleFixtures::utc;

namespace {
// The fixed instant from which the scale and due tests count their offsets.
const Date now{800000000.0};

// A braced list cannot stand to the right of <<, so the data rows need this call to write their
// expected dates.
QList<Date> dates(std::initializer_list<Date> list) {
    return QList<Date>(list);
}

// Takes the item by value, so the caller's item keeps its id.
TaskItem withId(TaskItem item, const char* id) {
    item.id = QUuid::fromString(QLatin1String(id));
    return item;
}
} // namespace

class ScheduleEngineTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scaleFollowsDeadlineOrSeed_data();
    void scaleFollowsDeadlineOrSeed();
    void dueTodos_data();
    void dueTodos();
    void dueTodosComeInPresentationOrder();
    void occurrencesInAWindow_data();
    void occurrencesInAWindow();
    void occurrencesOnDaylightSavingDays_data();
    void occurrencesOnDaylightSavingDays();
    void occurrencesKeepToTheirWeekdays();
    void nextOccurrence_data();
    void nextOccurrence();
};

void ScheduleEngineTest::scaleFollowsDeadlineOrSeed_data() {
    QTest::addColumn<bool>("hasDeadline");
    QTest::addColumn<double>("secondsLeft");
    QTest::addColumn<double>("seed");
    QTest::addColumn<double>("expected");
    const double nan = std::numeric_limits<double>::quiet_NaN();

    QTest::newRow("seed 0") << false << 0.0 << 0.0 << 0.26;
    QTest::newRow("seed 0.3") << false << 0.0 << 0.3 << 0.36;
    // The scale jumps at the band edge, from 0.46 here to 0.52 at 0.6, which keeps the bands
    // visibly apart.
    QTest::newRow("seed just below 0.6") << false << 0.0 << std::nextafter(0.6, 0.0) << 0.46;
    QTest::newRow("seed 0.6 starts the mid band") << false << 0.0 << 0.6 << 0.52;
    QTest::newRow("seed 0.75") << false << 0.0 << 0.75 << 0.62;
    QTest::newRow("seed 0.9 starts the near band") << false << 0.0 << 0.9 << 0.88;
    QTest::newRow("seed 1") << false << 0.0 << 1.0 << 1.04;
    // Seeds outside 0 to 1 are clamped to the nearer end, and NaN below counts as 0.
    QTest::newRow("seed 2") << false << 0.0 << 2.0 << 1.04;
    QTest::newRow("seed -1") << false << 0.0 << -1.0 << 0.26;
    QTest::newRow("seed NaN") << false << 0.0 << nan << 0.26;

    QTest::newRow("overdue an hour") << true << -3600.0 << 0.5 << 1.1;
    QTest::newRow("600 s") << true << 600.0 << 0.5 << 1.1;
    // One second past the level part: 1.1 - 0.2 * 1/3000 is 1.09993.
    QTest::newRow("601 s") << true << 601.0 << 0.5 << 1.09993;
    QTest::newRow("30 minutes") << true << 1800.0 << 0.5 << 1.02;
    QTest::newRow("35 minutes") << true << 2100.0 << 0.5 << 1.0;
    QTest::newRow("an hour") << true << 3600.0 << 0.5 << 0.9;
    // One hour into the 23 between an hour and a day: 0.9 - 0.3 * 3600/82800 is 0.88696.
    QTest::newRow("two hours") << true << 7200.0 << 0.5 << 0.88696;
    QTest::newRow("12 hours") << true << 43200.0 << 0.5 << 0.75652;
    QTest::newRow("a day") << true << 86400.0 << 0.5 << 0.6;
    QTest::newRow("two days") << true << 172800.0 << 0.5 << 0.55;
    // Three of the six days between a day and a week have gone by, so the scale is halfway from
    // 0.6 to 0.3.
    QTest::newRow("four days") << true << 345600.0 << 0.5 << 0.45;
    QTest::newRow("a week") << true << 604800.0 << 0.5 << 0.3;
    QTest::newRow("a year") << true << 31536000.0 << 0.5 << 0.3;
    // Once there is a deadline the seed has no say.
    QTest::newRow("deadline with seed 0") << true << 7200.0 << 0.0 << 0.88696;
    QTest::newRow("deadline with seed 1") << true << 7200.0 << 1.0 << 0.88696;
}

void ScheduleEngineTest::scaleFollowsDeadlineOrSeed() {
    QFETCH(bool, hasDeadline);
    QFETCH(double, secondsLeft);
    QFETCH(double, seed);
    QFETCH(double, expected);
    // Without a deadline secondsLeft goes unused; the 0.0 in those rows is a filler.
    const auto dueAt = hasDeadline ? std::optional<Date>(now + secondsLeft) : std::nullopt;
    const double scale = ScheduleEngine::scale(dueAt, now, seed);
    // The worked values are given to five decimals.
    QVERIFY2(std::fabs(scale - expected) < 5e-6, qPrintable(QString::number(scale, 'g', 17)));
}

void ScheduleEngineTest::dueTodos_data() {
    QTest::addColumn<TaskItem>("item");
    QTest::addColumn<bool>("due");
    // The argument is the number of seconds from now to the deadline, negative when it has passed;
    // nullopt makes a to-do without one.
    const auto todo = [](std::optional<double> dueIn) {
        return Fixtures::todo(QStringLiteral("x"),
                              dueIn ? std::optional<Date>(now + *dueIn) : std::nullopt);
    };

    QTest::newRow("deadline exactly now") << todo(0) << true;
    QTest::newRow("deadline a second ahead") << todo(1) << false;
    QTest::newRow("deadline passed") << todo(-3600) << true;
    QTest::newRow("no deadline") << todo(std::nullopt) << false;

    TaskItem completed = todo(-60);
    completed.completedAt = now - 30;
    QTest::newRow("completed") << completed << false;
    // The deadline has passed in this item and in the reminder below, so the kind alone keeps them
    // out.
    TaskItem longTerm = todo(-60);
    longTerm.kind = ItemKind::longTerm;
    QTest::newRow("long-term task") << longTerm << false;
    TaskItem reminder = todo(-60);
    reminder.kind = ItemKind::reminder;
    reminder.reminder = Fixtures::everyHour();
    QTest::newRow("reminder") << reminder << false;

    // Putting a deadline away stores that deadline. The item stays quiet only while the stored
    // date equals dueAt, so moving the deadline makes it due again.
    TaskItem acknowledged = todo(-60);
    acknowledged.acknowledgedDueAt = acknowledged.dueAt;
    QTest::newRow("deadline put away") << acknowledged << false;
    acknowledged.dueAt = now - 10; // the deadline was changed since
    QTest::newRow("deadline changed after putting away") << acknowledged << true;

    TaskItem snoozed = todo(-60);
    snoozed.snoozedUntil = now + 1;
    QTest::newRow("snoozed, never put away") << snoozed << false;
    // The end of a snooze counts as over at the very instant, just as a deadline counts as
    // reached.
    snoozed.snoozedUntil = now;
    QTest::newRow("snooze ends now") << snoozed << true;
    // A snooze that has run out outweighs the earlier putting away, although acknowledgedDueAt
    // still matches the deadline.
    snoozed.acknowledgedDueAt = snoozed.dueAt;
    QTest::newRow("snooze over, put away before") << snoozed << true;
}

void ScheduleEngineTest::dueTodos() {
    QFETCH(TaskItem, item);
    QFETCH(bool, due);
    // The other to-do is due in a minute. It stands first, so returning the list unfiltered or
    // taking its first element would fail.
    const QList<TaskItem> items = {Fixtures::todo(QStringLiteral("later"), now + 60), item};
    const QList<TaskItem> result = ScheduleEngine::dueItems(items, now);
    QCOMPARE(result, due ? QList<TaskItem>{item} : QList<TaskItem>{});
}

// The order is by deadline, then creation date, then the id as text. The values are crossed on
// purpose: d has the earliest deadline but the latest creation date, and c was created before a
// and b but has the highest id.
void ScheduleEngineTest::dueTodosComeInPresentationOrder() {
    const Date early = now - 7200;
    const Date late = now - 60;
    const Date created = Date{700000000.0};
    // Ids whose text order differs from QUuid's own ordering, which looks at the variant first.
    const TaskItem a =
        withId(Fixtures::todo("a", late, {}, created), "10000000-0000-4000-c000-000000000000");
    const TaskItem b =
        withId(Fixtures::todo("b", late, {}, created), "20000000-0000-4000-8000-000000000000");
    const TaskItem c =
        withId(Fixtures::todo("c", late, {}, created - 1), "FFFFFFFF-0000-4000-8000-000000000000");
    const TaskItem d =
        withId(Fixtures::todo("d", early, {}, created + 5), "30000000-0000-4000-8000-000000000000");
    // Equal in all three keys: input order stays.
    const TaskItem e1 =
        withId(Fixtures::todo("e1", now, {}, created), "00000000-0000-4000-8000-0000000000AA");
    const TaskItem e2 =
        withId(Fixtures::todo("e2", now, {}, created), "00000000-0000-4000-8000-0000000000AA");
    const TaskItem notDue = Fixtures::todo("later", now + 1);

    // The input is shuffled, but e1 stands before e2; the two tie on all three keys, so only a
    // stable sort is sure to keep them so.
    const QList<TaskItem> result = ScheduleEngine::dueItems({e1, b, notDue, a, e2, c, d}, now);
    QStringList titles;
    for (const TaskItem& item : result)
        titles.append(item.title);
    QCOMPARE(titles, QStringList({"d", "c", "a", "b", "e1", "e2"}));
    QCOMPARE(result.value(2), a); // whole copies
}

void ScheduleEngineTest::occurrencesInAWindow_data() {
    QTest::addColumn<ReminderRule>("rule");
    QTest::addColumn<double>("after");
    QTest::addColumn<double>("through");
    QTest::addColumn<QList<Date>>("expected");
    // Shanghai keeps one offset (+8) all year: local hh:mm is (hh - 8):mm UTC.
    const auto at = [](int day, int hour, int minute = 0, int second = 0) {
        // Hours before 8 give a negative offset and so land on the previous day in UTC, which is
        // right: midnight in Shanghai is 16:00 UTC the day before.
        return utc(2024, 6, day) + ((hour - 8) * 3600.0 + minute * 60.0 + second);
    };
    // The same instant as a bare number, for the double columns that hold the window.
    const auto local = [&](int day, int hour, int minute = 0, int second = 0) {
        return at(day, hour, minute, second).secondsSinceReference;
    };
    // 600 minutes after midnight.
    const ReminderRule tenOClock = fixedAt({600});

    QTest::newRow("empty window") << tenOClock << local(3, 9) << local(3, 9) << QList<Date>{};
    // A window that ends before it starts gives an empty list, not an error.
    QTest::newRow("reversed window") << tenOClock << local(3, 11) << local(3, 9) << QList<Date>{};
    // Together with the next row this lets windows be laid end to end: a firing on the seam
    // belongs to the earlier window and is reported once.
    QTest::newRow("starting at the firing excludes it")
        << tenOClock << local(3, 10) << local(3, 12) << QList<Date>{};
    QTest::newRow("ending at the firing includes it")
        << tenOClock << local(3, 9) << local(3, 10) << dates({at(3, 10)});
    QTest::newRow("two-second window")
        << tenOClock << local(3, 9, 59, 59) << local(3, 10, 0, 1) << dates({at(3, 10)});
    // Minute 900 is given twice and fires once, and the result is in time order whatever the order
    // in the rule.
    QTest::newRow("fixed times sorted, repeats once")
        << fixedAt({900, 600, 900}) << local(3, 0) << local(4, 0) << dates({at(3, 10), at(3, 15)});
    // From noon to noon, so the first day gives only its 23:59 and the last only its midnight.
    QTest::newRow("fixed over three days")
        << fixedAt({1439, 0}) << local(3, 12) << local(5, 12)
        << dates({at(3, 23, 59), at(4, 0), at(4, 23, 59), at(5, 0)});
    QList<Date> nineToFive;
    // Nine firings, 09:00 to 17:00. The window stays open until 23:59, so 18:00 is missing because
    // the rule's end is excluded, not because the window is over.
    for (int hour = 9; hour <= 17; ++hour)
        nineToFive.append(at(3, hour));
    QTest::newRow("interval up to, not including, the end")
        << every(60, 540, 1080) << local(3, 0) << local(3, 23, 59) << nineToFive;
    // The steps run 540, 630, 720, 810, 900, 990; the next would be 1080, past the end at 1000.
    QTest::newRow("interval not dividing the window")
        << every(90, 540, 1000) << local(3, 0) << local(4, 0)
        << dates({at(3, 9), at(3, 10, 30), at(3, 12), at(3, 13, 30), at(3, 15), at(3, 16, 30)});
    // The window opens a second after midnight and so misses that day's firing, but its closing
    // midnight counts.
    QTest::newRow("whole-day interval fires once")
        << every(1440, 0, 1440) << local(3, 0, 0, 1) << local(5, 0) << dates({at(4, 0), at(5, 0)});
    QTest::newRow("window inside the gap between firings")
        << every(60, 540, 1080) << local(3, 9, 0, 1) << local(3, 9, 59, 59) << QList<Date>{};

    ReminderRule noWeekdays = tenOClock;
    noWeekdays.weekdays.clear();
    QTest::newRow("invalid: no weekdays")
        << noWeekdays << local(3, 0) << local(5, 0) << QList<Date>{};
    // A rule that fails validation never fires, and the caller gets an empty list.
    QTest::newRow("invalid: no fixed times")
        << fixedAt({}) << local(3, 0) << local(5, 0) << QList<Date>{};
    QTest::newRow("invalid: zero interval")
        << every(0, 540, 1080) << local(3, 0) << local(5, 0) << QList<Date>{};
    // The good time 600 does not fire either: one bad time makes the whole rule invalid.
    QTest::newRow("invalid: fixed time 1440")
        << fixedAt({600, 1440}) << local(3, 0) << local(5, 0) << QList<Date>{};
}

void ScheduleEngineTest::occurrencesInAWindow() {
    QFETCH(ReminderRule, rule);
    QFETCH(double, after);
    QFETCH(double, through);
    QFETCH(QList<Date>, expected);
    QCOMPARE(
        ScheduleEngine::occurrences(rule, Date{after}, Date{through}, calendar("Asia/Shanghai")),
        expected);
}

// Two rules are at work here. A local time skipped by the clock change fires at the first instant
// after the gap, and several such times share one firing. A local time that comes twice fires the
// first time only. Midnight can be skipped too: in the Santiago row the day starts at 01:00, so
// its midnight firing comes at 04:00 UTC, one at 03:00 UTC the next day.
void ScheduleEngineTest::occurrencesOnDaylightSavingDays_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<ReminderRule>("rule");
    QTest::addColumn<double>("after");
    QTest::addColumn<double>("through");
    QTest::addColumn<QList<Date>>("expected");
    const auto seconds = [](int y, int mo, int d, int h, int mi = 0) {
        return utc(y, mo, d, h, mi).secondsSinceReference;
    };

    // Whole local days, given in UTC.
    QTest::newRow("New York spring: 02:30 and 02:40 give 03:00")
        << QByteArray("America/New_York") << fixedAt({150, 160}) << seconds(2024, 3, 10, 5)
        << seconds(2024, 3, 11, 4) << dates({utc(2024, 3, 10, 7)});
    // 01:30 comes at 05:30 UTC and again at 06:30 UTC once the clocks are back; only 05:30 is
    // expected.
    QTest::newRow("New York autumn: 01:30 only the first")
        << QByteArray("America/New_York") << fixedAt({90}) << seconds(2024, 11, 3, 4)
        << seconds(2024, 11, 4, 5) << dates({utc(2024, 11, 3, 5, 30)});
    // The window from 06:00 to 07:00 UTC holds the repeat alone. It must stay empty, even though
    // the first 01:30 lies outside the window.
    QTest::newRow("New York autumn: window holding only the second 01:30")
        << QByteArray("America/New_York") << fixedAt({90}) << seconds(2024, 11, 3, 6)
        << seconds(2024, 11, 3, 7) << QList<Date>{};
    QTest::newRow("Berlin spring: 02:30 and 02:40 give 03:00")
        << QByteArray("Europe/Berlin") << fixedAt({150, 160}) << seconds(2024, 3, 30, 23)
        << seconds(2024, 3, 31, 22) << dates({utc(2024, 3, 31, 1)});
    // The first 02:30 is still summer time, two hours ahead of UTC, hence 00:30.
    QTest::newRow("Berlin autumn: 02:30 only the first")
        << QByteArray("Europe/Berlin") << fixedAt({150}) << seconds(2024, 10, 26, 22)
        << seconds(2024, 10, 27, 23) << dates({utc(2024, 10, 27, 0, 30)});
    // The clocks move by half an hour here, from 02:00 to 02:30. The two skipped times fall on
    // 02:30, which is in the rule as well, so three times give one firing.
    QTest::newRow("Lord Howe spring: 02:10 and 02:20 give 02:30")
        << QByteArray("Australia/Lord_Howe") << fixedAt({130, 140, 150})
        << seconds(2024, 10, 5, 13, 30) << seconds(2024, 10, 6, 13)
        << dates({utc(2024, 10, 5, 15, 30)});
    // The clocks go back from 02:00 to 01:30, so 01:45 comes at 14:45 UTC and again half an hour
    // later.
    QTest::newRow("Lord Howe autumn: 01:45 only the first")
        << QByteArray("Australia/Lord_Howe") << fixedAt({105}) << seconds(2024, 4, 6, 13)
        << seconds(2024, 4, 7, 13, 30) << dates({utc(2024, 4, 6, 14, 45)});

    QList<Date> springHours; // 00:00 … 23:00 on a day of 23 hours: 02:00 becomes 03:00
    // Hour 5 UTC is midnight in New York and hour 27 is 23:00 in summer time. That makes 23
    // instants, with 02:00 and 03:00 both falling on hour 7.
    for (int h = 5; h <= 27; ++h)
        springHours.append(utc(2024, 3, 10, 0) + h * 3600.0);
    // The window opens exactly on the 23:00 firing of the evening before, which is therefore left
    // out, and closes a minute before the next midnight.
    QTest::newRow("hourly on the short day")
        << QByteArray("America/New_York") << every(60, 0, 1440) << seconds(2024, 3, 10, 4)
        << seconds(2024, 3, 11, 3, 59) << springHours;
    QList<Date> autumnHours; // 24 instants; the repeated 01:00 only once
    for (int h = 4; h <= 28; ++h) {
        // Hour 5 UTC is the first 01:00 and hour 6 the second, which must not fire.
        if (h != 6)
            autumnHours.append(utc(2024, 11, 3, 0) + h * 3600.0);
    }
    QTest::newRow("hourly on the long day")
        << QByteArray("America/New_York") << every(60, 0, 1440) << seconds(2024, 11, 3, 3)
        << seconds(2024, 11, 4, 4, 59) << autumnHours;

    // A zone without a clock change, over the same days as the New York spring row: 02:30 is 18:30
    // UTC the day before, both times.
    QTest::newRow("Shanghai: nothing moves")
        << QByteArray("Asia/Shanghai") << fixedAt({150}) << seconds(2024, 3, 9, 16)
        << seconds(2024, 3, 11, 16) << dates({utc(2024, 3, 9, 18, 30), utc(2024, 3, 10, 18, 30)});
    // The day walk must not drift past a day that started late.
    QTest::newRow("Santiago: days around a skipped midnight")
        << QByteArray("America/Santiago") << fixedAt({0, 600}) << seconds(2024, 9, 7, 16)
        << seconds(2024, 9, 9, 16)
        << dates(
               {utc(2024, 9, 8, 4), utc(2024, 9, 8, 13), utc(2024, 9, 9, 3), utc(2024, 9, 9, 13)});
}

void ScheduleEngineTest::occurrencesOnDaylightSavingDays() {
    QFETCH(QByteArray, zone);
    QFETCH(ReminderRule, rule);
    QFETCH(double, after);
    QFETCH(double, through);
    QFETCH(QList<Date>, expected);
    // The zone is part of the row, so the same engine call serves all of them.
    QCOMPARE(ScheduleEngine::occurrences(rule, Date{after}, Date{through}, calendar(zone)),
             expected);
}

void ScheduleEngineTest::occurrencesKeepToTheirWeekdays() {
    const Calendar berlin = calendar("Europe/Berlin");
    // Monday 2024-06-03 00:00 CEST to the next Monday 00:00.
    const Date monday = utc(2024, 6, 2, 22);
    // Weekdays count from Sunday as 1, so 2 and 4 are Monday and Wednesday. 08:00 and 20:00 in
    // Berlin are 06:00 and 18:00 UTC in summer. The window ends at the next Monday's midnight,
    // before that day's first firing.
    const QList<Date> found = ScheduleEngine::occurrences(fixedAt({480, 1200}, {2, 4}), monday,
                                                          monday + 7 * 86400, berlin);
    QCOMPARE(found, dates({utc(2024, 6, 3, 6), utc(2024, 6, 3, 18), utc(2024, 6, 5, 6),
                           utc(2024, 6, 5, 18)}));

    // One whole Tuesday, for a rule of Sundays and Saturdays only.
    const QList<Date> none = ScheduleEngine::occurrences(fixedAt({480}, {1, 7}), monday + 86400,
                                                         monday + 2 * 86400 - 1, berlin);
    QVERIFY(none.isEmpty());
}

void ScheduleEngineTest::nextOccurrence_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<ReminderRule>("rule");
    QTest::addColumn<double>("after");
    // NaN is not equal to anything, itself included, so the test has to ask isnan for this marker.
    QTest::addColumn<double>("expected"); // NaN: none
    // 2024-06-05 is a Wednesday (weekday 4); Shanghai is UTC+8.
    const double wednesdayNoon = utc(2024, 6, 5, 4).secondsSinceReference;
    const double none = std::numeric_limits<double>::quiet_NaN();

    QTest::newRow("later today") << QByteArray("Asia/Shanghai") << fixedAt({900}, {4})
                                 << wednesdayNoon << utc(2024, 6, 5, 7).secondsSinceReference;
    // 10:00 is over by noon and the rule has one weekday, so the search has to go a full seven
    // days ahead.
    QTest::newRow("passed today: a week later")
        << QByteArray("Asia/Shanghai") << fixedAt({600}, {4}) << wednesdayNoon
        << utc(2024, 6, 12, 2).secondsSinceReference;
    // A firing at the given instant does not count as next. A caller can pass the last firing back
    // in and move on.
    QTest::newRow("exactly now: a week later")
        << QByteArray("Asia/Shanghai") << fixedAt({720}, {4}) << wednesdayNoon
        << utc(2024, 6, 12, 4).secondsSinceReference;
    // Thursday 01:00 is the earliest of the four candidates, and in UTC it is still Wednesday,
    // 17:00.
    QTest::newRow("earliest of several days")
        << QByteArray("Asia/Shanghai") << fixedAt({60, 1380}, {5, 6}) << wednesdayNoon
        << utc(2024, 6, 5, 17).secondsSinceReference;
    // Asked half a minute after a firing, the answer is the next full minute, not a minute after
    // the question.
    QTest::newRow("every minute") << QByteArray("Asia/Shanghai") << every(1, 0, 1440)
                                  << wednesdayNoon + 30 << wednesdayNoon + 60;
    // It is Sunday noon, so this week's 02:30 is over. The next Sunday has no 02:30, and the
    // firing moves to 03:00 summer time, 07:00 UTC.
    QTest::newRow("into a skipped hour")
        << QByteArray("America/New_York") << fixedAt({150}, {1})
        << utc(2024, 3, 3, 17).secondsSinceReference << utc(2024, 3, 10, 7).secondsSinceReference;
    ReminderRule noWeekdays = fixedAt({600});
    noWeekdays.weekdays.clear();
    QTest::newRow("no weekdays") << QByteArray("Asia/Shanghai") << noWeekdays << wednesdayNoon
                                 << none;
    // No day ever matches weekday 8, so the search must end with no value and not run on.
    QTest::newRow("weekday 8 only")
        << QByteArray("Asia/Shanghai") << fixedAt({600}, {8}) << wednesdayNoon << none;
}

void ScheduleEngineTest::nextOccurrence() {
    QFETCH(QByteArray, zone);
    QFETCH(ReminderRule, rule);
    QFETCH(double, after);
    QFETCH(double, expected);
    const auto next = ScheduleEngine::nextOccurrence(rule, Date{after}, calendar(zone));
    if (std::isnan(expected)) {
        QVERIFY(!next.has_value());
        // Rows without a next firing stop here, since there is nothing to compare with the window
        // below.
        return;
    }
    QVERIFY(next.has_value());
    QCOMPARE(*next, Date{expected});
    // The same as the first of the eight-day window.
    const QList<Date> window = ScheduleEngine::occurrences(
        rule, Date{after}, *calendar(zone).addingDays(8, Date{after}), calendar(zone));
    // Eight days are enough: a weekly rule that fires at the very instant asked about comes round
    // again after seven, which still lies inside the window. An empty window would give a default
    // Date here and fail the comparison.
    QCOMPARE(window.value(0), *next);
}

QTEST_GUILESS_MAIN(ScheduleEngineTest)
#include "tst_scheduleengine.moc"
