/*
 * Holds one item as a plain value; ScheduleEngine reads its optional dates to decide whether a
 * to-do is due.
 */
#pragma once

#include "Models/Date.h"
#include "Models/ItemKind.h"
#include "Models/ReminderRule.h"

#include <QString>
#include <QUuid>

#include <optional>

// One to-do, long-term task or reminder.
struct TaskItem {
    QUuid id;
    ItemKind kind = ItemKind::todo;
    QString title;
    Date createdAt;
    std::optional<Date> dueAt;
    std::optional<Date> completedAt;
    std::optional<ReminderRule> reminder;
    bool isEnabled = true;
    std::optional<Date> snoozedUntil;
    // Silences the deadline only while equal to dueAt and no snooze is set.
    std::optional<Date> acknowledgedDueAt;
    std::optional<Date> lastReminderAt;

    bool isOpen() const { return !completedAt.has_value(); }

    friend bool operator==(const TaskItem&, const TaskItem&) = default;
};
