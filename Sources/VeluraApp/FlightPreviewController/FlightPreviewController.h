#pragma once

#include "FlightScene/FlightScene.h"
#include "Models/Date.h"
#include "Models/TaskItem.h"
#include "World/FlightWorld.h"
#include "World/Geometry.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class AppStore;
class Clock;
class EditorCoordinator;
class FlightArt;
class FlightScene;
class FlightSceneView;
class Pointer;
class PreviewWindow;
class QJsonObject;
class Screens;
struct ContextAction;

// Shows the sky in an ordinary window, the default presentation. It keeps its own world in step
// with the store, animates it at 30 Hz while the window can be seen, and turns clicks, drags
// and context-menu choices into recalls, sheets and store operations. Unlike desktop floating it
// has no schedule: no due to-dos are presented and no reminder planes start by themselves.
class FlightPreviewController final : public QObject {
    Q_OBJECT
public:
    static constexpr std::uint64_t worldSeed = 71;
    static constexpr double frameInterval = 1.0 / 30;
    static constexpr double maximumStep = 0.08;

    // `art` is the artwork desktop floating draws with too; it outlives the controller.
    FlightPreviewController(AppStore& store, EditorCoordinator& editor, FlightArt& art,
                            const Screens& screens, const Pointer& pointer, const Clock& clock,
                            QObject* parent = nullptr);
    ~FlightPreviewController() override;

    bool allowsDesktop = true; // read when the window is built

    void show();
    void hide();
    void stop();
    void recallItem(const QUuid& id);
    void previewReminder(const QUuid& id);
    void reminderSaved(const QUuid& id);

    // Best effort: failures go to the system log only.
    void writeDiagnostics(const QString& path);
    void snapshot(const QString& path);
    QJsonObject diagnostics() const;

    // One frame; the frame timer calls it, tests call it directly with a clock they advance.
    void tick();

    // Where failures are reported; the system log unless replaced.
    std::function<void(const QString&)> log;

    // Read access for the shell and for tests.
    const FlightWorld& world() const { return m_world; }
    FlightScene& scene() const { return *m_scene; }
    FlightSceneView& view() const;
    PreviewWindow* window() const;
    Rect bounds() const { return m_area; }
    bool isAnimating() const { return m_timer.isActive(); }
    std::int64_t renderedFrames() const { return m_frames; }
    double animationClock() const { return m_elapsed; }
    std::optional<QUuid> selection() const { return m_selected; }
    const QSet<QUuid>& residentIds() const { return m_residents; }
    QUuid demoAirshipId() const { return m_starterAirshipId; }
    QUuid starterPlaneIdentifier() const { return m_starterPlaneId; }
    bool isPlaneEditorOpen() const { return m_planeEditorOpen; }

Q_SIGNALS:
    // The window's start-desktop button was pressed.
    void startDesktopRequested();

private:
    void installSceneCallbacks();
    void synchronize();
    // A press or the menu's first entry on a body or the plane.
    void choose(const FlightScene::Object& object);
    void select(const QUuid& id);
    void releaseSelection();
    // The window can be seen, or no longer.
    void startAnimation();
    void stopAnimation();
    // Frames run while the window can be seen, unless the sky is still; decided once what is
    // there has been drawn.
    void updateAnimation();
    // Something changed that the next frame draws.
    void wake();
    bool skyIsStill() const;
    // The nearest deadline still to come among the items: its label turns to "due" then.
    std::optional<Date> nextDeadline() const;
    void render();
    bool isShowing() const;
    void buildWindow();
    void windowWillClose();
    Point screenPoint(Point scenePoint) const;
    void selectPlane(const QUuid& id);
    bool grab(const QUuid& id);
    QList<ContextAction> contextActions(const FlightScene::Object& object);

    AppStore& m_store;
    EditorCoordinator& m_editor;
    const Screens& m_screens;
    const Pointer& m_pointer;
    const Clock& m_clock;

    FlightWorld m_world;
    Rect m_area;
    std::unique_ptr<FlightScene> m_scene;
    // Declared after the scene so that they go before it. The canvas is ours until the window is
    // built; from then on the window holds it as a child widget.
    std::unique_ptr<FlightSceneView> m_looseCanvas;
    FlightSceneView* m_canvas = nullptr;
    std::unique_ptr<PreviewWindow> m_previewWindow;
    QTimer m_timer;
    QTimer* m_deadlineWake = nullptr; // named, so tests can find it and fire it
    bool m_windowSeen = false;
    QMetaObject::Connection m_subscription;
    QSet<QUuid> m_residents;
    QHash<QUuid, TaskItem> m_items;
    std::optional<QUuid> m_selected;
    std::function<void()> m_pendingEditor;
    bool m_openedEditor = false;
    double m_elapsed = 0;
    double m_lastTick = 0;
    std::int64_t m_frames = 0;
    QUuid m_starterAirshipId;
    QUuid m_starterPlaneId;
    bool m_starterAirshipUsed = false;
    bool m_starterPlaneShown = false;
    bool m_planeEditorOpen = false;
};
