// How the overlay follows the store, what a click, a drag or a context menu in its sky does, and
// the requests the shell routes to it.
#include "OverlayController/OverlayController.h"

#include "AppStore/AppStore.h"
#include "EditorCoordinator/EditorCoordinator.h"
#include "FlightScene/FlightScene.h"
#include "FlightScene/SkyResidents.h"
#include "OverlayController/SkyPanel.h"
#include "Platform/PlatformServices.h"
#include "Platform/Pointer.h"
#include "Platform/Screens.h"
#include "Time/Clock.h"

#include <algorithm>

namespace {
constexpr double recalledBalloonScale = 1.35;
// A recalled balloon comes to the pointer, but no nearer the visible frame's edges than this.
constexpr double recallSideInset = 150;
constexpr double recallTopInset = 150;
constexpr double recallBottomInset = 220;

QString uuidText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}
} // namespace

// ---- following the store ----

void OverlayController::synchronize() {
    const AppState& state = m_store.state();
    const Date now = m_clock.now();
    const bool wasPaused = m_lastPaused;
    m_lastPaused = state.isPaused;

    m_itemCache = SkyResidents::itemsById(state);
    SkyResidents::follow(m_world, state, m_store.activeItems(), m_itemCache, now,
                         m_starterAirshipUsed, m_starterAirshipId, m_residentIds);

    m_reminderQueue.removeIf([this](const std::pair<QUuid, Date>& entry) {
        const auto item = m_itemCache.constFind(entry.first);
        return item == m_itemCache.cend() || !item->isEnabled || item->completedAt;
    });

    // A plane whose reminder is gone stops; one whose reminder was disabled stops unless a
    // preview started it. The starter plane has no reminder to lose.
    if (const auto& plane = m_world.plane(); plane && plane->id != m_starterPlaneId) {
        const auto item = m_itemCache.constFind(plane->id);
        if (item == m_itemCache.cend())
            m_world.stopPlane();
        else if (plane->id != m_manualPlaneId && !item->isEnabled)
            m_world.stopPlane();
    }

    if (!state.isPaused) {
        if (!m_sleeping) {
            bool broughtForward = false;
            for (const Surface& surface : m_surfaces) {
                if (surface.panel && !surface.panel->isVisible()) {
                    surface.panel->orderFront();
                    broughtForward = true;
                }
            }
            // Only then: this runs on every change of the store.
            if (broughtForward)
                m_editor.orderWindowsAboveSky();
            if (wasPaused && m_desktopEnabled)
                m_editor.resumeSuspendedEditor();
        }
    } else {
        endPointerGestures();
        for (const Surface& surface : m_surfaces) {
            if (surface.panel)
                surface.panel->orderOut();
        }
        m_reminderQueue.clear();
        m_world.stopPlane();
        // While floating is off the open sheet belongs to the preview window, which stays
        // usable when paused: hiding it there would leave it hidden with its text for good.
        if (m_desktopEnabled)
            m_editor.suspendEditor();
        releaseSelection();
    }
    render();
    updateAnimation();
}

// ---- selection ----

void OverlayController::select(const FlightScene::Object& object) {
    const QUuid& id = object.id;
    if (m_store.state().isPaused || m_editor.isShowingDue())
        return;
    if (object.isPlane()) {
        m_editor.closeEditor();
        releaseSelection();
        m_world.pausePlane();
        m_selectedPlaneId = id;
        // The starter plane has no reminder yet: its sheet writes a new one.
        std::optional<QUuid> reminder;
        if (m_store.item(id))
            reminder = id;
        m_editor.showReminder(reminder, std::nullopt);
        return;
    }
    if (!m_residentIds.contains(id) || !m_world.bodies().contains(id))
        return;
    m_editor.closeEditor();
    releaseSelection();

    const Point pointer = m_platform.pointer->location();
    std::optional<Rect> visible;
    if (const auto screen = m_platform.screens->screenContaining(pointer))
        visible = screen->visibleFrame;
    else if (!m_surfaces.empty())
        visible = m_surfaces.front().screen.visibleFrame;
    if (!visible)
        return; // no screen to bring it to
    // Raised to the lower bound, then lowered to the upper one: on a tiny frame the upper wins.
    const Point target{std::min(std::max(pointer.x, visible->minX() + recallSideInset),
                                visible->maxX() - recallSideInset),
                       std::min(std::max(pointer.y, visible->minY() + recallBottomInset),
                                visible->maxY() - recallTopInset)};

    m_selectedId = id;
    m_selectionScreenId.reset();
    for (const Surface& surface : m_surfaces) {
        if (surface.screen.frame.contains(pointer)) {
            m_selectionScreenId = surface.screen.number;
            break;
        }
    }
    const FlightBody body = m_world.bodies().value(id);
    const bool balloon = body.kind == FlightKind::balloon;
    if (balloon)
        m_world.recall(id, target, recalledBalloonScale);
    else
        m_world.recall(id, body.position, body.scale); // an airship stops where it is

    const std::optional<QUuid> itemId = body.itemId;
    // Held and run by us alone, so we are there when it runs.
    m_pendingEditor = [this, id, target, balloon, itemId] {
        if (balloon)
            m_editor.showTodo(id, target);
        else
            m_editor.showLongTerm(itemId, target);
    };
    updateAnimation();
}

// ---- the scenes' gestures ----

void OverlayController::planePressed(const QPointer<SkyPanel>& panel) {
    m_world.pausePlane();
    m_pointerCaptureWindow = panel->windowNumber();
    refreshPointerPassThrough();
}

void OverlayController::planeReleased() {
    m_world.resumePlane();
    m_pointerCaptureWindow.reset();
    refreshPointerPassThrough();
}

void OverlayController::menuBegan(const FlightScene::Object& object) {
    ++m_openMenus;
    m_editor.closeEditor();
    releaseSelection();
    // Holds the object still while its menu is open.
    if (object.isPlane())
        m_world.pausePlane();
    else
        m_world.beginDrag(object.id);
}

void OverlayController::menuEnded(const FlightScene::Object& object) {
    m_openMenus = std::max(m_openMenus - 1, 0);
    if (object.isPlane())
        m_world.resumePlane();
    else
        m_world.endDrag(object.id);
    // Outside the menu's loop now: panels closed meanwhile go once this mouse event is done.
    deleteClosedPanels();
}

bool OverlayController::grab(const QUuid& id, const QPointer<SkyPanel>& panel) {
    if (m_store.state().isPaused || m_editor.isShowingDue())
        return false;
    // Even a refused grab puts the sheet away.
    m_editor.closeEditor();
    releaseSelection();
    if (!m_world.beginDrag(id))
        return false;
    if (const auto body = m_world.bodies().constFind(id); body != m_world.bodies().cend()) {
        m_lastPlacement = QJsonObject{{QStringLiteral("id"), uuidText(id)},
                                      {QStringLiteral("kind"), rawValue(body->kind)},
                                      {QStringLiteral("startX"), body->position.x},
                                      {QStringLiteral("startY"), body->position.y}};
    }
    m_draggedId = id;
    m_pointerCaptureWindow = panel->windowNumber();
    updateAnimation();
    refreshPointerPassThrough();
    return true;
}

void OverlayController::dragged(const QUuid& id, Point to) {
    m_world.drag(id, to);
    // A drag follows the pointer at once, not at the next frame.
    render();
}

void OverlayController::dropped(const QUuid& id) {
    m_world.endDrag(id);
    if (const auto body = m_world.bodies().constFind(id); body != m_world.bodies().cend()) {
        m_lastPlacement.insert(QStringLiteral("endX"), body->position.x);
        m_lastPlacement.insert(QStringLiteral("endY"), body->position.y);
    }
    m_draggedId.reset();
    m_pointerCaptureWindow.reset();
    updateAnimation();
    refreshPointerPassThrough();
}

QList<ContextAction> OverlayController::menuActions(const FlightScene::Object& object) {
    const QUuid& id = object.id;
    QPointer<OverlayController> self(this);
    QList<ContextAction> entries;
    entries.append(
        {object.isPlane() ? QStringLiteral("设置提醒…") : QStringLiteral("编辑…"), [self, object] {
             if (self)
                 self->select(object);
         }});
    if (const auto body = m_world.bodies().constFind(id); body != m_world.bodies().cend()) {
        if (const std::optional<QUuid> itemId = body->itemId) {
            entries.append({QStringLiteral("标记完成"), [self, itemId] {
                                if (self)
                                    self->m_store.completeItem(*itemId);
                            }});
        } else if (body->kind == FlightKind::balloon) {
            entries.append({QStringLiteral("移除空热气球"), [self, id] {
                                if (self)
                                    self->m_store.removeBalloon(id);
                            }});
        }
    }
    entries.append({QStringLiteral("全部待办…"), [self] {
                        if (self)
                            self->m_editor.showList();
                    }});
    return entries;
}

// ---- requests from the shell ----

void OverlayController::recallItem(const QUuid& id) {
    const auto item = m_store.item(id);
    if (item && item->kind == ItemKind::reminder) {
        m_editor.showReminder(id, std::nullopt);
        return;
    }
    for (const BalloonSlot& slot : m_store.state().slots) {
        if (slot.itemId == id) {
            select({slot.id, FlightScene::ObjectKind::body});
            return;
        }
    }
    select({id, FlightScene::ObjectKind::body}); // an airship's body id is its item's id
}

void OverlayController::previewReminder(const QUuid& id) {
    const auto item = m_store.item(id);
    if (!item || item->kind != ItemKind::reminder)
        return;
    std::optional<Surface> surface = pointerSurface();
    if (!surface) {
        const std::vector<Surface> eligible = eligibleSurfaces();
        if (eligible.empty())
            return;
        surface = eligible.front();
    }
    m_world.stopPlane();
    // A test flight: it flies on even if its reminder is disabled meanwhile.
    m_manualPlaneId = id;
    m_world.startPlane(id, item->title, surface->screen.frame);
    updateAnimation();
}

void OverlayController::reminderSaved(const QUuid& id) {
    if (!m_selectedPlaneId)
        return;
    const auto item = m_store.item(id);
    if (!item)
        return;
    // The starter plane turns into the new reminder's plane.
    if (m_world.plane())
        m_world.updatePlane(id, item->title);
    m_selectedPlaneId = id;
    if (!item->isEnabled)
        m_world.stopPlane();
}
