/*
 * Computes what the all-items window displays, without keeping any state of its own. belongsToTab
 * is the single rule for membership: filtered() combines it with the search and then sorts, while
 * count() uses it alone. The row texts are built from a DetailContext that passes in the current
 * time, zone, locale and schedule, so nothing here reads the clock.
 */
#include "AppViews/TaskListRows.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <limits>

namespace TaskListRows {

namespace {

struct TabInfo {
    const char16_t* title;
    const char16_t* emptyText;
};

// The position is the tab number, so the order must agree with openTabKinds and with completedTab,
// the last entry.
constexpr std::array<TabInfo, tabCount> tabs = {{
    {u"待办", u"还没有待办"},
    {u"长期", u"还没有长期任务"},
    {u"提醒", u"还没有周期提醒"},
    {u"已完成", u"完成的事情会留在这里"},
}};

constexpr std::array<ItemKind, 3> openTabKinds = {ItemKind::todo, ItemKind::longTerm,
                                                  ItemKind::reminder};

// Infinities stand in for missing dates, so they sort beyond any real one.
constexpr double distantFuture = std::numeric_limits<double>::infinity();
constexpr double distantPast = -std::numeric_limits<double>::infinity();

// Lower case in the locale (the Turkish I becomes a dotless i there), then Unicode case folding,
// with the one full folding that matters in practice, "ß" as "ss". Accents are left alone.
QString folded(const QString& text, const QLocale& locale) {
    // Lowering by locale has to come first, because case folding ignores the locale and would
    // already have settled the Turkish I. "Straße" and "STRASSE" both end up as "strasse".
    return locale.toLower(text).toCaseFolded().replace(QChar(0x00DF), QStringLiteral("ss"));
}

// The locale's long date without the weekday: "yyyy年M月d日" in Chinese.
QString abbreviatedDateFormat(const QLocale& locale) {
    // Three or four d's are a weekday name, while "d" and "dd" are the day number and stay. "dddd,
    // MMMM d, yyyy" becomes "MMMM d, yyyy" once the leading space is trimmed.
    static const QRegularExpression weekday(QStringLiteral("\\s*d{3,4}\\s*[,，]?\\s*"));
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.replace(weekday, QStringLiteral(" "));
    return format.trimmed();
}

QDateTime inZone(Date date, const QTimeZone& zone) {
    return date.toDateTime().toTimeZone(zone);
}

} // namespace

QString tabTitle(int tab) {
    return tab >= 0 && tab < tabCount ? QString::fromUtf16(tabs[tab].title) : QString();
}

QString emptyText(int tab) {
    return tab >= 0 && tab < tabCount ? QString::fromUtf16(tabs[tab].emptyText) : QString();
}

bool belongsToTab(const TaskItem& item, int tab) {
    // Completion outranks kind: a finished to-do leaves tab 0 and appears only in tab 3.
    if (tab == completedTab)
        return item.completedAt.has_value();
    // The range check also guards the lookup below, as openTabKinds has no entry for the completed
    // tab.
    if (tab < 0 || tab >= completedTab)
        return false;
    return !item.completedAt && item.kind == openTabKinds[tab];
}

bool matchesSearch(const QString& title, const QString& search, const QLocale& locale) {
    if (search.isEmpty())
        return true;
    // Both sides are folded the same way, and the search may match anywhere in the title.
    return folded(title, locale).contains(folded(search, locale));
}

QList<TaskItem> filtered(const QList<TaskItem>& items, int tab, const QString& search,
                         const QLocale& locale) {
    QList<TaskItem> kept;
    for (const TaskItem& item : items) {
        if (belongsToTab(item, tab) && matchesSearch(item.title, search, locale))
            kept.append(item);
    }
    if (tab == completedTab) {
        // The sort must be stable, or items with equal times could lose their stored order.
        std::stable_sort(kept.begin(), kept.end(), [](const TaskItem& a, const TaskItem& b) {
            const double ta = a.completedAt ? a.completedAt->secondsSinceReference : distantPast;
            const double tb = b.completedAt ? b.completedAt->secondsSinceReference : distantPast;
            return ta > tb;
        });
    } else {
        std::stable_sort(kept.begin(), kept.end(), [](const TaskItem& a, const TaskItem& b) {
            const double da = a.dueAt ? a.dueAt->secondsSinceReference : distantFuture;
            const double db = b.dueAt ? b.dueAt->secondsSinceReference : distantFuture;
            // Two items without a deadline are both infinite and so compare equal, which leaves
            // their order to the creation time. An undated item created first still comes after
            // one with a deadline.
            if (da != db)
                return da < db;
            return a.createdAt < b.createdAt;
        });
    }
    return kept;
}

int count(const QList<TaskItem>& items, int tab) {
    return static_cast<int>(std::count_if(items.begin(), items.end(), [tab](const TaskItem& item) {
        return belongsToTab(item, tab);
    }));
}

// Completion is not checked here, so the caller must pass only open items. Reminders are left out
// of the first number, and a slot without an item id counts as empty.
QString subtitle(const QList<TaskItem>& activeItems, const QList<BalloonSlot>& slots) {
    const auto inProgress =
        std::count_if(activeItems.begin(), activeItems.end(),
                      [](const TaskItem& item) { return item.kind != ItemKind::reminder; });
    const auto empty = std::count_if(slots.begin(), slots.end(),
                                     [](const BalloonSlot& slot) { return !slot.itemId; });
    return QStringLiteral("%1 件进行中 · %2 个空热气球")
        .arg(static_cast<qlonglong>(inProgress))
        .arg(static_cast<qlonglong>(empty));
}

QString residentLabel(int residentCount) {
    return QStringLiteral("%1 个飞行物").arg(residentCount);
}

QString fullStyle(Date date, const QTimeZone& zone, const QLocale& locale) {
    // Date and time come from one converted value, so they agree when the zone shifts the moment
    // past midnight.
    const QDateTime local = inZone(date, zone);
    return locale.toString(local.date(), abbreviatedDateFormat(locale)) + QLatin1Char(' ') +
           locale.toString(local.time(), QLocale::ShortFormat);
}

QString timeOnlyStyle(Date date, const QTimeZone& zone, const QLocale& locale) {
    return locale.toString(inZone(date, zone).time(), QLocale::ShortFormat);
}

QString detail(const TaskItem& item, const DetailContext& context) {
    const auto full = [&](Date date) { return fullStyle(date, context.zone, context.locale); };
    // Checked before the kind, so a completed reminder or long-term task shows when it was
    // finished.
    if (item.completedAt)
        return QStringLiteral("完成于 ") + full(*item.completedAt);
    switch (item.kind) {
    case ItemKind::longTerm:
        return QStringLiteral("持续进行中");
    case ItemKind::reminder: {
        if (!item.isEnabled)
            return QStringLiteral("已暂停");
        // Without a rule, a schedule function or a next firing, the row falls through to the
        // waiting text.
        if (item.reminder && context.nextOccurrence) {
            if (const std::optional<Date> next =
                    context.nextOccurrence(*item.reminder, context.now))
                return QStringLiteral("下次 ") + full(*next);
        }
        return QStringLiteral("等待下次起飞");
    }
    case ItemKind::todo:
        break;
    }
    // The snooze is tested before the deadline. With now at 1000, a snooze until 1600 and a
    // deadline at 900, the row shows the snooze rather than the expired deadline. A snooze ending
    // exactly now no longer counts.
    if (item.snoozedUntil && *item.snoozedUntil > context.now)
        return QStringLiteral("稍后提醒 ") +
               timeOnlyStyle(*item.snoozedUntil, context.zone, context.locale);
    if (!item.dueAt)
        return QStringLiteral("还没设截止时间");
    // The comparison is strict, so a deadline exactly at the current moment is still shown as
    // upcoming.
    if (*item.dueAt < context.now)
        return QStringLiteral("已到期 · ") + full(*item.dueAt);
    return QStringLiteral("截止 ") + full(*item.dueAt);
}

} // namespace TaskListRows
