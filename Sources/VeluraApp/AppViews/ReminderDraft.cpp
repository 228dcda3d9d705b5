/*
 * Translates between a stored item and the values a sheet edits. Opening a sheet fills a draft
 * from the item, and saving turns the draft back into a rule, with the fixed times kept as text in
 * between.
 */
#include "AppViews/ReminderDraft.h"

#include "AppViews/FixedTimesReader.h"

ReminderRule ReminderDraft::defaultRule() {
    return ReminderRule{ReminderMode::interval, {1, 2, 3, 4, 5, 6, 7}, {600, 900}, 540, 1080, 60};
}

ReminderDraft ReminderDraft::from(const std::optional<TaskItem>& item) {
    // A missing item and an item without a reminder both fall back to the default rule; the latter
    // still keeps its own title and switch.
    const ReminderRule rule = item && item->reminder ? *item->reminder : defaultRule();
    ReminderDraft draft;
    draft.title = item ? item->title : QString();
    draft.enabled = item ? item->isEnabled : true;
    draft.mode = rule.mode;
    draft.weekdays = rule.weekdays;
    draft.interval = rule.intervalMinutes;
    // A rule saved in interval mode has no times, so the field gets sample text, ready for a
    // switch to fixed mode.
    draft.times = rule.times.isEmpty() ? QStringLiteral("10:00, 15:00")
                                       : FixedTimesReader::format(rule.times);
    draft.startMinute = rule.startMinute;
    draft.endMinute = rule.endMinute;
    return draft;
}

std::optional<ReminderRule> ReminderDraft::rule() const {
    QList<std::int64_t> readTimes;
    if (mode == ReminderMode::fixed) {
        const std::optional<QList<std::int64_t>> read = FixedTimesReader::read(times);
        if (!read)
            return std::nullopt;
        readTimes = *read;
    }
    return ReminderRule{mode, weekdays, readTimes, startMinute, endMinute, interval};
}
