// The overlay's one-second schedule: balloons grow as their deadlines near, a due to-do comes to
// the middle of the screen with its due sheet, and a reminder's plane flies at its time, once.
// Also the reactions to sleep, wake, a change of desktop and a change of the system clock, all of
// which skip the reminder times that fell into them rather than catch them up.
#include "OverlayController/OverlayController.h"

#include "AppStore/AppStore.h"
#include "EditorCoordinator/EditorCoordinator.h"
#include "FlightScene/FlightArt.h"
#include "FlightScene/FlightScene.h"
#include "FlightScene/SkyResidents.h"
#include "OverlayController/SkyPanel.h"
#include "Scheduling/Calendar.h"
#include "Scheduling/ScheduleEngine.h"
#include "Time/Clock.h"
#include "World/FlightKind.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
// Reminder times further back than this are never flown: a stalled or suspended process does
// not send a burst of planes when it comes back.
constexpr double reminderLookBack = 2;
// A due balloon is drawn this share of the visible width wide.
constexpr double dueWidthShare = 0.8;
// It comes to the middle of the visible frame, raised by this share of its height.
constexpr double dueRaise = 0.1;
} // namespace

void OverlayController::checkSchedule() {
    const Date now = m_clock.now();
    updateAnimation();
    if (!skyIsLive()) {
        m_lastScheduleCheck = now;
        return;
    }

    // Every second, not only on store changes, so a balloon grows as its deadline nears.
    const AppState& state = m_store.state();
    SkyResidents::upsertBalloons(m_world, state, SkyResidents::itemsById(state), now);

    const std::optional<Surface> surface = pointerSurface();
    if (!surface) {
        // Nobody would see a plane: what came due is dropped, not kept for later.
        m_reminderQueue.clear();
        m_world.stopPlane();
        m_lastScheduleCheck = now;
        return;
    }

    if (!m_editor.isEditorVisible() && !m_selectedId && !m_draggedId) {
        const QList<TaskItem> due = ScheduleEngine::dueItems(m_store.state().items, now);
        if (!due.isEmpty())
            presentDue(due.first(), *surface);
    }

    detectReminders(now);

    if (!m_world.plane())
        m_manualPlaneId.reset();
    // One plane at a time, and none while the user holds a body.
    if (!m_world.plane() && !m_selectedId && !m_draggedId && !m_reminderQueue.isEmpty()) {
        const QUuid id = m_reminderQueue.takeFirst().first;
        const std::optional<TaskItem> item = m_store.item(id);
        if (item && item->isEnabled)
            m_world.startPlane(id, item->title, surface->screen.frame);
    }
    m_lastScheduleCheck = now;
}

void OverlayController::detectReminders(Date now) {
    const Date from = std::max(m_lastScheduleCheck, now - reminderLookBack);
    if (!(from < now))
        return;
    // Asked at every check, so a change of time zone while running is followed.
    const Calendar calendar = Calendar::current();
    for (const TaskItem& item : m_store.activeItems()) {
        if (item.kind != ItemKind::reminder || !item.isEnabled || !item.reminder)
            continue;
        const QList<Date> times = ScheduleEngine::occurrences(*item.reminder, from, now, calendar);
        if (times.isEmpty())
            continue;
        const Date last = times.last();
        // Already flown, for instance before the clock was set back.
        if (item.lastReminderAt && !(*item.lastReminderAt < last))
            continue;
        const bool queued = std::any_of(
            m_reminderQueue.cbegin(), m_reminderQueue.cend(),
            [&](const std::pair<QUuid, Date>& entry) { return entry.first == item.id; });
        if (queued)
            continue;
        m_reminderQueue.append({item.id, last});
        // Recorded before its plane starts: a plane lost to sleep or a restart is not flown again.
        m_store.markReminderFired(item.id, last);
    }
}

void OverlayController::presentDue(const TaskItem& item, const Surface& surface) {
    const auto slot =
        std::find_if(m_store.state().slots.cbegin(), m_store.state().slots.cend(),
                     [&](const BalloonSlot& candidate) { return candidate.itemId == item.id; });
    if (slot == m_store.state().slots.cend())
        return;
    const QUuid slotId = slot->id;
    const Rect& frame = surface.screen.visibleFrame;
    m_selectedId = slotId;
    m_dueId = item.id;
    m_selectionScreenId = surface.screen.number;
    const Point target{frame.midX(), frame.midY() + dueRaise * frame.size.height};
    const double balloonWidth = baseSize(FlightKind::balloon).width;
    m_world.recall(slotId, target, dueWidthShare * frame.size.width / balloonWidth);
    // Shown many times larger than its artwork, the balloon is painted again at that size.
    const double ratio = surface.scene ? surface.scene->devicePixelRatio() : 1.0;
    const double shownScale = m_world.bodies().value(slotId).recallScale;
    m_art.paintCloseUp(slot->skin, false,
                       static_cast<int>(std::lround(balloonWidth * shownScale * ratio)));

    const QUuid itemId = item.id;
    // Held and run by us alone, so we are there when it runs.
    m_pendingEditor = [this, itemId, target] { m_editor.showDue(itemId, target); };
    updateAnimation();
}

void OverlayController::sleep() {
    endPointerGestures();
    m_sleeping = true;
    m_reminderQueue.clear();
    m_world.stopPlane();
    for (const Surface& surface : m_surfaces) {
        if (surface.panel)
            surface.panel->orderOut();
    }
    updateAnimation();
}

void OverlayController::wake() {
    m_sleeping = false;
    m_lastScheduleCheck = m_clock.now();
    rebuildScreens();
    checkSchedule();
}

void OverlayController::spaceChanged() {
    endPointerGestures();
    m_reminderQueue.clear();
    m_world.stopPlane();
    m_lastScheduleCheck = m_clock.now();
    // The window manager settles the new desktop's windows first.
    QTimer::singleShot(spaceFollowUpMs, this, [this] {
        if (m_stopped)
            return;
        if (m_selectionScreenId) {
            const std::vector<Surface> eligible = eligibleSurfaces();
            const bool stillSeen =
                std::any_of(eligible.cbegin(), eligible.cend(), [&](const Surface& surface) {
                    return surface.screen.number == m_selectionScreenId;
                });
            if (!stillSeen) {
                // A due sheet closes unacknowledged: its to-do is presented again later.
                m_editor.suspendEditor();
                releaseSelection();
            }
        }
        updateAnimation();
        checkSchedule();
    });
}

void OverlayController::clockChanged() {
    // The window starts at the change: times the clock jumped over are not caught up.
    m_lastScheduleCheck = m_clock.now();
    checkSchedule();
}
