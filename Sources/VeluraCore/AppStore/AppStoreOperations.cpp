/*
 * The edits to balloons, to-dos, long-term tasks and reminders, built to keep the rules that
 * loading checks. A to-do and its balloon are tied by the slot's itemId, so saving, completing or
 * deleting one changes both lists in the same copy and writes them in one commit. Operations that
 * return a value give the id or the number of balloons on success, and nullopt or 0 on failure.
 * Those that return nothing report a failed save only through errorMessage.
 */
#include "AppStore/AppStore.h"
#include "AppStore/TitleTrimming.h"
#include "Models/DepthBand.h"

#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

// Every change follows one pattern: test the arguments against the current state (a refusal sets
// its sentence and changes nothing), change a copy, and hand the copy to commit, which makes it
// current only once the file holds it.

namespace {

struct BandSplit {
    int far = 0;
    int middle = 0;
    int near = 0;
};

// A batch of n new balloons shares the bands by their target shares, by n alone.
BandSplit splitIntoBands(int n) {
    BandSplit split;
    // Near is rounded, middle is cut down but is at least 1 from three balloons on, and far takes
    // the rest, so the parts always add up to n. For n = 5: near 1, middle 1, far 3. For n = 2:
    // all far.
    split.near = static_cast<int>(std::round(n * 0.1));
    split.middle = n < 3 ? 0 : std::max(1, static_cast<int>(std::trunc(n * 0.3)));
    split.far = n - split.middle - split.near;
    return split;
}

// Lookups run on the current state, so a refusal copies nothing; the change is then made at the
// same index in the copy.
template <typename List, typename Predicate>
qsizetype indexWhere(const List& list, Predicate predicate) {
    const auto found = std::find_if(list.cbegin(), list.cend(), predicate);
    // Callers test for a negative result before they index.
    return found == list.cend() ? -1 : found - list.cbegin();
}

qsizetype indexOfSlot(const QList<BalloonSlot>& slots, const QUuid& id) {
    return indexWhere(slots, [&](const BalloonSlot& slot) { return slot.id == id; });
}

// Finds completed items as well, unlike indexOfOpenKind.
qsizetype indexOfKind(const QList<TaskItem>& items, const QUuid& id, ItemKind kind) {
    return indexWhere(items,
                      [&](const TaskItem& item) { return item.id == id && item.kind == kind; });
}

qsizetype indexOfOpenKind(const QList<TaskItem>& items, const QUuid& id, ItemKind kind) {
    return indexWhere(items, [&](const TaskItem& item) {
        return item.id == id && item.kind == kind && item.isOpen();
    });
}

// The kind-specific fields, such as the deadline or the reminder rule, are left for the caller to
// fill in before the commit.
TaskItem newItem(ItemKind kind, const QString& title, Date createdAt) {
    TaskItem item;
    item.id = QUuid::createUuid();
    item.kind = kind;
    item.title = title;
    item.createdAt = createdAt;
    item.isEnabled = true;
    return item;
}

ReminderRule normalized(ReminderRule rule) {
    // Sorting has to come first, since std::unique drops only neighbouring equals: b, a, b becomes
    // a, b. The rule is a copy, so the caller's stays as it was.
    std::sort(rule.times.begin(), rule.times.end());
    rule.times.erase(std::unique(rule.times.begin(), rule.times.end()), rule.times.end());
    return rule;
}

} // namespace

int AppStore::addBalloons(int count) {
    if (count < 1) {
        assignErrorMessage(QStringLiteral("请至少添加一个热气球。"));
        return 0;
    }
    // Open long-term tasks use up room too, not just balloons.
    const int room = capacity - residentCount();
    if (room < 1) {
        assignErrorMessage(
            QStringLiteral("已达到 %1 个飞行物，请先完成任务或移除空热气球。").arg(capacity));
        return 0;
    }
    // A request too large is met in part: with 58 residents and a count of 5, room is 2 and two
    // balloons are added.
    const int n = std::min(room, count);

    const BandSplit split = splitIntoBands(n);
    std::vector<double> seeds;
    seeds.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < split.far; ++i)
        seeds.push_back(randomDepthSeed(DepthBand::far, m_random));
    for (int i = 0; i < split.middle; ++i)
        seeds.push_back(randomDepthSeed(DepthBand::middle, m_random));
    while (static_cast<int>(seeds.size()) < n)
        seeds.push_back(randomDepthSeed(DepthBand::near, m_random));
    // Without the shuffle the new balloons would stand in the list band by band, far ones first.
    std::shuffle(seeds.begin(), seeds.end(), m_random);

    AppState next = m_state;
    for (double seed : seeds) {
        // Drawn against the growing copy, so balloons of one batch avoid each other's skins while
        // unused ones remain.
        const std::int64_t skin = randomSkin(next.slots);
        next.slots.append(BalloonSlot{QUuid::createUuid(), skin, std::nullopt, seed});
    }
    if (!commit(next))
        return 0;
    // Has to follow the commit, which clears the message when it succeeds. Here a message
    // accompanies a success.
    if (n < count)
        assignErrorMessage(
            QStringLiteral("已添加 %1 个热气球，桌面飞行物已达上限。").arg(QString::number(n)));
    return n;
}

void AppStore::removeBalloon(const QUuid& id) {
    const qsizetype index = indexOfSlot(m_state.slots, id);
    // An unknown id and a balloon that carries a to-do are refused with the same sentence.
    if (index < 0 || m_state.slots[index].itemId) {
        assignErrorMessage(QStringLiteral("请先完成或删除这个热气球上的待办。"));
        return;
    }
    AppState next = m_state;
    next.slots.removeIf([&](const BalloonSlot& slot) { return slot.id == id; });
    commit(next);
}

int AppStore::removeEmptyBalloons(int count) {
    if (count < 1) {
        assignErrorMessage(QStringLiteral("请至少移除一个空热气球。"));
        return 0;
    }
    // Picks empty balloons from the front of the list, up to `count`. Asking for 5 when 2 are
    // empty removes both and returns 2.
    QSet<QUuid> taken;
    for (const BalloonSlot& slot : m_state.slots) {
        if (taken.size() >= count)
            break;
        if (!slot.itemId)
            taken.insert(slot.id);
    }
    if (taken.isEmpty()) {
        assignErrorMessage(QStringLiteral("没有可移除的空热气球。"));
        return 0;
    }
    AppState next = m_state;
    next.slots.removeIf([&](const BalloonSlot& slot) { return taken.contains(slot.id); });
    return commit(next) ? static_cast<int>(taken.size()) : 0;
}

std::optional<QUuid> AppStore::saveTodo(const QUuid& slotId, const QString& title,
                                        std::optional<Date> dueAt) {
    const QString trimmed = trimmedTitle(title);
    if (trimmed.isEmpty()) {
        assignErrorMessage(QStringLiteral("写下要做的事吧。"));
        return std::nullopt;
    }
    const qsizetype slotIndex = indexOfSlot(m_state.slots, slotId);
    if (slotIndex < 0) {
        assignErrorMessage(QStringLiteral("这个热气球已经离场。"));
        return std::nullopt;
    }

    // The copy still has the same order as m_state, so indexes found there hold here. No capacity
    // test is needed: the balloon that will carry the to-do is already counted.
    AppState next = m_state;
    BalloonSlot& slot = next.slots[slotIndex];
    const qsizetype itemIndex =
        slot.itemId ? indexWhere(m_state.items,
                                 [&](const TaskItem& item) { return item.id == *slot.itemId; })
                    : -1;
    // A balloon whose link matches no item falls through to the creation below and is linked to
    // the new to-do.
    if (itemIndex >= 0) {
        TaskItem& item = next.items[itemIndex];
        item.title = trimmed;
        // A new deadline, or none where there was one, is due afresh.
        if (item.dueAt != dueAt) {
            item.acknowledgedDueAt = std::nullopt;
            item.snoozedUntil = std::nullopt;
        }
        item.dueAt = dueAt;
        const QUuid id = item.id;
        return commit(next) ? std::optional<QUuid>(id) : std::nullopt;
    }

    TaskItem todo = newItem(ItemKind::todo, trimmed, m_clock.now());
    todo.dueAt = dueAt;
    const QUuid id = todo.id;
    // Item and link go into the same save; a file holding an open to-do without a balloon would be
    // refused at the next start.
    next.items.append(todo);
    slot.itemId = id;
    return commit(next) ? std::optional<QUuid>(id) : std::nullopt;
}

std::optional<QUuid> AppStore::saveLongTerm(std::optional<QUuid> id, const QString& title) {
    const QString trimmed = trimmedTitle(title);
    if (trimmed.isEmpty()) {
        assignErrorMessage(QStringLiteral("写下正在坚持的事吧。"));
        return std::nullopt;
    }
    // Only a new task needs a free place; renaming an open one leaves the count as it was.
    if (!id) {
        if (residentCount() >= capacity) {
            assignErrorMessage(
                QStringLiteral("已达到 %1 个飞行物，请先腾出一个位置。").arg(capacity));
            return std::nullopt;
        }
        AppState next = m_state;
        const TaskItem task = newItem(ItemKind::longTerm, trimmed, m_clock.now());
        next.items.append(task);
        return commit(next) ? std::optional<QUuid>(task.id) : std::nullopt;
    }

    const qsizetype index = indexOfOpenKind(m_state.items, *id, ItemKind::longTerm);
    if (index < 0) {
        assignErrorMessage(QStringLiteral("这项长期任务已经结束。"));
        return std::nullopt;
    }
    AppState next = m_state;
    next.items[index].title = trimmed;
    return commit(next) ? id : std::nullopt;
}

std::optional<QUuid> AppStore::saveReminder(std::optional<QUuid> id, const QString& title,
                                            const ReminderRule& rule, bool enabled) {
    const QString trimmed = trimmedTitle(title);
    if (trimmed.isEmpty()) {
        assignErrorMessage(QStringLiteral("写下一句提醒或鼓励吧。"));
        return std::nullopt;
    }
    if (const std::optional<QString> invalid = rule.validationMessage()) {
        assignErrorMessage(*invalid);
        return std::nullopt;
    }
    // Validation saw the rule as the caller gave it; what is stored is sorted and free of
    // duplicate times.
    const ReminderRule stored = normalized(rule);

    if (!id) {
        AppState next = m_state;
        TaskItem reminder = newItem(ItemKind::reminder, trimmed, m_clock.now());
        reminder.reminder = stored;
        reminder.isEnabled = enabled;
        next.items.append(reminder);
        return commit(next) ? std::optional<QUuid>(reminder.id) : std::nullopt;
    }

    const qsizetype index = indexOfOpenKind(m_state.items, *id, ItemKind::reminder);
    if (index < 0) {
        assignErrorMessage(QStringLiteral("这条周期提醒已经移除。"));
        return std::nullopt;
    }
    // An edit replaces the title, rule and switch only. The id, creation time and lastReminderAt
    // stay.
    AppState next = m_state;
    TaskItem& reminder = next.items[index];
    reminder.title = trimmed;
    reminder.reminder = stored;
    reminder.isEnabled = enabled;
    return commit(next) ? id : std::nullopt;
}

void AppStore::completeItem(const QUuid& id) {
    const qsizetype index = indexWhere(
        m_state.items, [&](const TaskItem& item) { return item.id == id && item.isOpen(); });
    // An unknown or already completed item is ignored silently, so a second call cannot move
    // completedAt.
    if (index < 0)
        return;
    AppState next = m_state;
    TaskItem& item = next.items[index];
    item.completedAt = m_clock.now();

    // Only to-dos have a carrier. A completed long-term task simply stops counting against
    // capacity.
    const qsizetype carrier =
        item.kind == ItemKind::todo
            ? indexWhere(next.slots, [&](const BalloonSlot& slot) { return slot.itemId == id; })
            : -1;
    if (carrier >= 0) {
        // The balloon leaves with its to-do; a fresh empty one with a new id comes in at the
        // end, so the number of balloons stays.
        next.slots.removeAt(carrier);
        // Skin and seed are drawn after the removal, so the departed balloon no longer influences
        // either choice.
        const std::int64_t skin = randomSkin(next.slots);
        const double seed = BalloonSlot::nextDepthSeed(next.slots, m_random);
        next.slots.append(BalloonSlot{QUuid::createUuid(), skin, std::nullopt, seed});
    }
    commit(next);
}

// Unlike completion, deleting a to-do keeps its balloon, with the same id and skin, and just
// empties it. The id is not checked first: an unknown one still writes the file and emits
// stateChanged.
void AppStore::deleteItem(const QUuid& id) {
    AppState next = m_state;
    next.items.removeIf([&](const TaskItem& item) { return item.id == id; });
    for (BalloonSlot& slot : next.slots) {
        if (slot.itemId == id)
            slot.itemId = std::nullopt;
    }
    commit(next);
}

void AppStore::setPaused(bool paused) {
    AppState next = m_state;
    next.isPaused = paused;
    commit(next);
}

void AppStore::acknowledgeDue(const QUuid& id) {
    const qsizetype index = indexOfKind(m_state.items, id, ItemKind::todo);
    if (index < 0)
        return;
    AppState next = m_state;
    TaskItem& todo = next.items[index];
    // Stores the deadline itself rather than a flag, which ties the acknowledgement to that one
    // deadline. A to-do without a deadline ends up with none acknowledged.
    todo.acknowledgedDueAt = todo.dueAt;
    todo.snoozedUntil = std::nullopt;
    commit(next);
}

void AppStore::snooze(const QUuid& id, int minutes, Date now) {
    if (minutes <= 0)
        return;
    const qsizetype index = indexOfKind(m_state.items, id, ItemKind::todo);
    if (index < 0)
        return;
    AppState next = m_state;
    TaskItem& todo = next.items[index];
    // Dates add in seconds: 10 minutes gives now + 600. The double factor also keeps a large
    // minute count from overflowing int. Clearing the acknowledgement undoes an earlier
    // acknowledgeDue.
    todo.snoozedUntil = now + minutes * 60.0;
    todo.acknowledgedDueAt = std::nullopt;
    commit(next);
}

void AppStore::setReminderEnabled(const QUuid& id, bool enabled) {
    const qsizetype index = indexOfKind(m_state.items, id, ItemKind::reminder);
    if (index < 0)
        return;
    AppState next = m_state;
    next.items[index].isEnabled = enabled;
    commit(next);
}

void AppStore::markReminderFired(const QUuid& id, Date at) {
    const qsizetype index = indexOfKind(m_state.items, id, ItemKind::reminder);
    if (index < 0)
        return;
    AppState next = m_state;
    next.items[index].lastReminderAt = at;
    commit(next);
}

// Clears the message only. After a refused state file, the next commit fails again and sets its
// sentence anew.
void AppStore::clearError() {
    assignErrorMessage(std::nullopt);
}
