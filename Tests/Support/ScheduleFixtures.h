#pragma once

#include "Models/Date.h"
#include "Models/ReminderRule.h"
#include "Scheduling/Calendar.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>

#include <set>

// QCOMPARE of two dates compares them exactly (not fuzzily, as it would two doubles) and prints
// them as UTC with the raw seconds.
inline char* toString(const Date& date) {
    const QByteArray text = date.toDateTime().toString(Qt::ISODateWithMs).toUtf8() + " (" +
                            QByteArray::number(date.secondsSinceReference, 'g', 17) + ")";
    return qstrdup(text.constData());
}

// Instants written as UTC wall-clock times, and calendars over named zones.
namespace ScheduleFixtures {

inline Date utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return Date::fromDateTime(
        QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc()));
}

inline double utcSeconds(int year, int month, int day, int hour = 0, int minute = 0,
                         int second = 0) {
    return utc(year, month, day, hour, minute, second).secondsSinceReference;
}

inline Calendar calendar(const QByteArray& zoneId) {
    return Calendar(QTimeZone(zoneId));
}

inline std::set<std::int64_t> everyDay() {
    return {1, 2, 3, 4, 5, 6, 7};
}

inline ReminderRule fixedAt(QList<std::int64_t> times,
                            std::set<std::int64_t> weekdays = everyDay()) {
    return ReminderRule{ReminderMode::fixed, std::move(weekdays), std::move(times), 540, 1080, 60};
}

inline ReminderRule every(std::int64_t interval, std::int64_t start, std::int64_t end,
                          std::set<std::int64_t> weekdays = everyDay()) {
    return ReminderRule{ReminderMode::interval, std::move(weekdays), {}, start, end, interval};
}

} // namespace ScheduleFixtures
