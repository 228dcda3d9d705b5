// The overlay's panels, one per screen, and which of them takes the mouse.
#include "OverlayController/OverlayController.h"

#include "AppStore/AppStore.h"
#include "EditorCoordinator/EditorCoordinator.h"
#include "FlightScene/FlightScene.h"
#include "OverlayController/SkyPanel.h"
#include "OverlayController/SkyView.h"
#include "Platform/OverlayWindows.h"
#include "Platform/PlatformServices.h"
#include "Platform/Pointer.h"
#include "Platform/Screens.h"
#include "Platform/Spaces.h"
#include "Platform/WindowStacking.h"
#include "Time/Clock.h"

#include <QMetaObject>

#include <algorithm>
#include <memory>
#include <utility>

void OverlayController::scheduleRebuild() {
    // One display change arrives as several screen signals: rebuild once, after all of them.
    if (m_rebuildQueued)
        return;
    m_rebuildQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_rebuildQueued = false;
            rebuildScreens();
        },
        Qt::QueuedConnection);
}

void OverlayController::rebuildScreens() {
    // A rebuild queued before stop() must not bring the panels back.
    if (m_stopped)
        return;
    endPointerGestures();
    closeSurfaces();
    const QList<ScreenInfo> screens = m_platform.screens->screens();
    // The world knows the screens also while floating is off.
    QList<Rect> frames;
    for (const ScreenInfo& screen : screens)
        frames.append(screen.frame);
    m_world.setScreens(frames);
    if (m_desktopEnabled) {
        for (const ScreenInfo& screen : screens)
            m_surfaces.push_back(makeSurface(screen));
        m_editor.orderWindowsAboveSky();
        // The next frame interval does not include the rebuild.
        m_lastFrame = m_clock.uptime();
        m_editor.repositionAfterScreenChange();
        render();
    }
    updateAnimation();
}

OverlayController::Surface OverlayController::makeSurface(const ScreenInfo& screen) {
    const QRect frame = m_platform.screens->geometry().toQtRect(screen.frame);
    auto owned = std::make_unique<SkyPanel>(screen, frame, m_art, *m_platform.overlayWindows,
                                            *m_platform.spaces);
    SkyPanel* panel = owned.get();
    connect(panel, &QObject::destroyed, this, [this](QObject* gone) {
        const auto it = std::find_if(m_panels.begin(), m_panels.end(),
                                     [gone](const auto& owned) { return owned.get() == gone; });
        if (it == m_panels.end())
            return;
        static_cast<void>(it->release()); // already on its way out
        m_panels.erase(it);
    });
    m_panels.push_back(std::move(owned));
    Surface surface{screen, panel, &panel->view(), &panel->scene()};
    surface.view->setPreferredFramesPerSecond(idleFrameRate);
    installSceneCallbacks(surface);
    // Otherwise it stays hidden until the pause ends or the system wakes.
    if (!m_store.state().isPaused && !m_sleeping)
        panel->orderFront();
    return surface;
}

void OverlayController::installSceneCallbacks(const Surface& surface) {
    const QPointer<SkyPanel> panel = surface.panel;
    FlightScene* scene = surface.scene;
    connect(scene, &FlightScene::selected, this, &OverlayController::select);
    connect(scene, &FlightScene::planePressed, this, [this, panel] {
        if (panel)
            planePressed(panel);
    });
    connect(scene, &FlightScene::planeReleased, this, &OverlayController::planeReleased);
    connect(scene, &FlightScene::menuBegan, this, &OverlayController::menuBegan);
    connect(scene, &FlightScene::menuEnded, this, &OverlayController::menuEnded);
    connect(scene, &FlightScene::dragged, this, &OverlayController::dragged);
    connect(scene, &FlightScene::dropped, this, &OverlayController::dropped);
    // Our panels own the scenes, so we outlive every question they ask.
    scene->contextActions = [this](FlightScene::Object object) { return menuActions(object); };
    scene->onGrab = [this, panel](QUuid id) { return panel && grab(id, panel); };
}

void OverlayController::closeSurfaces() {
    const std::vector<Surface> closing = std::move(m_surfaces);
    m_surfaces.clear();
    for (const Surface& surface : closing) {
        if (!surface.panel)
            continue;
        surface.panel->close();
    }
    deleteClosedPanels();
}

void OverlayController::deleteClosedPanels() {
    // An open menu's own event loop would carry out a deferred deletion at once, freeing the
    // panel, and the menu with it, under the menu's exec: they wait until the last menu closes.
    if (m_openMenus > 0)
        return;
    // The closed ones are those no surface shows.
    for (const std::unique_ptr<SkyPanel>& owned : m_panels) {
        SkyPanel* panel = owned.get();
        if (std::none_of(m_surfaces.cbegin(), m_surfaces.cend(),
                         [panel](const Surface& surface) { return surface.panel == panel; }))
            panel->deleteLater(); // later: a panel may be closed from within one of its own events
    }
}

std::vector<OverlayController::Surface> OverlayController::eligibleSurfaces() const {
    std::vector<Surface> eligible;
    for (const Surface& surface : m_surfaces) {
        const SkyPanel* panel = surface.panel;
        if (panel && panel->isVisible() && m_platform.spaces->isOnActiveSpace(*panel) &&
            !m_platform.overlayWindows->isOccluded(*panel))
            eligible.push_back(surface);
    }
    return eligible;
}

std::optional<OverlayController::Surface> OverlayController::pointerSurface() const {
    const Point location = m_platform.pointer->location();
    for (const Surface& surface : eligibleSurfaces()) {
        if (surface.screen.frame.contains(location))
            return surface;
    }
    return std::nullopt;
}

void OverlayController::refreshPointerPassThrough() {
    // Nothing to set without panels, and no reason to ask where the pointer is.
    if (m_surfaces.empty())
        return;
    if (!skyIsLive()) {
        // Paused or asleep, no panel takes anything, wherever the pointer is.
        for (const Surface& surface : m_surfaces) {
            if (surface.panel)
                surface.panel->setIgnoresMouseEvents(true);
        }
        return;
    }
    const Point location = m_platform.pointer->location();
    const bool overSheet = m_editor.containsVisibleWindow(location);
    for (const Surface& surface : m_surfaces) {
        SkyPanel* panel = surface.panel;
        if (!panel)
            continue;
        bool takes = m_platform.spaces->isOnActiveSpace(*panel);
        if (takes && m_pointerCaptureWindow)
            takes = *m_pointerCaptureWindow == panel->windowNumber();
        else if (takes)
            takes = !overSheet && surface.screen.frame.contains(location) &&
                    surface.scene->hitObject(location).has_value();
        panel->setIgnoresMouseEvents(!takes);
    }
}

void OverlayController::stackingChanged() {
    // The panels and the coordinator's windows share the always-on-top layer, and the window
    // manager raises whatever the user presses there: a balloon's panel over the list.
    QList<QWidget*> windows = m_editor.shownWindows();
    if (m_surfaces.empty() || windows.isEmpty())
        return;
    const QList<std::int64_t> order = m_platform.windowStacking->order();
    const OverlayWindows& numbers = *m_platform.overlayWindows;
    // Where a window stands, bottom first; one not stacked yet will be on top.
    const auto place = [&](const QWidget& window) {
        const qsizetype at = order.indexOf(numbers.windowNumber(window));
        return at < 0 ? order.size() : at;
    };
    qsizetype topPanel = -1;
    for (const Surface& surface : m_surfaces) {
        if (surface.panel && surface.panel->isVisible())
            topPanel = std::max(topPanel, order.indexOf(surface.panel->windowNumber()));
    }
    const bool sunk = std::any_of(windows.cbegin(), windows.cend(),
                                  [&](const QWidget* window) { return place(*window) < topPanel; });
    if (!sunk) {
        m_sunkStacking.clear();
        return;
    }
    // A window manager that keeps a panel above whatever we ask must not have us asking forever.
    if (order == m_sunkStacking)
        return;
    m_sunkStacking = order;
    // In the order they stand, so the one the user last brought forward stays in front.
    std::stable_sort(windows.begin(), windows.end(),
                     [&](const QWidget* a, const QWidget* b) { return place(*a) < place(*b); });
    m_editor.orderWindowsAboveSky(windows);
}

void OverlayController::endPointerGestures() {
    // A copy: ending a gesture calls back into the controller.
    const std::vector<Surface> surfaces = m_surfaces;
    for (const Surface& surface : surfaces) {
        if (surface.panel)
            surface.scene->cancelPointerGesture();
    }
}
