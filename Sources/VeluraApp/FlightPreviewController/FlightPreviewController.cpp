#include "FlightPreviewController/FlightPreviewController.h"

#include "AppStore/AppStore.h"
#include "EditorCoordinator/EditorCoordinator.h"
#include "FlightPreviewController/PreviewWindow.h"
#include "FlightScene/FlightArt.h"
#include "FlightScene/FlightScene.h"
#include "FlightScene/FlightSceneView.h"
#include "FlightScene/SkyResidents.h"
#include "Platform/Pointer.h"
#include "Platform/Screens.h"
#include "Platform/SystemLog.h"
#include "Platform/WindowActivation.h"
#include "Time/Clock.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {
const Rect defaultBounds(0, 0, 1000, 650);
constexpr double recalledBalloonScale = 1.35;
// A recalled body comes at least this far inside the canvas (or a third of its side).
constexpr double recallInset = 180;

QString starterPlaneTitle() {
    return QStringLiteral("点击设置提醒");
}
} // namespace

FlightPreviewController::FlightPreviewController(AppStore& store, EditorCoordinator& editor,
                                                 const Screens& screens, const Pointer& pointer,
                                                 const Clock& clock, QObject* parent)
    : QObject(parent)
    , log(&SystemLog::write)
    , store(store)
    , editor(editor)
    , screens(screens)
    , pointer(pointer)
    , clock(clock)
    , sky(worldSeed)
    , area(defaultBounds)
    , art(std::make_unique<FlightArt>())
    , sceneNode(std::make_unique<FlightScene>(defaultBounds.size, *art))
    , lastTick(clock.uptime())
    , starterAirshipId(QUuid::createUuid())
    , starterPlaneId(QUuid::createUuid()) {
    sky.setScreens({area});
    sceneNode->screenFrame = area;
    installSceneCallbacks();

    looseCanvas = std::make_unique<FlightSceneView>(*sceneNode);
    canvas = looseCanvas.get();
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(std::chrono::milliseconds(int(frameInterval * 1000)));
    connect(&timer, &QTimer::timeout, this, &FlightPreviewController::tick);
    canvas->resize(int(area.width()), int(area.height()));

    synchronize();
    // Queued: the store operation that published a change, and whatever its caller does right
    // after it, has returned before the world sees the new state.
    subscription = connect(
        &store, &AppStore::stateChanged, this, [this](const AppState&) { synchronize(); },
        Qt::QueuedConnection);
}

FlightPreviewController::~FlightPreviewController() {
    disconnect(subscription);
}

FlightSceneView& FlightPreviewController::view() const {
    return *canvas;
}

PreviewWindow* FlightPreviewController::window() const {
    return previewWindow.get();
}

// ---- the scene's gestures ----

void FlightPreviewController::installSceneCallbacks() {
    QPointer<FlightPreviewController> self(this);
    FlightScene& scene = *sceneNode;
    scene.onResize = [self](Size size) {
        if (!self || !(size.width > 0) || !(size.height > 0))
            return;
        if (size == self->area.size)
            return;
        self->area = Rect(0, 0, size.width, size.height);
        self->sceneNode->screenFrame = self->area;
        self->sky.setScreens({self->area});
    };
    scene.onSelect = [self](FlightScene::Object object) {
        if (!self)
            return;
        if (object.isPlane())
            self->selectPlane(object.id);
        else
            self->select(object.id);
    };
    scene.onPlanePress = [self] {
        if (self)
            self->sky.pausePlane();
    };
    scene.onPlaneRelease = [self] {
        if (self)
            self->sky.resumePlane();
    };
    scene.onMenuBegin = [self](FlightScene::Object object) {
        if (!self)
            return;
        // Holds the body still while its menu is open.
        if (object.isPlane())
            self->sky.pausePlane();
        else
            self->sky.beginDrag(object.id);
    };
    scene.onMenuEnd = [self](FlightScene::Object object) {
        if (!self)
            return;
        if (object.isPlane())
            self->sky.resumePlane();
        else
            self->sky.endDrag(object.id);
    };
    scene.contextActions = [self](FlightScene::Object object) {
        return self ? self->contextActions(object) : QList<ContextAction>{};
    };
    scene.onGrab = [self](QUuid id) { return self ? self->grab(id) : false; };
    scene.onDrag = [self](QUuid id, Point to) {
        if (self)
            self->sky.drag(id, to);
    };
    scene.onDrop = [self](QUuid id) {
        if (self)
            self->sky.endDrag(id);
    };
}

void FlightPreviewController::selectPlane(const QUuid& id) {
    editor.closeEditor();
    releaseSelection();
    sky.pausePlane();
    planeEditorOpen = true;
    std::optional<QUuid> reminder;
    if (store.item(id))
        reminder = id;
    editor.showReminder(reminder, std::nullopt);
}

bool FlightPreviewController::grab(const QUuid& id) {
    if (editor.isShowingDue())
        return false;
    editor.closeEditor();
    releaseSelection();
    return sky.beginDrag(id);
}

QList<ContextAction> FlightPreviewController::contextActions(const FlightScene::Object& object) {
    const QUuid& id = object.id;
    QPointer<FlightPreviewController> self(this);
    const ContextAction showList{QStringLiteral("全部待办…"), [self] {
                                     if (self)
                                         self->editor.showList();
                                 }};
    const auto choose = [self, object] {
        if (self && self->sceneNode->onSelect)
            self->sceneNode->onSelect(object);
    };
    if (object.isPlane())
        return {ContextAction{QStringLiteral("设置提醒…"), choose}, showList};
    const ContextAction edit{QStringLiteral("编辑…"), choose};
    const auto body = sky.bodies().constFind(id);
    if (body == sky.bodies().constEnd())
        return {edit, showList};
    if (const auto itemId = body->itemId) {
        return {edit,
                ContextAction{QStringLiteral("标记完成"),
                              [self, itemId] {
                                  if (self)
                                      self->store.completeItem(*itemId);
                              }},
                showList};
    }
    if (body->kind == FlightKind::balloon) {
        return {edit,
                ContextAction{QStringLiteral("移除空热气球"),
                              [self, id] {
                                  if (self)
                                      self->store.removeBalloon(id);
                              }},
                showList};
    }
    return {edit, showList};
}

// ---- following the store ----

void FlightPreviewController::synchronize() {
    const AppState& state = store.state();
    const Date now = clock.now();
    items = SkyResidents::itemsById(state);
    const SkyResidents::Wanted wanted = SkyResidents::upsertWanted(
        sky, state, store.activeItems(), items, now, starterAirshipUsed, starterAirshipId);
    starterAirshipUsed = wanted.starterAirshipUsed;
    SkyResidents::departUnwanted(sky, residents, wanted.ids);
    residents = wanted.ids;

    // A plane whose reminder is gone stops; the starter plane has no reminder to lose.
    if (const auto& plane = sky.plane()) {
        if (plane->id != starterPlaneId && !items.contains(plane->id))
            sky.stopPlane();
    }
    render();
}

void FlightPreviewController::render() {
    // The view repaints the regions the scene reports as changed.
    sceneNode->render(sky, items, clock.now(), elapsed);
}

// ---- selection ----

void FlightPreviewController::select(const QUuid& id) {
    const auto found = sky.bodies().constFind(id);
    if (found == sky.bodies().constEnd() || found->isDeparting)
        return;
    const FlightBody body = *found;
    if (selected)
        sky.release(*selected);
    selected = id;
    openedEditor = false;

    const double insetX = std::min(area.width() / 3, recallInset);
    const double insetY = std::min(area.height() / 3, recallInset);
    const Point target{std::clamp(body.position.x, area.minX() + insetX, area.maxX() - insetX),
                       std::clamp(body.position.y, area.minY() + insetY, area.maxY() - insetY)};
    const bool balloon = body.kind == FlightKind::balloon;
    if (balloon)
        sky.recall(id, target, recalledBalloonScale);
    else
        sky.recall(id, body.position, body.scale); // an airship stops where it is

    const std::optional<QUuid> itemId = body.itemId;
    pendingEditor = [this, id, target, balloon, itemId] {
        const Point near = screenPoint(target);
        if (balloon)
            editor.showTodo(id, near);
        else
            editor.showLongTerm(itemId, near);
        openedEditor = editor.isEditorVisible();
    };
}

void FlightPreviewController::releaseSelection() {
    if (selected)
        sky.release(*selected);
    selected.reset();
    pendingEditor = nullptr;
    openedEditor = false;
}

Point FlightPreviewController::screenPoint(Point scenePoint) const {
    if (!previewWindow || !canvas)
        return pointer.location();
    // Scene points run upwards from the canvas's lower-left corner.
    const QPointF local(scenePoint.x - area.minX(),
                        canvas->height() - (scenePoint.y - area.minY()));
    return screens.geometry().toGlobal(canvas->mapToGlobal(local));
}

// ---- the frame loop ----

void FlightPreviewController::startAnimation() {
    if (timer.isActive())
        return;
    lastTick = clock.uptime(); // the first step after a pause stays small
    timer.start();
}

void FlightPreviewController::stopAnimation() {
    // Without frames the view has nothing new to paint: stopping the timer pauses it.
    timer.stop();
}

void FlightPreviewController::tick() {
    if (planeEditorOpen && !editor.isEditorVisible()) {
        sky.resumePlane();
        planeEditorOpen = false;
    }
    const double now = clock.uptime();
    const double dt = std::min(now - lastTick, maximumStep);
    lastTick = now;
    elapsed += dt;
    ++frames;
    // A paused sky stands still, except that a recall must still arrive.
    if (!store.state().isPaused || selected)
        sky.update(dt, elapsed);
    render();

    if (selected) {
        const auto body = sky.bodies().constFind(*selected);
        if (body != sky.bodies().constEnd() && body->recallProgress >= 1 && pendingEditor) {
            const auto open = std::move(pendingEditor);
            pendingEditor = nullptr;
            open();
        }
    }
    if (selected && openedEditor && !editor.isEditorVisible()) {
        sky.release(*selected);
        selected.reset();
        openedEditor = false;
    }
}

// ---- the window ----

void FlightPreviewController::buildWindow() {
    previewWindow = std::make_unique<PreviewWindow>(looseCanvas.release(), allowsDesktop);
    PreviewWindow* window = previewWindow.get();
    connect(window, &PreviewWindow::startDesktopRequested, this,
            &FlightPreviewController::startDesktopRequested);
    connect(window, &PreviewWindow::closing, this, &FlightPreviewController::windowWillClose);
    connect(window, &PreviewWindow::minimizedChanged, this, [this](bool minimized) {
        if (minimized)
            stopAnimation();
        else
            startAnimation();
    });
    connect(window, &PreviewWindow::exposedChanged, this, [this](bool exposed) {
        if (exposed && previewWindow)
            startAnimation();
        else
            stopAnimation();
    });
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), window->size());
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

void FlightPreviewController::show() {
    if (!previewWindow)
        buildWindow();
    if (previewWindow->isMinimized())
        previewWindow->showNormal();
    WindowActivation::bringToFront(*previewWindow);

    if (!starterPlaneShown) {
        starterPlaneShown = true;
        sky.startPlane(starterPlaneId, starterPlaneTitle(), area);
    }
    startAnimation();
}

void FlightPreviewController::hide() {
    sceneNode->cancelPointerGesture();
    stopAnimation();
    if (previewWindow)
        previewWindow->hide();
}

void FlightPreviewController::stop() {
    stopAnimation();
    disconnect(subscription);
    if (previewWindow)
        previewWindow->close();
}

void FlightPreviewController::windowWillClose() {
    sceneNode->cancelPointerGesture();
    releaseSelection();
    stopAnimation();
}

// ---- requests from the shell ----

void FlightPreviewController::recallItem(const QUuid& id) {
    show();
    const auto item = store.item(id);
    if (item && item->kind == ItemKind::reminder) {
        editor.showReminder(id, std::nullopt);
        return;
    }
    for (const BalloonSlot& slot : store.state().slots) {
        if (slot.itemId == id) {
            select(slot.id);
            return;
        }
    }
    select(id); // an airship's body id is its item's id
}

void FlightPreviewController::previewReminder(const QUuid& id) {
    const auto item = store.item(id);
    if (!item || item->kind != ItemKind::reminder)
        return;
    show();
    sky.stopPlane();
    sky.startPlane(id, item->title, area);
}

void FlightPreviewController::reminderSaved(const QUuid& id) {
    if (!planeEditorOpen)
        return;
    const auto item = store.item(id);
    if (!item)
        return;
    sky.updatePlane(id, item->title);
    if (!item->isEnabled)
        sky.stopPlane();
}
