#pragma once

#include "Models/BalloonSlot.h"
#include "Models/Date.h"
#include "Models/ReminderRule.h"
#include "Models/TaskItem.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>

// What the all-items window shows, as plain functions over the state: which items each tab lists
// and in which order, the counts, the header line and each row's second line.
namespace TaskListRows {

constexpr int tabCount = 4;
constexpr int completedTab = 3;

QString tabTitle(int tab);
QString emptyText(int tab);

// Tabs 0 to 2: open items of one kind; tab 3: completed items of any kind.
bool belongsToTab(const TaskItem& item, int tab);
// Case-insensitive in `locale`; accents and other marks still count. The search is not trimmed.
bool matchesSearch(const QString& title, const QString& search, const QLocale& locale);
// The tab's items matching the search, in display order: deadline (none last) then creation for
// the open tabs, newest completion first for tab 3; ties keep stored order.
QList<TaskItem> filtered(const QList<TaskItem>& items, int tab, const QString& search,
                         const QLocale& locale);
// The tab's items, ignoring the search.
int count(const QList<TaskItem>& items, int tab);

// "A 件进行中 · E 个空热气球": open to-dos and long-term tasks, and empty balloons.
QString subtitle(const QList<TaskItem>& activeItems, const QList<BalloonSlot>& slots);
QString residentLabel(int residentCount);

// The first firing of a rule after a moment, as the schedule computes it in the user's calendar.
using NextOccurrence = std::function<std::optional<Date>(const ReminderRule&, Date)>;

struct DetailContext {
    Date now;
    QTimeZone zone;
    QLocale locale;
    NextOccurrence nextOccurrence;
};

// The abbreviated date with the short time, e.g. "2026年12月8日 09:05" in Chinese.
QString fullStyle(Date date, const QTimeZone& zone, const QLocale& locale);
// The short time alone, e.g. "09:05".
QString timeOnlyStyle(Date date, const QTimeZone& zone, const QLocale& locale);

// The row's second line: completion, deadline, snooze or the reminder's next flight.
QString detail(const TaskItem& item, const DetailContext& context);

} // namespace TaskListRows
