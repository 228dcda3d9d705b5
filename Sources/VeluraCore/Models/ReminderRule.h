#pragma once

#include "Models/ReminderMode.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <set>

// When a periodic reminder fires. All six fields are always present; the ones the mode does not
// use keep their values.
struct ReminderRule {
    ReminderMode mode = ReminderMode::interval;
    std::set<std::int64_t> weekdays; // 1 = Sunday … 7 = Saturday
    QList<std::int64_t> times;       // fixed mode: minutes after midnight
    std::int64_t startMinute = 0;    // interval mode: first firing minute
    std::int64_t endMinute = 0;      // interval mode: end of the window, exclusive
    std::int64_t intervalMinutes = 0;

    // None when the rule can be saved; otherwise the sentence for the first check that fails.
    std::optional<QString> validationMessage() const;

    friend bool operator==(const ReminderRule&, const ReminderRule&) = default;
};
