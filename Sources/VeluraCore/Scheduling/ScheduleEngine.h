#pragma once

#include "Models/Date.h"
#include "Models/ReminderRule.h"
#include "Models/TaskItem.h"
#include "Scheduling/Calendar.h"

#include <QList>

#include <optional>

// The time rules: how near a balloon flies, which to-dos are due, when reminders fire. Pure
// functions; the caller passes the current date and the calendar.
namespace ScheduleEngine {
// A balloon's target scale, 0.26 … 1.1: from the deadline when there is one, else from the depth
// seed within its band.
double scale(std::optional<Date> dueAt, Date now, double seed);
// The open to-dos due at `now` (not snoozed, deadline not put away), by deadline, then creation,
// then id.
QList<TaskItem> dueItems(const QList<TaskItem>& items, Date now);
// Every firing instant of a valid rule in (after, through], ascending, each once.
QList<Date> occurrences(const ReminderRule& rule, Date after, Date through,
                        const Calendar& calendar);
// The first firing instant after `after` within eight days; none for an invalid rule.
std::optional<Date> nextOccurrence(const ReminderRule& rule, Date after, const Calendar& calendar);
} // namespace ScheduleEngine
