/*
 * Checks a reminder rule, weekdays first and then just the fields its mode uses.
 */
#include "Models/ReminderRule.h"

namespace {
constexpr std::int64_t lastMinuteOfDay = 1439;
constexpr std::int64_t minutesPerDay = 1440;

bool within(std::int64_t value, std::int64_t lowest, std::int64_t highest) {
    return value >= lowest && value <= highest;
}
} // namespace

std::optional<QString> ReminderRule::validationMessage() const {
    // The set is sorted, so its first and last elements bound the rest; the empty test must
    // precede reading them.
    if (weekdays.empty() || *weekdays.begin() < 1 || *weekdays.rbegin() > 7)
        return QStringLiteral("请选择提醒的星期。");

    switch (mode) {
    case ReminderMode::interval:
        // The end may be 1440, so a window from 1439 to 1440 passes.
        if (!within(startMinute, 0, lastMinuteOfDay) || startMinute >= endMinute ||
            !within(endMinute, 1, minutesPerDay))
            return QStringLiteral("结束时间需要晚于开始时间。");
        if (!within(intervalMinutes, 1, minutesPerDay))
            return QStringLiteral("提醒间隔需要在 1 分钟至 24 小时之间。");
        return std::nullopt;
    case ReminderMode::fixed:
        if (times.isEmpty())
            return QStringLiteral("请添加有效的提醒时间。");
        for (std::int64_t minute : times) {
            if (!within(minute, 0, lastMinuteOfDay))
                return QStringLiteral("请添加有效的提醒时间。");
        }
        return std::nullopt;
    }
    return std::nullopt;
}
