/*
 * Checks how Calendar turns instants into wall-clock dates and times of a named zone and back.
 * Instants are seconds counted from 2001-01-01 00:00 UTC; the tables write most of them with
 * utcSeconds(), and each test function builds the calendar for its row's zone. The rows gather
 * around clock changes, where days last 23 or 25 hours and local times are skipped or repeated. A
 * skipped time becomes the instant of the change, a repeated one means its first occurrence, and
 * an impossible request gives no value.
 */
#include <QtTest>

#include "ScheduleFixtures.h"

#include <cmath>
#include <limits>

using ScheduleFixtures::calendar;
using ScheduleFixtures::utc;
using ScheduleFixtures::utcSeconds;

// Daylight-saving days used below (all 2024):
//   America/New_York   Mar 10 02:00 EST -> 03:00 EDT (07:00Z); Nov 3 02:00 EDT -> 01:00 EST
//   (06:00Z) Europe/Berlin      Mar 31 02:00 CET -> 03:00 CEST (01:00Z); Oct 27 03:00 CEST -> 02:00
//   CET (01:00Z) Australia/Lord_Howe Oct 6 02:00 -> 02:30 (+11, 15:30Z on Oct 5); Apr 7 02:00 ->
//   01:30 (+10:30, 15:00Z on Apr 6) America/Santiago   Sep 8 00:00 -> 01:00 (-03, 04:00Z): that day
//   has no midnight;
//                      Apr 7 00:00 -> Apr 6 23:00 (-04, 03:00Z)
class CalendarTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startOfDay_data();
    void startOfDay();
    void weekdayCountsFromSunday_data();
    void weekdayCountsFromSunday();
    void wallClockTimeOnADay_data();
    void wallClockTimeOnADay();
    void sameDayFollowsTheLocalDate_data();
    void sameDayFollowsTheLocalDate();
    void addingDaysKeepsTheWallClock_data();
    void addingDaysKeepsTheWallClock();
    void hourAndMinuteOfTheWallClock_data();
    void hourAndMinuteOfTheWallClock();
    void datesWithoutADay();
};

void CalendarTest::startOfDay_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<double>("date");
    QTest::addColumn<double>("expected");
    // 16:00Z is noon at -4, but the day began at -5, so midnight is 05:00Z. Using the offset of
    // the given instant would give 04:00Z, an hour too early.
    QTest::newRow("New York, spring day")
        << QByteArray("America/New_York") << utcSeconds(2024, 3, 10, 16)
        << utcSeconds(2024, 3, 10, 5);
    // 04:59Z on Nov 4 is still 23:59 on Nov 3 in New York. Midnight lies 24 hours and 59 minutes
    // back, so stepping back by less than a day is not enough.
    QTest::newRow("New York, autumn day")
        << QByteArray("America/New_York") << utcSeconds(2024, 11, 4, 4, 59)
        << utcSeconds(2024, 11, 3, 4);
    // The clock jumps from 00:00 to 01:00, so the first instant of this day is 01:00 local time,
    // 04:00Z.
    QTest::newRow("Santiago, day without midnight")
        << QByteArray("America/Santiago") << utcSeconds(2024, 9, 8, 15)
        << utcSeconds(2024, 9, 8, 4);
    QTest::newRow("Santiago, last second before it")
        << QByteArray("America/Santiago") << utcSeconds(2024, 9, 8, 3, 59, 59)
        << utcSeconds(2024, 9, 7, 4);
    // 03:30Z is the second 23:30 of Apr 6. The repeated hour still belongs to that day, which
    // began at 03:00Z.
    QTest::newRow("Santiago, after the repeated hour")
        << QByteArray("America/Santiago") << utcSeconds(2024, 4, 7, 3, 30)
        << utcSeconds(2024, 4, 6, 3);
    QTest::newRow("Shanghai, last second of the day")
        << QByteArray("Asia/Shanghai") << utcSeconds(2024, 6, 1, 15, 59, 59)
        << utcSeconds(2024, 5, 31, 16);
    // Midnight belongs to the day it opens, so it maps to itself.
    QTest::newRow("Shanghai, midnight itself")
        << QByteArray("Asia/Shanghai") << utcSeconds(2024, 6, 1, 16) << utcSeconds(2024, 6, 1, 16);
    QTest::newRow("Lord Howe, half-hour zone")
        << QByteArray("Australia/Lord_Howe") << utcSeconds(2024, 10, 6, 1)
        << utcSeconds(2024, 10, 5, 13, 30);
    // Seconds counted from 1970 are negative here. Rounding towards zero instead of down would
    // land on the following midnight.
    QTest::newRow("before 1970") << QByteArray("UTC") << utcSeconds(1969, 12, 31, 12)
                                 << utcSeconds(1969, 12, 31);
}

void CalendarTest::startOfDay() {
    QFETCH(QByteArray, zone);
    QFETCH(double, date);
    QFETCH(double, expected);
    QCOMPARE(calendar(zone).startOfDay(Date{date}), Date{expected});
}

// Weekdays run from 1 for Sunday to 7 for Saturday, taken from the local date and not the UTC one.
void CalendarTest::weekdayCountsFromSunday_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<double>("date");
    QTest::addColumn<int>("weekday");
    // 0.0 is the reference instant itself, a Monday, so this row also pins the epoch of Date.
    QTest::newRow("2001-01-01 Monday") << QByteArray("UTC") << 0.0 << 2;
    QTest::newRow("1970-01-01 Thursday") << QByteArray("UTC") << utcSeconds(1970, 1, 1, 23) << 5;
    QTest::newRow("1969-12-28 Sunday") << QByteArray("UTC") << utcSeconds(1969, 12, 28) << 1;
    QTest::newRow("Sunday") << QByteArray("America/New_York") << utcSeconds(2024, 3, 10, 12) << 1;
    QTest::newRow("Saturday") << QByteArray("America/New_York") << utcSeconds(2024, 3, 16, 12) << 7;
    QTest::newRow("Saturday in UTC, Sunday in Shanghai")
        << QByteArray("Asia/Shanghai") << utcSeconds(2024, 6, 1, 16, 30) << 1;
    // 03:00Z on Sunday is 23:00 on Saturday in New York.
    QTest::newRow("Sunday in UTC, Saturday in New York")
        << QByteArray("America/New_York") << utcSeconds(2024, 6, 2, 3) << 7;
}

void CalendarTest::weekdayCountsFromSunday() {
    QFETCH(QByteArray, zone);
    QFETCH(double, date);
    QFETCH(int, weekday);
    QCOMPARE(calendar(zone).weekday(Date{date}), weekday);
}

// The day column only selects a local date; its own time of day must not affect the result.
void CalendarTest::wallClockTimeOnADay_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<double>("day"); // any instant of the day
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<double>("expected"); // NaN: none
    // QtTest checks the type of each streamed value against its column, so the zone names have to
    // be QByteArray and not bare literals.
    const QByteArray newYork = "America/New_York";
    const QByteArray berlin = "Europe/Berlin";
    const QByteArray lordHowe = "Australia/Lord_Howe";
    const QByteArray santiago = "America/Santiago";
    // A double column cannot hold an empty optional, so NaN stands for "no value expected".
    const double none = std::numeric_limits<double>::quiet_NaN();

    const double nySpring = utcSeconds(2024, 3, 10, 16);
    QTest::newRow("NY spring 01:59")
        << newYork << nySpring << 1 << 59 << utcSeconds(2024, 3, 10, 6, 59);
    QTest::newRow("NY spring 02:00 skipped")
        << newYork << nySpring << 2 << 0 << utcSeconds(2024, 3, 10, 7);
    // The clock goes from 02:00 straight to 03:00 at 07:00Z. 02:00, 02:30 and 02:40 all give that
    // instant, the same as 03:00; the minutes are not carried over to 03:30.
    QTest::newRow("NY spring 02:30 skipped")
        << newYork << nySpring << 2 << 30 << utcSeconds(2024, 3, 10, 7);
    QTest::newRow("NY spring 02:40 skipped")
        << newYork << nySpring << 2 << 40 << utcSeconds(2024, 3, 10, 7);
    QTest::newRow("NY spring 03:00") << newYork << nySpring << 3 << 0 << utcSeconds(2024, 3, 10, 7);
    QTest::newRow("NY spring 03:01")
        << newYork << nySpring << 3 << 1 << utcSeconds(2024, 3, 10, 7, 1);
    const double nyAutumn = utcSeconds(2024, 11, 3, 16);
    QTest::newRow("NY autumn 00:59")
        << newYork << nyAutumn << 0 << 59 << utcSeconds(2024, 11, 3, 4, 59);
    // 01:00 comes twice, at 05:00Z and at 06:00Z, and the earlier one counts.
    QTest::newRow("NY autumn 01:00 first")
        << newYork << nyAutumn << 1 << 0 << utcSeconds(2024, 11, 3, 5);
    QTest::newRow("NY autumn 01:30 first")
        << newYork << nyAutumn << 1 << 30 << utcSeconds(2024, 11, 3, 5, 30);
    // 02:00 comes only once, after the repeated hour, so it is two real hours later than the first
    // 01:00.
    QTest::newRow("NY autumn 02:00") << newYork << nyAutumn << 2 << 0 << utcSeconds(2024, 11, 3, 7);
    // The given instant is itself the second 01:30, at 06:30Z, yet the answer is still the first,
    // at 05:30Z.
    QTest::newRow("NY autumn, asked from the second 01:30")
        << newYork << utcSeconds(2024, 11, 3, 6, 30) << 1 << 30 << utcSeconds(2024, 11, 3, 5, 30);

    QTest::newRow("Berlin spring 02:30")
        << berlin << utcSeconds(2024, 3, 31, 12) << 2 << 30 << utcSeconds(2024, 3, 31, 1);
    QTest::newRow("Berlin spring 02:40")
        << berlin << utcSeconds(2024, 3, 31, 12) << 2 << 40 << utcSeconds(2024, 3, 31, 1);
    QTest::newRow("Berlin autumn 02:30 first")
        << berlin << utcSeconds(2024, 10, 27, 12) << 2 << 30 << utcSeconds(2024, 10, 27, 0, 30);
    QTest::newRow("Berlin autumn 03:00")
        << berlin << utcSeconds(2024, 10, 27, 12) << 3 << 0 << utcSeconds(2024, 10, 27, 2);

    // Only half an hour is skipped here, from 02:00 up to 02:30. 02:10 and 02:29 move to 02:30,
    // which is 15:30Z, so code that assumes one-hour gaps fails.
    QTest::newRow("Lord Howe spring 02:10")
        << lordHowe << utcSeconds(2024, 10, 6, 1) << 2 << 10 << utcSeconds(2024, 10, 5, 15, 30);
    QTest::newRow("Lord Howe spring 02:29")
        << lordHowe << utcSeconds(2024, 10, 6, 1) << 2 << 29 << utcSeconds(2024, 10, 5, 15, 30);
    QTest::newRow("Lord Howe spring 02:30")
        << lordHowe << utcSeconds(2024, 10, 6, 1) << 2 << 30 << utcSeconds(2024, 10, 5, 15, 30);
    QTest::newRow("Lord Howe spring 01:59")
        << lordHowe << utcSeconds(2024, 10, 6, 1) << 1 << 59 << utcSeconds(2024, 10, 5, 15, 29);
    // The half hour from 01:30 repeats: 01:45 is first 14:45Z at +11 and then 15:15Z at +10:30.
    QTest::newRow("Lord Howe autumn 01:45 first")
        << lordHowe << utcSeconds(2024, 4, 7, 1) << 1 << 45 << utcSeconds(2024, 4, 6, 14, 45);
    QTest::newRow("Lord Howe autumn 02:00")
        << lordHowe << utcSeconds(2024, 4, 7, 1) << 2 << 0 << utcSeconds(2024, 4, 6, 15, 30);

    // The gap lies at the very start of the day, so the result for 00:00 is the same instant that
    // startOfDay gives.
    QTest::newRow("Santiago skipped midnight")
        << santiago << utcSeconds(2024, 9, 8, 15) << 0 << 0 << utcSeconds(2024, 9, 8, 4);
    QTest::newRow("Santiago 00:30 skipped")
        << santiago << utcSeconds(2024, 9, 8, 15) << 0 << 30 << utcSeconds(2024, 9, 8, 4);
    // Here the repeated hour is the last one of the day: 23:30 falls at 02:30Z and again at 03:30Z
    // on the next UTC date.
    QTest::newRow("Santiago 23:30 first")
        << santiago << utcSeconds(2024, 4, 6, 15) << 23 << 30 << utcSeconds(2024, 4, 7, 2, 30);

    // 20:00Z on Jun 1 is already 04:00 on Jun 2 in Shanghai, so 10:00 is sought on Jun 2.
    QTest::newRow("Shanghai 10:00") << QByteArray("Asia/Shanghai") << utcSeconds(2024, 6, 1, 20)
                                    << 10 << 0 << utcSeconds(2024, 6, 2, 2);
    QTest::newRow("Shanghai 23:59") << QByteArray("Asia/Shanghai") << utcSeconds(2024, 6, 1, 20)
                                    << 23 << 59 << utcSeconds(2024, 6, 2, 15, 59);

    // Values out of range are refused, not carried over: hour 24 does not become the next
    // midnight.
    QTest::newRow("hour 24") << newYork << nySpring << 24 << 0 << none;
    QTest::newRow("minute 60") << newYork << nySpring << 10 << 60 << none;
    QTest::newRow("negative hour") << newYork << nySpring << -1 << 0 << none;
}

void CalendarTest::wallClockTimeOnADay() {
    QFETCH(QByteArray, zone);
    QFETCH(double, day);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(double, expected);
    const auto date = calendar(zone).date(Date{day}, hour, minute);
    // NaN never equals itself, so this row kind has to be recognised with isnan() before any
    // comparison.
    if (std::isnan(expected)) {
        QVERIFY(!date.has_value());
        return;
    }
    QVERIFY(date.has_value());
    QCOMPARE(*date, Date{expected});
}

void CalendarTest::sameDayFollowsTheLocalDate_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("Shanghai midnight splits a UTC day")
        << QByteArray("Asia/Shanghai") << utcSeconds(2024, 6, 1, 15, 59, 59)
        << utcSeconds(2024, 6, 1, 16) << false;
    // The two instants are 24:59:59 apart and still share a date, so a test for less than 86400
    // seconds would be wrong.
    QTest::newRow("the 25-hour day in New York")
        << QByteArray("America/New_York") << utcSeconds(2024, 11, 3, 4)
        << utcSeconds(2024, 11, 4, 4, 59, 59) << true;
    // Only 23 hours apart, but 04:00Z is already midnight of Mar 11.
    QTest::newRow("the 23-hour day in New York ends early")
        << QByteArray("America/New_York") << utcSeconds(2024, 3, 10, 5)
        << utcSeconds(2024, 3, 11, 4) << false;
    QTest::newRow("same instant") << QByteArray("Europe/Berlin") << 1.5 << 1.5 << true;
}

void CalendarTest::sameDayFollowsTheLocalDate() {
    QFETCH(QByteArray, zone);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(bool, same);
    QCOMPARE(calendar(zone).isSameDay(Date{a}, Date{b}), same);
    // The answer must not depend on the order of the arguments.
    QCOMPARE(calendar(zone).isSameDay(Date{b}, Date{a}), same);
}

void CalendarTest::addingDaysKeepsTheWallClock_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<double>("date");
    QTest::addColumn<int>("days");
    QTest::addColumn<double>("expected");
    const QByteArray newYork = "America/New_York";
    // Noon stays noon: from 17:00Z at -5 to 16:00Z at -4, which is 23 hours and not 86400 seconds.
    QTest::newRow("into the short day")
        << newYork << utcSeconds(2024, 3, 9, 17) << 1 << utcSeconds(2024, 3, 10, 16);
    // 07:30Z is 02:30 local time, which the next day skips, so the result is the instant of the
    // change, as for date().
    QTest::newRow("onto a skipped time")
        << newYork << utcSeconds(2024, 3, 9, 7, 30) << 1 << utcSeconds(2024, 3, 10, 7);
    QTest::newRow("back over the change")
        << newYork << utcSeconds(2024, 3, 11, 16) << -2 << utcSeconds(2024, 3, 9, 17);
    QTest::newRow("eight days over the change")
        << newYork << utcSeconds(2024, 3, 5, 17) << 8 << utcSeconds(2024, 3, 13, 16);
    // 02:30 comes twice on Oct 27; the first, at 00:30Z, is taken.
    QTest::newRow("onto a repeated time: first")
        << QByteArray("Europe/Berlin") << utcSeconds(2024, 10, 26, 0, 30) << 1
        << utcSeconds(2024, 10, 27, 0, 30);
    // Shanghai has no clock change in this span, so three days are exactly 3 * 86400 seconds, and
    // the part below a second must survive.
    QTest::newRow("fraction kept") << QByteArray("Asia/Shanghai") << 800000000.123456789 << 3
                                   << 800000000.123456789 + 3 * 86400;
    QTest::newRow("zero days") << newYork << 800000000.987654321 << 0 << 800000000.987654321;
    // The fraction must also survive when the offset changes between the two days.
    QTest::newRow("fraction over the change")
        << newYork << utcSeconds(2024, 3, 9, 17) + 0.1 << 1 << utcSeconds(2024, 3, 10, 16) + 0.1;
}

void CalendarTest::addingDaysKeepsTheWallClock() {
    QFETCH(QByteArray, zone);
    QFETCH(double, date);
    QFETCH(int, days);
    QFETCH(double, expected);
    const auto later = calendar(zone).addingDays(days, Date{date});
    QVERIFY(later.has_value());
    QCOMPARE(*later, Date{expected});
}

void CalendarTest::hourAndMinuteOfTheWallClock_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<double>("date");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    // Both passes through 01:30 read the same on the clock, so hour and minute alone cannot tell
    // them apart.
    QTest::newRow("second 01:30 in New York")
        << QByteArray("America/New_York") << utcSeconds(2024, 11, 3, 6, 30) << 1 << 30;
    QTest::newRow("half-hour offset")
        << QByteArray("Australia/Lord_Howe") << utcSeconds(2024, 6, 1) << 10 << 30;
    QTest::newRow("before 1970") << QByteArray("UTC") << utcSeconds(1969, 7, 20, 20, 17, 40) << 20
                                 << 17;
    // Half a second past 23:59:59 must be cut off, not rounded up to 00:00 of the next day.
    QTest::newRow("last second of a day")
        << QByteArray("Asia/Shanghai") << utcSeconds(2024, 6, 1, 15, 59, 59) + 0.5 << 23 << 59;
}

void CalendarTest::hourAndMinuteOfTheWallClock() {
    QFETCH(QByteArray, zone);
    QFETCH(double, date);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QCOMPARE(calendar(zone).hour(Date{date}), hour);
    QCOMPARE(calendar(zone).minute(Date{date}), minute);
}

void CalendarTest::datesWithoutADay() {
    const Calendar berlin = calendar("Europe/Berlin");
    // Besides NaN and infinity, 1e300 and -1e300 are finite but far beyond a 64-bit count of
    // seconds, so they must be caught before any conversion to an integer.
    for (double seconds : {std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(), 1e300, -1e300}) {
        const Date date{seconds};
        // 0 lies outside 1 to 7 and so marks a date that has no weekday.
        QCOMPARE(berlin.weekday(date), 0);
        QVERIFY(!berlin.date(date, 10, 0).has_value());
        QVERIFY(!berlin.addingDays(1, date).has_value());
        // Without a day there is nothing to share, so even the same value compared with itself
        // gives false.
        QVERIFY(!berlin.isSameDay(date, date));
        const double start = berlin.startOfDay(date).secondsSinceReference;
        // startOfDay returns a plain Date and cannot report failure; it hands the input back. NaN
        // needs its own check because == is false for it.
        QVERIFY(start == seconds || (std::isnan(start) && std::isnan(seconds)));
    }
}

QTEST_GUILESS_MAIN(CalendarTest)
#include "tst_calendar.moc"
