#pragma once

#include "FlightScene/FlightScene.h"
#include "GlassTheme/RefusalAlert.h"
#include "Models/Date.h"
#include "Models/TaskItem.h"
#include "Platform/ScreenInfo.h"
#include "World/FlightWorld.h"
#include "World/Geometry.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AppStore;
class Clock;
class EditorCoordinator;
class FlightArt;
class FlightScene;
class QTimer;
class SkyPanel;
class SkyView;
struct ContextAction;
struct PlatformServices;

// Desktop floating: the sky drawn straight onto the desktop, one see-through panel per screen,
// all showing one world. The panels let the mouse through everywhere except over a flying object,
// so the desktop stays usable beneath. The frame loop runs at 30 frames per second, 60 while
// something is selected or dragged, and not at all while nothing can be seen. Its sibling, the
// preview window, shows the same sky in an ordinary window.
class OverlayController final : public QObject {
    Q_OBJECT
public:
    // One screen's panel, view and scene; built once per screen and never changed.
    struct Surface {
        ScreenInfo screen;
        QPointer<SkyPanel> panel;
        SkyView* view = nullptr;
        FlightScene* scene = nullptr;
    };

    static constexpr int idleFrameRate = 30;
    static constexpr int activeFrameRate = 60;
    static constexpr double maximumStep = 0.08;
    static constexpr std::size_t recordedFrames = 600;
    static constexpr int scheduleIntervalMs = 1000;
    // After a change of desktop, the selection's screen is looked at again this much later.
    static constexpr int spaceFollowUpMs = 300;

    // The shell passes `enabled` false and turns floating on with setDesktopEnabled. `art` is
    // the artwork the preview draws with too; it outlives the controller.
    OverlayController(AppStore& store, EditorCoordinator& editor, FlightArt& art, bool enabled,
                      PlatformServices& platform, const Clock& clock, QObject* parent = nullptr);
    ~OverlayController() override;

    bool desktopEnabled() const { return m_desktopEnabled; }
    // Turning on is refused, with an alert, where transparent panels cannot be had (no
    // compositing manager, no display): desktopEnabled() then stays false. While on, a
    // compositing manager that goes away turns floating off by itself (compositorLost).
    void setDesktopEnabled(bool enabled);
    void stop();

    void recallItem(const QUuid& id);
    void previewReminder(const QUuid& id);
    void reminderSaved(const QUuid& id);

    // Best effort: failures go to the system log only.
    void writeDiagnostics(const QString& path);
    void snapshot(const QString& path);
    QJsonObject diagnostics() const;

    // One frame; the frame timer calls it, tests and benchmarks call it with a clock they advance.
    void tick();
    // The schedule step; the scheduler calls it every second, tests call it with a clock they
    // advance.
    void checkSchedule();

    // Who tells the user that floating was refused or ended; the alert window unless replaced.
    RefusalPresenter presentRefusal;
    // Where write failures are reported; the system log unless replaced.
    std::function<void(const QString&)> log;

    // Read access for the shell and for tests.
    const FlightWorld& world() const { return m_world; }
    const std::vector<Surface>& surfaces() const { return m_surfaces; }
    const QTimer* animation() const { return m_animation; }
    const QTimer* scheduler() const { return m_scheduler; }
    int frameRate() const { return m_frameRate; }
    double elapsed() const { return m_elapsed; }
    const std::deque<double>& frameIntervals() const { return m_frameIntervals; }
    const std::deque<double>& renderMilliseconds() const { return m_renderMilliseconds; }
    std::int64_t renderedFrames() const { return m_renderedFrames; }
    std::optional<QUuid> selectedId() const { return m_selectedId; }
    std::optional<QUuid> draggedId() const { return m_draggedId; }
    std::optional<std::int64_t> pointerCaptureWindow() const { return m_pointerCaptureWindow; }
    const QJsonObject& lastPlacement() const { return m_lastPlacement; }
    std::optional<std::uint32_t> selectionScreenId() const { return m_selectionScreenId; }
    bool hasPendingEditor() const { return bool(m_pendingEditor); }
    std::optional<QUuid> selectedPlaneId() const { return m_selectedPlaneId; }
    std::optional<QUuid> manualPlaneId() const { return m_manualPlaneId; }
    QUuid starterPlaneId() const { return m_starterPlaneId; }
    QUuid starterAirshipId() const { return m_starterAirshipId; }
    bool starterAirshipUsed() const { return m_starterAirshipUsed; }
    const QSet<QUuid>& residentIds() const { return m_residentIds; }
    const QList<std::pair<QUuid, Date>>& reminderQueue() const { return m_reminderQueue; }
    std::optional<QUuid> dueId() const { return m_dueId; }
    Date lastScheduleCheck() const { return m_lastScheduleCheck; }
    bool sleeping() const { return m_sleeping; }

Q_SIGNALS:
    // The compositing manager went away while floating: the panels are off and the alert is on
    // its way; the sky is the preview's to show now.
    void compositorLost();

private:
    void compositorLeft();

    // Surfaces and the pointer (OverlaySurfaces.cpp).
    void rebuildScreens();
    void scheduleRebuild();
    Surface makeSurface(const ScreenInfo& screen);
    void installSceneCallbacks(const Surface& surface);
    void closeSurfaces();
    void deleteClosedPanels();
    std::vector<Surface> eligibleSurfaces() const;
    std::optional<Surface> pointerSurface() const;
    void refreshPointerPassThrough();
    // The window manager restacked: the coordinator's windows go back above any panel it put
    // over them.
    void stackingChanged();
    // Floating on, not paused, not asleep: the sky moves and may take the mouse.
    bool skyIsLive() const;
    void endPointerGestures();

    // The frame loop.
    void updateAnimation();
    void stopAnimationTimer();
    void render();
    void releaseSelection();

    // Following the store, selection and the scenes' gestures (OverlaySelection.cpp).
    void synchronize();
    void select(const FlightScene::Object& object);
    QList<ContextAction> menuActions(const FlightScene::Object& object);
    void planePressed(const QPointer<SkyPanel>& panel);
    void planeReleased();
    void menuBegan(const FlightScene::Object& object);
    void menuEnded(const FlightScene::Object& object);
    bool grab(const QUuid& id, const QPointer<SkyPanel>& panel);
    void dragged(const QUuid& id, Point to);
    void dropped(const QUuid& id);

    // The one-second schedule and the system's news (OverlaySchedule.cpp).
    void detectReminders(Date now);
    void presentDue(const TaskItem& item, const Surface& surface);
    void sleep();
    void wake();
    void spaceChanged();
    void clockChanged();

    AppStore& m_store;
    EditorCoordinator& m_editor;
    PlatformServices& m_platform;
    const Clock& m_clock;

    bool m_desktopEnabled = false;
    FlightWorld m_world;
    FlightArt& m_art;
    // Every panel built and not yet gone (a deferred deletion takes it out).
    std::vector<std::unique_ptr<SkyPanel>> m_panels;
    std::vector<Surface> m_surfaces;
    QTimer* m_animation = nullptr;
    QTimer* m_scheduler = nullptr;
    QList<QMetaObject::Connection> m_observers;
    QMetaObject::Connection m_subscription;
    QMetaObject::Connection m_globalPointerMonitor;
    QMetaObject::Connection m_localPointerMonitor;
    double m_lastFrame = 0;
    Date m_lastScheduleCheck;
    double m_elapsed = 0;
    std::deque<double> m_frameIntervals;
    std::optional<QUuid> m_selectedId;
    std::optional<QUuid> m_draggedId;
    std::optional<std::int64_t> m_pointerCaptureWindow;
    QJsonObject m_lastPlacement;
    std::optional<std::uint32_t> m_selectionScreenId;
    bool m_lastPaused = false;
    std::function<void()> m_pendingEditor;
    std::optional<QUuid> m_dueId;
    std::optional<QUuid> m_manualPlaneId;
    QUuid m_starterPlaneId;
    QUuid m_starterAirshipId;
    bool m_starterAirshipUsed = false;
    bool m_starterPlaneShown = false;
    std::optional<QUuid> m_selectedPlaneId;
    QList<std::pair<QUuid, Date>> m_reminderQueue;
    QSet<QUuid> m_residentIds;
    QHash<QUuid, TaskItem> m_itemCache;
    bool m_sleeping = false;
    int m_frameRate = idleFrameRate;
    std::int64_t m_renderedFrames = 0;
    std::deque<double> m_renderMilliseconds;

    bool m_rebuildQueued = false; // screen changes of one event-loop turn rebuild once
    int m_openMenus = 0;
    // The stacking that last had the coordinator's windows raised, until one has them on top.
    QList<std::int64_t> m_sunkStacking;
    bool m_stopped = false; // stop() is final: nothing brings the panels or the frames back
};
