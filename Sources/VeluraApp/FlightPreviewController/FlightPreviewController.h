#pragma once

#include "FlightScene/FlightScene.h"
#include "Models/TaskItem.h"
#include "World/FlightWorld.h"
#include "World/Geometry.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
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

    FlightPreviewController(AppStore& store, EditorCoordinator& editor, const Screens& screens,
                            const Pointer& pointer, const Clock& clock, QObject* parent = nullptr);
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
    const FlightWorld& world() const { return sky; }
    FlightScene& scene() const { return *sceneNode; }
    FlightSceneView& view() const;
    PreviewWindow* window() const;
    Rect bounds() const { return area; }
    bool isAnimating() const { return timer.isActive(); }
    std::int64_t renderedFrames() const { return frames; }
    double animationClock() const { return elapsed; }
    std::optional<QUuid> selection() const { return selected; }
    const QSet<QUuid>& residentIds() const { return residents; }
    QUuid demoAirshipId() const { return starterAirshipId; }
    QUuid starterPlaneIdentifier() const { return starterPlaneId; }
    bool isPlaneEditorOpen() const { return planeEditorOpen; }

Q_SIGNALS:
    // The window's start-desktop button was pressed.
    void startDesktopRequested();

private:
    void installSceneCallbacks();
    void synchronize();
    void select(const QUuid& id);
    void releaseSelection();
    void startAnimation();
    void stopAnimation();
    void render();
    void buildWindow();
    void windowWillClose();
    Point screenPoint(Point scenePoint) const;
    void selectPlane(const QUuid& id);
    bool grab(const QUuid& id);
    QList<ContextAction> contextActions(const FlightScene::Object& object);

    AppStore& store;
    EditorCoordinator& editor;
    const Screens& screens;
    const Pointer& pointer;
    const Clock& clock;

    FlightWorld sky;
    Rect area;
    std::unique_ptr<FlightArt> art;
    std::unique_ptr<FlightScene> sceneNode;
    // Declared after the scene so that they go before it. The canvas is ours until the window is
    // built; from then on the window holds it as a child widget.
    std::unique_ptr<FlightSceneView> looseCanvas;
    FlightSceneView* canvas = nullptr;
    std::unique_ptr<PreviewWindow> previewWindow;
    QTimer timer;
    QMetaObject::Connection subscription;
    QSet<QUuid> residents;
    QHash<QUuid, TaskItem> items;
    std::optional<QUuid> selected;
    std::function<void()> pendingEditor;
    bool openedEditor = false;
    double elapsed = 0;
    double lastTick = 0;
    std::int64_t frames = 0;
    QUuid starterAirshipId;
    QUuid starterPlaneId;
    bool starterAirshipUsed = false;
    bool starterPlaneShown = false;
    bool planeEditorOpen = false;
};
