/*
 * Checks which sentence ReminderRule::validationMessage gives for a rule, and that a good rule
 * gives none. Each row describes a rule as plain numbers, and the test function builds it and
 * compares the result. The rows also fix the order of the checks: weekdays first, then either the
 * window and the step or the fixed times, depending on the mode. Rows with several mistakes show
 * which one wins.
 */
#include "Models/ReminderRule.h"

#include <QtTest>

namespace {
// The sentences are compared word for word, so a change of wording in the rule has to be made here
// too.
const QString noWeekday = QStringLiteral("请选择提醒的星期。");
const QString badWindow = QStringLiteral("结束时间需要晚于开始时间。");
const QString badInterval = QStringLiteral("提醒间隔需要在 1 分钟至 24 小时之间。");
const QString badTimes = QStringLiteral("请添加有效的提醒时间。");
// Weekdays run from 1 to 7; the rows with 0 and 8 step just outside.
const QList<int> everyDay{1, 2, 3, 4, 5, 6, 7};
} // namespace

class RuleValidationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstFailingCheckGivesTheSentence_data();
    void firstFailingCheckGivesTheSentence();
};

// Times are minutes since midnight: 540 is 09:00 and 1080 is 18:00.
void RuleValidationTest::firstFailingCheckGivesTheSentence_data() {
    QTest::addColumn<bool>("interval");
    QTest::addColumn<QList<int>>("weekdays");
    QTest::addColumn<QList<int>>("times");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("every");
    QTest::addColumn<QString>("message"); // empty = valid

    // Weekdays come first, whatever the mode and whatever else is wrong.
    QTest::newRow("no weekday, interval")
        << true << QList<int>{} << QList<int>{} << 540 << 1080 << 60 << noWeekday;
    QTest::newRow("no weekday, fixed")
        << false << QList<int>{} << QList<int>{600} << 0 << 0 << 0 << noWeekday;
    QTest::newRow("weekday 0") << true << QList<int>{0, 1} << QList<int>{} << 540 << 1080 << 60
                               << noWeekday;
    QTest::newRow("weekday 8, fixed")
        << false << QList<int>{7, 8} << QList<int>{600} << 0 << 0 << 0 << noWeekday;
    QTest::newRow("weekday 0 before bad window")
        << true << QList<int>{0} << QList<int>{} << 600 << 600 << 0 << noWeekday;

    // Interval mode: the window before the step; times are not looked at.
    QTest::newRow("office hours") << true << everyDay << QList<int>{} << 540 << 1080 << 60
                                  << QString();
    QTest::newRow("interval ignores bad times")
        << true << QList<int>{2} << QList<int>{-5, 2000} << 540 << 1080 << 60 << QString();
    // An end of 1440, the midnight that closes the day, is allowed, while a start can be 1439 at
    // most. This is the latest and shortest window.
    QTest::newRow("last minute") << true << everyDay << QList<int>{} << 1439 << 1440 << 1
                                 << QString();
    // A step may be as long as the day; 1441 is refused further down.
    QTest::newRow("whole day, one step")
        << true << everyDay << QList<int>{} << 0 << 1440 << 1440 << QString();
    QTest::newRow("start equals end")
        << true << everyDay << QList<int>{} << 600 << 600 << 60 << badWindow;
    QTest::newRow("start after end")
        << true << everyDay << QList<int>{} << 700 << 600 << 60 << badWindow;
    QTest::newRow("start -1") << true << everyDay << QList<int>{} << -1 << 600 << 60 << badWindow;
    // The start comes before the end here, so only the range check can refuse it.
    QTest::newRow("start 1440") << true << everyDay << QList<int>{} << 1440 << 1441 << 60
                                << badWindow;
    QTest::newRow("end 1441") << true << everyDay << QList<int>{} << 600 << 1441 << 60 << badWindow;
    QTest::newRow("bad window before bad step")
        << true << everyDay << QList<int>{} << 600 << 600 << 0 << badWindow;
    QTest::newRow("step 0") << true << everyDay << QList<int>{} << 540 << 1080 << 0 << badInterval;
    QTest::newRow("step 1441") << true << everyDay << QList<int>{} << 540 << 1080 << 1441
                               << badInterval;
    QTest::newRow("step -60") << true << everyDay << QList<int>{} << 540 << 1080 << -60
                              << badInterval;

    // Fixed mode: only the times; the window fields are not looked at.
    QTest::newRow("no times") << false << everyDay << QList<int>{} << 540 << 1080 << 60 << badTimes;
    // 1440 is good as the end of a window but not as a fixed time, since it already belongs to the
    // next day.
    QTest::newRow("time 1440") << false << everyDay << QList<int>{1440} << 540 << 1080 << 60
                               << badTimes;
    QTest::newRow("time -1") << false << everyDay << QList<int>{-1} << 540 << 1080 << 60
                             << badTimes;
    // One bad time spoils the whole rule; it is not skipped in favour of the good ones.
    QTest::newRow("one bad among good")
        << false << everyDay << QList<int>{600, 1500, 700} << 0 << 0 << 0 << badTimes;
    // The window from 900 to 100 and the step 0 would both fail in interval mode.
    QTest::newRow("first and last minute")
        << false << everyDay << QList<int>{0, 1439} << 900 << 100 << 0 << QString();
    // Times need neither be sorted nor differ from each other to be valid.
    QTest::newRow("repeats and disorder")
        << false << QList<int>{3} << QList<int>{900, 600, 900} << -1 << 5000 << -3 << QString();
}

void RuleValidationTest::firstFailingCheckGivesTheSentence() {
    QFETCH(bool, interval);
    QFETCH(QList<int>, weekdays);
    QFETCH(QList<int>, times);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, every);
    QFETCH(QString, message);

    ReminderRule rule;
    rule.mode = interval ? ReminderMode::interval : ReminderMode::fixed;
    // Weekdays are inserted one by one, while the times below are appended and so keep their order
    // and repeats.
    for (int day : weekdays)
        rule.weekdays.insert(day);
    for (int minute : times)
        rule.times.append(minute);
    rule.startMinute = start;
    rule.endMinute = end;
    rule.intervalMinutes = every;

    QCOMPARE(rule.validationMessage().value_or(QString()), message);
    // The line above cannot tell a missing message from an empty one, as value_or turns both into
    // an empty string. This one insists that a valid rule has no message at all.
    QCOMPARE(rule.validationMessage().has_value(), !message.isEmpty());
}

QTEST_GUILESS_MAIN(RuleValidationTest)
#include "tst_rulevalidation.moc"
