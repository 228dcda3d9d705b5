#include "Scheduling/Calendar.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace {

constexpr double secondsPerDay = 86400;
// Far beyond any date the program meets, well inside what QDateTime and int64 days can hold.
constexpr double largestSeconds = 1e13;
constexpr qint64 referenceUnixMSecs = 978307200000; // 2001-01-01 00:00 UTC
// No zone has ever been 16 hours from UTC (not even with local mean time), so the instant of a
// wall-clock time lies within this margin of the wall-clock value read as UTC.
constexpr double offsetMargin = 16 * 3600;
// Days count from 2001-01-01, a Monday: weekday 2 when Sunday is 1.
constexpr std::int64_t weekdayOfDayZero = 2;

bool inRange(double seconds) {
    return std::isfinite(seconds) && std::fabs(seconds) < largestSeconds;
}

std::int64_t dayNumber(double local) {
    return static_cast<std::int64_t>(std::floor(local / secondsPerDay));
}

double secondsOfDay(double local) {
    return local - static_cast<double>(dayNumber(local)) * secondsPerDay;
}

QDateTime utcDateTime(double seconds) {
    const auto msecs = static_cast<qint64>(std::floor(seconds * 1000));
    return QDateTime::fromMSecsSinceEpoch(msecs + referenceUnixMSecs, Qt::UTC);
}

double secondsOf(const QDateTime& utc) {
    return static_cast<double>(utc.toMSecsSinceEpoch() - referenceUnixMSecs) / 1000.0;
}

} // namespace

Calendar::Calendar(QTimeZone zone)
    : m_zone(std::move(zone)) {}

Calendar Calendar::current() {
    return Calendar(QTimeZone::systemTimeZone());
}

QTimeZone Calendar::timeZone() const {
    return m_zone;
}

int Calendar::offsetAt(double seconds) const {
    return m_zone.offsetFromUtc(utcDateTime(seconds));
}

std::optional<Calendar::Local> Calendar::local(Date date) const {
    const double seconds = date.secondsSinceReference;
    if (!inRange(seconds))
        return std::nullopt;
    const int offset = offsetAt(seconds);
    return Local{seconds + offset, offset};
}

std::optional<Calendar::Resolved> Calendar::resolve(double wall) const {
    if (!inRange(wall))
        return std::nullopt;
    // Usually one offset rules the whole neighbourhood and the answer is direct.
    const int before = offsetAt(wall - offsetMargin);
    const int after = offsetAt(wall + offsetMargin);
    if (before == after && offsetAt(wall - before) == before)
        return Resolved{wall - before, before};
    return resolveAcrossTransitions(wall);
}

// Near a change of offset: of the instants that show `wall`, the first; when none does (the time
// was skipped), the instant of the change that jumped over it, the first that exists after it.
std::optional<Calendar::Resolved> Calendar::resolveAcrossTransitions(double wall) const {
    const double from = wall - 2 * offsetMargin;
    const QTimeZone::OffsetDataList changes =
        m_zone.transitions(utcDateTime(from), utcDateTime(wall + 2 * offsetMargin));
    int offset = offsetAt(from);
    double segmentStart = -std::numeric_limits<double>::infinity();
    std::optional<Resolved> skippedTo;
    for (qsizetype i = 0; i <= changes.size(); ++i) {
        const bool last = i == changes.size();
        const double segmentEnd =
            last ? std::numeric_limits<double>::infinity() : secondsOf(changes[i].atUtc);
        const double candidate = wall - offset;
        if (candidate >= segmentStart && candidate < segmentEnd)
            return Resolved{candidate, offset}; // segments ascend: the first fit comes first
        if (last)
            break;
        const int next = changes[i].offsetFromUtc;
        if (!skippedTo && segmentEnd + offset <= wall && wall < segmentEnd + next)
            skippedTo = Resolved{segmentEnd, std::nullopt};
        offset = next;
        segmentStart = segmentEnd;
    }
    return skippedTo;
}

Date Calendar::startOfDay(Date date) const {
    const auto now = local(date);
    if (!now)
        return date;
    if (const auto start = resolve(static_cast<double>(dayNumber(now->wall)) * secondsPerDay))
        return Date{start->instant};
    return date;
}

int Calendar::weekday(Date date) const {
    const auto now = local(date);
    if (!now)
        return 0;
    const std::int64_t index = (dayNumber(now->wall) + weekdayOfDayZero - 1) % 7;
    return static_cast<int>(index < 0 ? index + 7 : index) + 1;
}

std::optional<Date> Calendar::date(Date day, int hour, int minute) const {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return std::nullopt;
    const auto now = local(day);
    if (!now)
        return std::nullopt;
    const double wall =
        static_cast<double>(dayNumber(now->wall)) * secondsPerDay + hour * 3600.0 + minute * 60.0;
    const auto instant = resolve(wall);
    if (!instant)
        return std::nullopt;
    return Date{instant->instant};
}

bool Calendar::isSameDay(Date a, Date b) const {
    const auto localA = local(a);
    const auto localB = local(b);
    return localA && localB && dayNumber(localA->wall) == dayNumber(localB->wall);
}

std::optional<Date> Calendar::addingDays(int days, Date date) const {
    const auto now = local(date);
    if (!now)
        return std::nullopt;
    const std::int64_t day = dayNumber(now->wall);
    const double wall = static_cast<double>(day + days) * secondsPerDay + secondsOfDay(now->wall);
    const auto later = resolve(wall);
    if (!later)
        return std::nullopt;
    if (!later->offset)
        return Date{later->instant};
    // One addition of whole seconds, so a fractional date keeps every bit of its fraction.
    const double shift = static_cast<double>(days) * secondsPerDay + (now->offset - *later->offset);
    return Date{date.secondsSinceReference + shift};
}

int Calendar::hour(Date date) const {
    const auto now = local(date);
    return now ? static_cast<int>(secondsOfDay(now->wall) / 3600) : 0;
}

int Calendar::minute(Date date) const {
    const auto now = local(date);
    return now ? static_cast<int>(std::fmod(secondsOfDay(now->wall), 3600) / 60) : 0;
}
