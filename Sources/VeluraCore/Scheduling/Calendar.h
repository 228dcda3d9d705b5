#pragma once

#include "Models/Date.h"

#include <QTimeZone>

#include <cstdint>
#include <optional>

// Calendar days and wall-clock times in one time zone. Days are the zone's local dates; a day
// begins at the first instant that shows that date. Dates that are not finite or lie hundreds of
// thousands of years away have no day: they give no date, weekday 0 and are on no day.
class Calendar {
public:
    explicit Calendar(QTimeZone zone);
    static Calendar current(); // the user's zone

    QTimeZone timeZone() const;

    Date startOfDay(Date date) const;
    int weekday(Date date) const; // 1 = Sunday … 7 = Saturday
    // Wall-clock hour:minute:00 on the day of `day`; a skipped time gives the next existing
    // instant, a repeated one its first instance; none when it cannot be built.
    std::optional<Date> date(Date day, int hour, int minute) const;
    bool isSameDay(Date a, Date b) const;
    // The same wall-clock time `days` days later (earlier when negative), by the same rules.
    std::optional<Date> addingDays(int days, Date date) const;
    int hour(Date date) const;
    int minute(Date date) const;

private:
    // Wall-clock readings are seconds since 2001-01-01 00:00 on the zone's clock.
    struct Local {
        double wall;
        int offset; // seconds east of UTC
    };
    struct Resolved {
        double instant;
        std::optional<int> offset; // none: the wall-clock time was skipped
    };

    int offsetAt(double seconds) const;
    std::optional<Local> local(Date date) const;
    std::optional<Resolved> resolve(double wall) const;
    std::optional<Resolved> resolveAcrossTransitions(double wall) const;

    QTimeZone m_zone;
};
