#include "OverlayController/OverlayController.h"

#include "AppStore/AppStore.h"
#include "EditorCoordinator/EditorCoordinator.h"
#include "FlightScene/FlightArt.h"
#include "FlightScene/FlightScene.h"
#include "OverlayController/FrameStatistics.h"
#include "OverlayController/SkyPanel.h"
#include "OverlayController/SkyView.h"
#include "Platform/OverlayWindows.h"
#include "Platform/PlatformServices.h"
#include "Platform/Pointer.h"
#include "Platform/PointerMonitors.h"
#include "Platform/Screens.h"
#include "Platform/Spaces.h"
#include "Platform/SystemEvents.h"
#include "Platform/SystemLog.h"
#include "Platform/WindowStacking.h"
#include "Time/Clock.h"

#include <QTimer>

#include <chrono>
#include <cmath>
#include <limits>

namespace {
// A clock before 1970 has no Unix seconds to seed with.
constexpr std::uint64_t fallbackSeed = 71;

std::uint64_t worldSeed(const Clock& clock) {
    const double unix = std::trunc(clock.now().unixSeconds());
    // The negated test also catches NaN, which fails every comparison. The upper bound matters
    // because converting a double outside the integer's range is undefined; 1000.9 seconds simply
    // gives the seed 1000.
    if (!(unix >= 0) || unix >= double(std::numeric_limits<std::uint64_t>::max()))
        return fallbackSeed;
    return std::uint64_t(unix);
}

QString starterPlaneTitle() {
    return QStringLiteral("点击设置提醒");
}

RefusalAlert compositorRefusal() {
    return RefusalAlert{QStringLiteral("暂时无法开启桌面漂浮"),
                        QStringLiteral("当前桌面没有运行窗口合成器，桌面漂浮无法透明显示。"
                                       "仍可使用普通预览窗口。")};
}
} // namespace

OverlayController::OverlayController(AppStore& store, EditorCoordinator& editor, FlightArt& art,
                                     bool enabled, PlatformServices& platform, const Clock& clock,
                                     QObject* parent)
    : QObject(parent)
    , presentRefusal(&presentAlert)
    , log(&SystemLog::write)
    , m_store(store)
    , m_editor(editor)
    , m_platform(platform)
    , m_clock(clock)
    , m_desktopEnabled(enabled)
    , m_world(worldSeed(clock))
    , m_art(art)
    , m_lastFrame(clock.uptime())
    , m_lastScheduleCheck(clock.now())
    , m_starterPlaneId(QUuid::createUuid())
    , m_starterAirshipId(QUuid::createUuid()) {
    connect(&m_editor, &EditorCoordinator::editorClosed, this,
            &OverlayController::releaseSelection);
    m_platform.overlayWindows->onCompositorLost = [self = QPointer(this)] {
        if (self)
            self->compositorLeft();
    };

    rebuildScreens();
    synchronize();
    // Queued: the store operation that published a change, and whatever its caller does right
    // after it, has returned before the world sees the new state.
    m_subscription = connect(
        &store, &AppStore::stateChanged, this, [this](const AppState&) { synchronize(); },
        Qt::QueuedConnection);

    m_observers.append(connect(m_platform.screens.get(), &Screens::screensChanged, this,
                               &OverlayController::scheduleRebuild));
    SystemEvents* events = m_platform.systemEvents.get();
    m_observers.append(connect(events, &SystemEvents::willSleep, this, &OverlayController::sleep));
    m_observers.append(
        connect(events, &SystemEvents::screensDidSleep, this, &OverlayController::sleep));
    m_observers.append(connect(events, &SystemEvents::didWake, this, &OverlayController::wake));
    m_observers.append(
        connect(events, &SystemEvents::screensDidWake, this, &OverlayController::wake));
    m_observers.append(connect(events, &SystemEvents::activeSpaceDidChange, this,
                               &OverlayController::spaceChanged));
    m_observers.append(connect(events, &SystemEvents::systemClockDidChange, this,
                               &OverlayController::clockChanged));
    m_observers.append(connect(m_platform.windowStacking.get(), &WindowStacking::changed, this,
                               &OverlayController::stackingChanged));

    m_scheduler = new QTimer(this);
    m_scheduler->setInterval(scheduleIntervalMs);
    connect(m_scheduler, &QTimer::timeout, this, &OverlayController::checkSchedule);
    m_scheduler->start();

    PointerMonitors* monitors = m_platform.pointerMonitors.get();
    m_globalPointerMonitor = connect(monitors, &PointerMonitors::globalMouseMoved, this,
                                     &OverlayController::refreshPointerPassThrough);
    m_localPointerMonitor = connect(monitors, &PointerMonitors::localMouseMoved, this,
                                    &OverlayController::refreshPointerPassThrough);

    updateAnimation();
}

OverlayController::~OverlayController() {
    stop();
    // The panels go with our members, now rather than whenever the event loop runs again, and
    // without telling a half-destroyed owner.
    for (const std::unique_ptr<SkyPanel>& panel : m_panels)
        panel->disconnect(this);
}

// ---- on and off ----

void OverlayController::setDesktopEnabled(bool enabled) {
    if (enabled == m_desktopEnabled)
        return;
    OverlayWindows& windows = *m_platform.overlayWindows;
    // Without a compositing manager the panels would cover the desktop in black. Watched before
    // it is asked for, so that it cannot slip away unseen in between.
    if (enabled) {
        windows.watchCompositor(true);
        if (!windows.compositorAvailable()) {
            windows.watchCompositor(false);
            if (presentRefusal)
                presentRefusal(compositorRefusal());
            return;
        }
    }
    m_desktopEnabled = enabled;
    if (!enabled) {
        windows.watchCompositor(false);
        endPointerGestures();
        m_editor.suspendEditor();
        for (const Surface& surface : m_surfaces) {
            if (surface.panel) {
                surface.panel->setIgnoresMouseEvents(true);
                surface.panel->orderOut();
            }
        }
        releaseSelection();
        m_reminderQueue.clear();
        m_world.stopPlane();
    }
    // Reminder times that pass while floating is off are never flown.
    m_lastScheduleCheck = m_clock.now();
    rebuildScreens();
    if (!enabled)
        return;
    synchronize();
    m_editor.resumeSuspendedEditor();
    const QList<ScreenInfo> screens = m_platform.screens->screens();
    if (!m_starterPlaneShown && !screens.isEmpty()) {
        m_starterPlaneShown = true;
        m_world.startPlane(m_starterPlaneId, starterPlaneTitle(), screens.first().frame);
    }
}

void OverlayController::compositorLeft() {
    if (!m_desktopEnabled || m_stopped)
        return;
    // The panels would black out the screens: off at once, and the user is told why.
    setDesktopEnabled(false);
    Q_EMIT compositorLost();
    if (presentRefusal)
        presentRefusal(compositorRefusal());
}

void OverlayController::stop() {
    m_stopped = true;
    m_platform.overlayWindows->watchCompositor(false);
    m_platform.overlayWindows->onCompositorLost = nullptr;
    endPointerGestures();
    stopAnimationTimer();
    if (m_scheduler)
        m_scheduler->stop();
    disconnect(m_subscription);
    disconnect(m_globalPointerMonitor);
    disconnect(m_localPointerMonitor);
    for (const QMetaObject::Connection& observer : std::as_const(m_observers))
        disconnect(observer);
    m_observers.clear();
    closeSurfaces();
    // Nobody is left to see a close-up: the bands not yet begun are skipped.
    m_art.dropCloseUp();
    m_platform.pointerMonitors->setGlobalMonitoring(false);
}

// ---- the frame loop ----

bool OverlayController::skyIsLive() const {
    return m_desktopEnabled && !m_store.state().isPaused && !m_sleeping;
}

void OverlayController::updateAnimation() {
    if (m_stopped)
        return;
    // Global moves only decide which panel takes the mouse, and every one wakes the process:
    // they are heard only while a panel may take it.
    m_platform.pointerMonitors->setGlobalMonitoring(skyIsLive() && !m_surfaces.empty());
    // Stricter than the test for global monitoring: surfaces may exist without one being eligible,
    // and then the pointer is still followed but no frames run.
    const bool mayRun = skyIsLive() && !eligibleSurfaces().empty();
    if (!mayRun) {
        stopAnimationTimer();
        for (const Surface& surface : m_surfaces) {
            if (surface.panel)
                surface.view->setPaused(true);
        }
        return;
    }
    const int wanted = m_selectedId || m_draggedId ? activeFrameRate : idleFrameRate;
    // A timer already running at the right rate is left alone. Restarting it would delay the next
    // frame and reset m_lastFrame, losing the time since the last one.
    if (m_animation && m_frameRate == wanted)
        return;
    stopAnimationTimer();
    m_frameRate = wanted;
    for (const Surface& surface : m_surfaces) {
        if (!surface.panel)
            continue;
        surface.view->setPreferredFramesPerSecond(wanted);
        // A panel on another desktop keeps its view paused even while the shared timer runs for
        // the others.
        surface.view->setPaused(!m_platform.spaces->isOnActiveSpace(*surface.panel));
    }
    // Without this, the first step after a pause would span the whole pause.
    m_lastFrame = m_clock.uptime();
    m_animation = new QTimer(this);
    m_animation->setTimerType(Qt::PreciseTimer);
    // Whole milliseconds: 30 frames per second gives 33.3, rounded to 33, and 60 gives 16.7,
    // rounded to 17.
    m_animation->setInterval(std::chrono::milliseconds(std::lround(1000.0 / wanted)));
    connect(m_animation, &QTimer::timeout, this, &OverlayController::tick);
    m_animation->start();
}

void OverlayController::stopAnimationTimer() {
    if (!m_animation)
        return;
    m_animation->stop();
    m_animation->deleteLater(); // it may be the timer whose firing got us here
    // Null means no timer is running; updateAnimation() relies on this to know that it must create
    // one.
    m_animation = nullptr;
}

void OverlayController::tick() {
    // The button came up where no panel heard it: end the drag or press now.
    if (m_pointerCaptureWindow &&
        !(m_platform.pointer->pressedMouseButtons() & Pointer::leftButton))
        endPointerGestures();

    const double now = m_clock.uptime();
    const double dt = now - m_lastFrame;
    m_lastFrame = now;
    // Animation time advances by at most 0.08 s a frame, so a stall of 0.5 s adds only 0.08. The
    // interval recorded below keeps the full 0.5.
    m_elapsed += dt > maximumStep ? maximumStep : dt;
    FrameStatistics::record(m_frameIntervals, dt, recordedFrames);
    // The world limits its step itself.
    m_world.update(dt, m_elapsed);
    render();

    if (!m_selectedId || !m_pendingEditor)
        return;
    const auto body = m_world.bodies().constFind(*m_selectedId);
    // A body still on its way is looked at again on the next frame.
    if (body == m_world.bodies().constEnd() || body->recallProgress < 1)
        return;
    for (const Surface& surface : eligibleSurfaces()) {
        if (surface.screen.number == m_selectionScreenId) {
            // Moved out and cleared before the call, because opening may lead back to
            // releaseSelection() or set a new pending editor. Running the member itself would then
            // destroy the function while it executes. The explicit null is needed since a
            // moved-from std::function has no guaranteed state.
            const auto open = std::move(m_pendingEditor);
            m_pendingEditor = nullptr;
            open();
            return;
        }
    }
    // The selection's screen is gone or cannot be seen: no sheet opens there.
    m_editor.suspendEditor();
    releaseSelection();
}

void OverlayController::render() {
    const double start = m_clock.uptime();
    // Read once, so that all panels show the same moment.
    const Date date = m_clock.now();
    for (const Surface& surface : m_surfaces) {
        if (surface.panel && surface.panel->isVisible())
            surface.scene->render(m_world, m_itemCache, date, m_elapsed);
    }
    // Mouse moves also trigger this, but only a check per frame notices an object flying under a
    // pointer that stands still.
    refreshPointerPassThrough();
    ++m_renderedFrames;
    FrameStatistics::record(m_renderMilliseconds, (m_clock.uptime() - start) * 1000,
                            recordedFrames);
}

void OverlayController::releaseSelection() {
    if (m_selectedPlaneId) {
        m_world.resumePlane();
        m_selectedPlaneId.reset();
    }
    if (m_selectedId)
        m_world.release(*m_selectedId);
    m_selectedId.reset();
    m_selectionScreenId.reset();
    if (m_dueId)
        m_art.dropCloseUp();
    m_dueId.reset();
    m_pendingEditor = nullptr;
    updateAnimation();
}
