#pragma once

#include "Models/ReminderRule.h"
#include "Models/TaskItem.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <set>

// What the reminder sheet edits, held apart from the widgets so the reading of an item and the
// building of the saved rule can be checked on their own.
struct ReminderDraft {
    QString title;
    ReminderMode mode = ReminderMode::interval;
    std::set<std::int64_t> weekdays;
    QString times; // as the user writes them
    // Minutes of the day as stored. The pickers show them modulo a day; a value a picker cannot
    // show (an end of 1440, "next midnight") is kept as it is until the user changes that picker.
    std::int64_t startMinute = 0;
    std::int64_t endMinute = 0;
    std::int64_t interval = 0;
    bool enabled = true;

    // Every day, 09:00 to 18:00 once an hour; fixed times 10:00 and 15:00.
    static ReminderRule defaultRule();
    // The sheet's starting point: the item's text, switch and rule, or the default rule.
    static ReminderDraft from(const std::optional<TaskItem>& item);

    // The rule a save hands to the store; none when the fixed times do not read. In interval mode
    // the times text is not read and the rule's times are empty.
    std::optional<ReminderRule> rule() const;

    friend bool operator==(const ReminderDraft&, const ReminderDraft&) = default;
};
