/*
 * Builds the complete state a new test directory starts from, in one of three modes. Balloon slots
 * are made first, then the to-dos, which are paired with slots by position; the long-term task and
 * the reminder join the list only afterwards, so no balloon carries them. Identifiers are fresh on
 * each call, and times come from the clock passed in.
 */
#include "AppMain/SampleStates.h"

#include <QUuid>

namespace {

constexpr int stressBalloonCount = 59;
constexpr int sampleBalloonCount = 10;
constexpr double minute = 60;
constexpr double hour = 3600;
constexpr double day = 86400;

TaskItem newItem(ItemKind kind, const QString& title, std::optional<Date> dueAt,
                 const Clock& clock) {
    TaskItem item;
    item.id = QUuid::createUuid();
    item.kind = kind;
    item.title = title;
    item.createdAt = clock.now();
    item.dueAt = dueAt;
    item.isEnabled = true;
    return item;
}

} // namespace

namespace SampleStates {

AppState sampleState(const QString& mode, const Clock& clock) {
    // Read once, so the deadlines below count from the same moment.
    const Date now = clock.now();
    const bool stress = mode == QLatin1String("stress");
    const bool overdue = mode == QLatin1String("overdue");

    QList<BalloonSlot> slots;
    const int balloonCount = stress ? stressBalloonCount : sampleBalloonCount;
    for (int i = 0; i < balloonCount; ++i)
        slots.append(BalloonSlot{QUuid::createUuid(), i % BalloonSlot::skinCount, std::nullopt,
                                 std::nullopt});

    QList<TaskItem> items;
    if (overdue)
        items.append(newItem(ItemKind::todo, QStringLiteral("该提交方案了"), now - minute, clock));
    else
        items.append(newItem(ItemKind::todo, QStringLiteral("周五交方案"), now + 2 * day, clock));
    items.append(newItem(ItemKind::todo, QStringLiteral("给朋友回个电话"), now + hour, clock));
    items.append(newItem(ItemKind::todo, QStringLiteral("留一点时间给自己\n看书、散步，或者发呆"),
                         std::nullopt, clock));
    // Numbering goes on after the three to-dos above, so 4 to 59 adds 56 and makes 59, one per
    // balloon. Number 7 is due in seven days, number 8 in one.
    if (stress) {
        // Spread over the next one to seven days.
        for (int n = 4; n <= stressBalloonCount; ++n)
            items.append(newItem(ItemKind::todo, QStringLiteral("第 %1 件小事").arg(n),
                                 now + day * ((n - 1) % 7 + 1), clock));
    }

    // Must run before the long-term task is appended: with ten slots and three to-dos, the fourth
    // balloon would otherwise take it. Slots left over stay empty.
    for (qsizetype k = 0; k < items.size() && k < slots.size(); ++k)
        slots[k].itemId = items[k].id;

    items.append(newItem(ItemKind::longTerm, QStringLiteral("持续打磨自己的产品\n每天前进一步"),
                         std::nullopt, clock));
    TaskItem reminder =
        newItem(ItemKind::reminder, QStringLiteral("喝口水，放松肩膀。慢慢来，也会到达。"),
                std::nullopt, clock);
    // Every hour from 09:00 up to 18:00, every day; the times are kept but unused in this mode.
    reminder.reminder =
        ReminderRule{ReminderMode::interval, {1, 2, 3, 4, 5, 6, 7}, {600, 900}, 540, 1080, 60};
    items.append(reminder);

    return AppState(std::move(slots), std::move(items), false);
}

} // namespace SampleStates
