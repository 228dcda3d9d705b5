#include "Scheduling/ScheduleEngine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

struct Breakpoint {
    double secondsLeft;
    double scale;
};

// Nearer deadlines fly larger; beyond a week the deadline no longer matters.
constexpr std::array<Breakpoint, 4> deadlineCurve = {{
    {600, 1.1},
    {3600, 0.9},
    {86400, 0.6},
    {604800, 0.3},
}};

// Without a deadline the seed picks a size inside its depth band, with gaps between the bands.
constexpr double midBandStart = 0.6;
constexpr double nearBandStart = 0.9;

constexpr int lookAheadDays = 8;

double seedScale(double seed) {
    double s = seed >= 0 ? seed : 0; // also NaN
    if (s >= 1)
        s = 1;
    if (s < midBandStart)
        return 0.26 + (s / 0.6) * 0.2;
    if (s < nearBandStart)
        return 0.52 + ((s - 0.6) / 0.3) * 0.2;
    return 0.88 + ((s - 0.9) / 0.1) * 0.16;
}

bool isDue(const TaskItem& item, Date now) {
    if (item.kind != ItemKind::todo || item.completedAt)
        return false;
    if (!item.dueAt || !(*item.dueAt <= now))
        return false;
    if (item.snoozedUntil)
        return *item.snoozedUntil <= now;
    return item.acknowledgedDueAt != item.dueAt;
}

// The order of the canonical upper-case text, which is the order of the sixteen bytes.
bool idBefore(const QUuid& a, const QUuid& b) {
    if (a.data1 != b.data1)
        return a.data1 < b.data1;
    if (a.data2 != b.data2)
        return a.data2 < b.data2;
    if (a.data3 != b.data3)
        return a.data3 < b.data3;
    return std::lexicographical_compare(std::begin(a.data4), std::end(a.data4), std::begin(b.data4),
                                        std::end(b.data4));
}

// A total order, not-a-number last: a damaged creation stamp must not break the sort.
bool earlier(Date a, Date b) {
    const bool aUnordered = std::isnan(a.secondsSinceReference);
    const bool bUnordered = std::isnan(b.secondsSinceReference);
    if (aUnordered || bUnordered)
        return !aUnordered && bUnordered;
    return a < b;
}

bool presentedBefore(const TaskItem& a, const TaskItem& b) {
    if (earlier(*a.dueAt, *b.dueAt))
        return true;
    if (earlier(*b.dueAt, *a.dueAt))
        return false;
    if (earlier(a.createdAt, b.createdAt))
        return true;
    if (earlier(b.createdAt, a.createdAt))
        return false;
    return idBefore(a.id, b.id);
}

// Calls `visit` with each firing instant in (after, through], in ascending order; stops early
// when `visit` returns false. Within a day the instants of ascending minutes never descend (a
// skipped time moves to the end of the gap, a repeated one keeps its first instance), and days
// follow each other, so the first day is entered by bisection and each day left at the first
// instant past the window.
template <typename Visit>
void walkFirings(const ReminderRule& rule, Date after, Date through, const Calendar& calendar,
                 Visit visit) {
    if (!(through > after) || rule.validationMessage())
        return;

    std::vector<std::int64_t> fixedMinutes;
    std::int64_t count = 0;
    if (rule.mode == ReminderMode::fixed) {
        fixedMinutes.assign(rule.times.begin(), rule.times.end());
        std::sort(fixedMinutes.begin(), fixedMinutes.end());
        fixedMinutes.erase(std::unique(fixedMinutes.begin(), fixedMinutes.end()),
                           fixedMinutes.end());
        count = static_cast<std::int64_t>(fixedMinutes.size());
    } else {
        // A valid rule has start < end and an interval of at least one minute.
        count =
            (rule.endMinute - rule.startMinute + rule.intervalMinutes - 1) / rule.intervalMinutes;
    }
    const auto minuteAt = [&](std::int64_t index) {
        return rule.mode == ReminderMode::fixed ? fixedMinutes[static_cast<std::size_t>(index)]
                                                : rule.startMinute + index * rule.intervalMinutes;
    };

    const Date firstDay = calendar.startOfDay(after);
    const Date lastDay = calendar.startOfDay(through);
    Date day = firstDay;
    while (day <= lastDay) {
        if (rule.weekdays.count(calendar.weekday(day))) {
            const auto candidate = [&](std::int64_t index) {
                const std::int64_t minute = minuteAt(index);
                return calendar.date(day, static_cast<int>(minute / 60),
                                     static_cast<int>(minute % 60));
            };
            std::int64_t index = 0;
            if (day == firstDay) {
                std::int64_t high = count;
                while (index < high) {
                    const std::int64_t middle = index + (high - index) / 2;
                    const auto at = candidate(middle);
                    if (at && *at > after)
                        high = middle;
                    else
                        index = middle + 1;
                }
            }
            for (; index < count; ++index) {
                const auto at = candidate(index);
                if (!at)
                    continue;
                if (*at > through)
                    break;
                if (*at <= after || !calendar.isSameDay(*at, day))
                    continue;
                if (!visit(*at))
                    return;
            }
        }
        const auto next = calendar.addingDays(1, day);
        if (!next)
            return;
        // The next day's start, not just the same wall-clock time a day later: a day whose
        // midnight was skipped starts later than 00:00, and the walk must not drift past the
        // last day's start.
        const Date nextDay = calendar.startOfDay(*next);
        if (!(nextDay > day))
            return;
        day = nextDay;
    }
}

} // namespace

namespace ScheduleEngine {

double scale(std::optional<Date> dueAt, Date now, double seed) {
    if (!dueAt)
        return seedScale(seed);
    const double r = *dueAt - now;
    if (r <= deadlineCurve.front().secondsLeft)
        return deadlineCurve.front().scale;
    for (std::size_t i = 1; i < deadlineCurve.size(); ++i) {
        const Breakpoint low = deadlineCurve[i - 1];
        const Breakpoint high = deadlineCurve[i];
        if (r <= high.secondsLeft)
            return low.scale + (high.scale - low.scale) *
                                   ((r - low.secondsLeft) / (high.secondsLeft - low.secondsLeft));
    }
    return deadlineCurve.back().scale; // also when r is NaN
}

QList<TaskItem> dueItems(const QList<TaskItem>& items, Date now) {
    // Sort pointers, copy once.
    std::vector<const TaskItem*> due;
    for (const TaskItem& item : items) {
        if (isDue(item, now))
            due.push_back(&item);
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const TaskItem* a, const TaskItem* b) { return presentedBefore(*a, *b); });
    QList<TaskItem> result;
    result.reserve(static_cast<qsizetype>(due.size()));
    for (const TaskItem* item : due)
        result.append(*item);
    return result;
}

QList<Date> occurrences(const ReminderRule& rule, Date after, Date through,
                        const Calendar& calendar) {
    QList<Date> result;
    walkFirings(rule, after, through, calendar, [&](Date at) {
        // Ascending already; two minutes skipped by one clock change land on one instant.
        if (result.isEmpty() || result.last() != at)
            result.append(at);
        return true;
    });
    return result;
}

std::optional<Date> nextOccurrence(const ReminderRule& rule, Date after, const Calendar& calendar) {
    const auto end = calendar.addingDays(lookAheadDays, after);
    if (!end)
        return std::nullopt;
    std::optional<Date> first;
    walkFirings(rule, after, *end, calendar, [&](Date at) {
        first = at;
        return false;
    });
    return first;
}

} // namespace ScheduleEngine
