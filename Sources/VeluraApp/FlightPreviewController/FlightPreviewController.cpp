/*
 * Runs the sky in a window of its own: store changes and scene gestures alter m_world, and a frame
 * timer steps that world and draws it through m_scene. Choosing a body takes two stages. select
 * calls it forward and parks the opening of its sheet in m_pendingEditor; tick runs that once the
 * body has arrived, and lets the body go when the sheet has closed. Choosing a plane pauses it and
 * opens the reminder sheet at once. While the sky is still, the frame timer gives way to a single
 * wake at the next deadline; m_windowSeen gates both timers.
 */
#include "FlightPreviewController/FlightPreviewController.h"

#include "AppStore/AppStore.h"
#include "EditorCoordinator/EditorCoordinator.h"
#include "FlightPreviewController/PreviewCanvas.h"
#include "FlightPreviewController/PreviewWindow.h"
#include "FlightScene/FlightScene.h"
#include "FlightScene/FlightSceneView.h"
#include "FlightScene/SkyResidents.h"
#include "Platform/Pointer.h"
#include "Platform/Screens.h"
#include "Platform/SystemLog.h"
#include "Platform/WindowActivation.h"
#include "Time/Clock.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace {
// The canvas area until the scene reports another size. The area starts at the origin, here and
// after a resize.
const Rect defaultBounds(0, 0, 1000, 650);
// Applies to balloons; select recalls an airship at the scale it already has.
constexpr double recalledBalloonScale = 1.35;
// A recalled body comes at least this far inside the canvas (or a third of its side).
constexpr double recallInset = 180;

QString starterPlaneTitle() {
    return QStringLiteral("点击设置提醒");
}
} // namespace

FlightPreviewController::FlightPreviewController(AppStore& store, EditorCoordinator& editor,
                                                 FlightArt& art, const Screens& screens,
                                                 const Pointer& pointer, const Clock& clock,
                                                 QObject* parent)
    : QObject(parent)
    , log(&SystemLog::write)
    , m_store(store)
    , m_editor(editor)
    , m_screens(screens)
    , m_pointer(pointer)
    , m_clock(clock)
    , m_world(worldSeed)
    , m_area(defaultBounds)
    , m_scene(std::make_unique<FlightScene>(defaultBounds.size, art))
    , m_lastTick(m_clock.uptime())
    , m_starterAirshipId(QUuid::createUuid())
    , m_starterPlaneId(QUuid::createUuid()) {
    // World, scene and m_area must agree on the bounds; the resized handler updates the same three
    // together.
    m_world.setScreens({m_area});
    m_scene->screenFrame = m_area;
    installSceneCallbacks();

    // Owned here until buildWindow passes it to the window. m_canvas points to the same object
    // before and after, so view() works without a window.
    m_looseCanvas = std::make_unique<PreviewCanvas>(*m_scene);
    m_canvas = m_looseCanvas.get();
    m_timer.setTimerType(Qt::PreciseTimer);
    // The cast drops the fraction of a millisecond: an interval of 1/60 s would become 16 ms.
    m_timer.setInterval(std::chrono::milliseconds(int(frameInterval * 1000)));
    connect(&m_timer, &QTimer::timeout, this, &FlightPreviewController::tick);
    // Stands in for the frames while the sky is still: it draws once when a deadline passes, then
    // updateAnimation arms it for the one after.
    m_deadlineWake = new QTimer(this);
    m_deadlineWake->setObjectName(QStringLiteral("deadlineWake"));
    m_deadlineWake->setSingleShot(true);
    connect(m_deadlineWake, &QTimer::timeout, this, [this] {
        render();
        updateAnimation();
    });
    m_canvas->resize(int(m_area.width()), int(m_area.height()));

    // The first pass is made by hand, since the connection below reports only later changes.
    synchronize();
    // Queued: the store operation that published a change, and whatever its caller does right
    // after it, has returned before the world sees the new state.
    m_subscription = connect(
        &m_store, &AppStore::stateChanged, this, [this](const AppState&) { synchronize(); },
        Qt::QueuedConnection);
}

FlightPreviewController::~FlightPreviewController() {
    // The members go before the QObject base drops its connections, so the store is cut off while
    // they still exist.
    disconnect(m_subscription);
}

FlightSceneView& FlightPreviewController::view() const {
    return *m_canvas;
}

PreviewWindow* FlightPreviewController::window() const {
    return m_previewWindow.get();
}

// ---- the scene's gestures ----

void FlightPreviewController::installSceneCallbacks() {
    FlightScene* scene = m_scene.get();
    connect(scene, &FlightScene::resized, this, [this](Size size) {
        // Written as negated comparisons so that a NaN side is turned away along with zero and
        // negative ones.
        if (!(size.width > 0) || !(size.height > 0))
            return;
        if (size == m_area.size)
            return;
        m_area = Rect(0, 0, size.width, size.height);
        m_scene->screenFrame = m_area;
        m_world.setScreens({m_area});
    });
    connect(scene, &FlightScene::selected, this, &FlightPreviewController::choose);
    connect(scene, &FlightScene::planePressed, this, [this] { m_world.pausePlane(); });
    connect(scene, &FlightScene::planeReleased, this, [this] { m_world.resumePlane(); });
    connect(scene, &FlightScene::menuBegan, this, [this](const FlightScene::Object& object) {
        // Holds the body still while its menu is open.
        if (object.isPlane())
            m_world.pausePlane();
        else
            m_world.beginDrag(object.id);
    });
    connect(scene, &FlightScene::menuEnded, this, [this](const FlightScene::Object& object) {
        if (object.isPlane())
            m_world.resumePlane();
        else
            m_world.endDrag(object.id);
    });
    connect(scene, &FlightScene::dragged, this,
            [this](const QUuid& id, Point to) { m_world.drag(id, to); });
    connect(scene, &FlightScene::dropped, this, [this](const QUuid& id) { m_world.endDrag(id); });
    // What a gesture changed is drawn by the frames, which a paused sky may have stopped.
    connect(scene, &FlightScene::resized, this, &FlightPreviewController::wake);
    connect(scene, &FlightScene::selected, this, &FlightPreviewController::wake);
    connect(scene, &FlightScene::planePressed, this, &FlightPreviewController::wake);
    connect(scene, &FlightScene::planeReleased, this, &FlightPreviewController::wake);
    connect(scene, &FlightScene::menuBegan, this, &FlightPreviewController::wake);
    connect(scene, &FlightScene::menuEnded, this, &FlightPreviewController::wake);
    connect(scene, &FlightScene::dragged, this, &FlightPreviewController::wake);
    connect(scene, &FlightScene::dropped, this, &FlightPreviewController::wake);
    // We own the scene, so we outlive every question it asks.
    scene->contextActions = [this](FlightScene::Object object) { return contextActions(object); };
    // The answer tells the scene whether the world let the body be taken.
    scene->onGrab = [this](QUuid id) { return grab(id); };
}

// The plane waits while its sheet is open: m_planeEditorOpen makes tick resume it once no editor
// is visible. An id the store does not know, such as the starter plane's, opens the sheet without
// a reminder.
void FlightPreviewController::selectPlane(const QUuid& id) {
    m_editor.closeEditor();
    releaseSelection();
    m_world.pausePlane();
    m_planeEditorOpen = true;
    std::optional<QUuid> reminder;
    if (m_store.item(id))
        reminder = id;
    m_editor.showReminder(reminder, std::nullopt);
    wake();
}

bool FlightPreviewController::grab(const QUuid& id) {
    // Closing a due sheet acknowledges its deadline, which a mere drag must not do, so the grab is
    // refused instead.
    if (m_editor.isShowingDue())
        return false;
    m_editor.closeEditor();
    // Also drops a parked sheet, which would otherwise open in the middle of the drag.
    releaseSelection();
    const bool taken = m_world.beginDrag(id);
    wake();
    return taken;
}

void FlightPreviewController::choose(const FlightScene::Object& object) {
    if (object.isPlane())
        selectPlane(object.id);
    else
        select(object.id);
}

QList<ContextAction> FlightPreviewController::contextActions(const FlightScene::Object& object) {
    const QUuid& id = object.id;
    // The actions run later, from a menu that may outlive this controller, so they hold a guarded
    // pointer and copies of the ids rather than references.
    QPointer<FlightPreviewController> self(this);
    const ContextAction showList{QStringLiteral("全部待办…"), [self] {
                                     if (self)
                                         self->m_editor.showList();
                                 }};
    const auto choose = [self, object] {
        if (self)
            self->choose(object);
    };
    if (object.isPlane())
        return {ContextAction{QStringLiteral("设置提醒…"), choose}, showList};
    const ContextAction edit{QStringLiteral("编辑…"), choose};
    const auto body = m_world.bodies().constFind(id);
    // The body may have left the world since the scene last drew it; the general entries still
    // apply.
    if (body == m_world.bodies().constEnd())
        return {edit, showList};
    if (const auto itemId = body->itemId) {
        return {edit,
                ContextAction{QStringLiteral("标记完成"),
                              [self, itemId] {
                                  if (self)
                                      self->m_store.completeItem(*itemId);
                              }},
                showList};
    }
    // Reached only by a body without an item, so a balloon offered for removal here carries no
    // to-do.
    if (body->kind == FlightKind::balloon) {
        return {edit,
                ContextAction{QStringLiteral("移除空热气球"),
                              [self, id] {
                                  if (self)
                                      self->m_store.removeBalloon(id);
                              }},
                showList};
    }
    return {edit, showList};
}

// ---- following the store ----

void FlightPreviewController::synchronize() {
    const AppState& state = m_store.state();
    const Date now = m_clock.now();
    // Rebuilt first: the residents, the plane check below, the drawing and nextDeadline all read
    // m_items.
    m_items = SkyResidents::itemsById(state);
    SkyResidents::follow(m_world, state, m_store.activeItems(), m_items, now, m_starterAirshipUsed,
                         m_starterAirshipId, m_residents);

    // A plane whose reminder is gone stops; the starter plane has no reminder to lose.
    if (const auto& plane = m_world.plane()) {
        if (plane->id != m_starterPlaneId && !m_items.contains(plane->id))
            m_world.stopPlane();
    }
    // A window nobody sees needs no scene: with the sky on the desktop it may never be shown.
    if (isShowing())
        render();
    // The change may have paused or resumed the sky or moved the next deadline, so the choice
    // between frames and a single wake is made again.
    updateAnimation();
}

void FlightPreviewController::render() {
    // The view repaints the regions the scene reports as changed.
    m_scene->render(m_world, m_items, m_clock.now(), m_elapsed);
}

// ---- selection ----

void FlightPreviewController::select(const QUuid& id) {
    const auto found = m_world.bodies().constFind(id);
    // Ids with no body end here too, so recallItem may pass one on unchecked.
    if (found == m_world.bodies().constEnd() || found->isDeparting)
        return;
    // A copy, because release and recall change the world while these values are still needed.
    const FlightBody body = *found;
    if (m_selected)
        m_world.release(*m_selected);
    m_selected = id;
    m_openedEditor = false;

    // Taking at most a third of a side keeps the lower clamp bound below the upper one. At 1000 by
    // 650 both insets are 180, so x stays in 180 to 820 and y in 180 to 470; a side of 300 gives
    // an inset of 100 and the range 100 to 200.
    const double insetX = std::min(m_area.width() / 3, recallInset);
    const double insetY = std::min(m_area.height() / 3, recallInset);
    const Point target{std::clamp(body.position.x, m_area.minX() + insetX, m_area.maxX() - insetX),
                       std::clamp(body.position.y, m_area.minY() + insetY, m_area.maxY() - insetY)};
    const bool balloon = body.kind == FlightKind::balloon;
    // Both kinds go through recall, because tick waits for recallProgress before it opens the
    // sheet.
    if (balloon)
        m_world.recall(id, target, recalledBalloonScale);
    else
        m_world.recall(id, body.position, body.scale); // an airship stops where it is

    const std::optional<QUuid> itemId = body.itemId;
    // Captures plain values, since the body may change or leave before it arrives. The screen
    // point is worked out on opening, so it follows a window moved in the meantime.
    m_pendingEditor = [this, id, target, balloon, itemId] {
        const Point near = screenPoint(target);
        if (balloon)
            m_editor.showTodo(id, near);
        else
            m_editor.showLongTerm(itemId, near);
        // Tick takes an invisible editor to mean a closed sheet only after this flag is set.
        m_openedEditor = m_editor.isEditorVisible();
    };
    wake();
}

// Forgets the parked sheet together with the body, so a recall broken off halfway opens nothing
// later.
void FlightPreviewController::releaseSelection() {
    if (m_selected)
        m_world.release(*m_selected);
    m_selected.reset();
    m_pendingEditor = nullptr;
    m_openedEditor = false;
}

Point FlightPreviewController::screenPoint(Point scenePoint) const {
    // Without a window the canvas has no place on the screen; the pointer's position stands in.
    if (!m_previewWindow || !m_canvas)
        return m_pointer.location();
    // Scene points run upwards from the canvas's lower-left corner.
    const QPointF local(scenePoint.x - m_area.minX(),
                        m_canvas->height() - (scenePoint.y - m_area.minY()));
    // On a canvas 650 high, scene point (180, 470) becomes local (180, 180), as widget points run
    // downwards from the top.
    return m_screens.geometry().toGlobal(m_canvas->mapToGlobal(local));
}

// ---- the frame loop ----

void FlightPreviewController::startAnimation() {
    // Must precede updateAnimation, which does nothing while the flag is false.
    m_windowSeen = true;
    updateAnimation();
}

void FlightPreviewController::stopAnimation() {
    // Without frames the view has nothing new to paint: stopping the timer pauses it.
    m_windowSeen = false;
    // Both timers stop, and the cleared flag keeps a later store change or gesture from starting
    // them again.
    m_timer.stop();
    m_deadlineWake->stop();
}

// Decides whether frames may stop. A selection or an open plane sheet counts as movement because
// tick is what notices that the sheet has closed.
bool FlightPreviewController::skyIsStill() const {
    // A paused world moves only for what is held, called forward or waits for its sheet to go.
    if (!m_store.state().isPaused || m_selected || m_planeEditorOpen || m_scene->pressedObject())
        return false;
    const QHash<QUuid, FlightBody>& bodies = m_world.bodies();
    if (std::any_of(bodies.cbegin(), bodies.cend(),
                    [](const FlightBody& body) { return body.isDragged; }))
        return false;
    // Even a paused sky needs frames until the scene has finished its own changes.
    return m_scene->isSettled();
}

void FlightPreviewController::updateAnimation() {
    if (!m_windowSeen)
        return;
    if (!skyIsStill()) {
        wake();
        return;
    }
    // Nothing on screen changes until something happens to it, or a deadline passes and its
    // label turns.
    m_timer.stop();
    if (const auto due = nextDeadline()) {
        // Rounded up so that the wake does not come a fraction early: 250.4 ms becomes 251. A
        // deadline beyond the int range, about 24 days, wakes early, draws and is armed again for
        // the rest.
        const double ms = std::ceil((*due - m_clock.now()) * 1000);
        m_deadlineWake->start(int(std::clamp(ms, 0.0, double(std::numeric_limits<int>::max()))));
    }
}

void FlightPreviewController::wake() {
    if (!m_windowSeen)
        return;
    // Running frames draw the labels anyway, so the single wake is not needed beside them.
    m_deadlineWake->stop();
    // A running timer keeps its m_lastTick; resetting it here would lose the time since the last
    // frame.
    if (m_timer.isActive())
        return;
    m_lastTick = m_clock.uptime(); // the first step after a pause stays small
    m_timer.start();
}

std::optional<Date> FlightPreviewController::nextDeadline() const {
    const Date now = m_clock.now();
    std::optional<Date> next;
    for (const TaskItem& item : m_items) {
        // Passed deadlines are left out: one would give a wait of 0 ms, and the wake would fire
        // over and over.
        if (item.kind == ItemKind::todo && item.isOpen() && item.dueAt && *item.dueAt > now &&
            (!next || *item.dueAt < *next))
            next = item.dueAt;
    }
    return next;
}

void FlightPreviewController::tick() {
    // Done before the world steps, so the plane already moves in this frame.
    if (m_planeEditorOpen && !m_editor.isEditorVisible()) {
        m_world.resumePlane();
        m_planeEditorOpen = false;
    }
    const double now = m_clock.uptime();
    // After a stall the world takes one step of at most maximumStep instead of jumping by the
    // whole gap.
    const double dt = std::min(now - m_lastTick, maximumStep);
    m_lastTick = now;
    m_elapsed += dt;
    ++m_frames;
    // A paused sky stands still, except that a recall must still arrive.
    if (!m_store.state().isPaused || m_selected)
        m_world.update(dt, m_elapsed);
    render();

    if (m_selected) {
        const auto body = m_world.bodies().constFind(*m_selected);
        if (body != m_world.bodies().constEnd() && body->recallProgress >= 1 && m_pendingEditor) {
            // Moved out and cleared before the call, so it runs once and anything that parks or
            // drops a sheet while this one opens does not touch the running function.
            const auto open = std::move(m_pendingEditor);
            m_pendingEditor = nullptr;
            open();
        }
    }
    // Before the sheet has opened the editor is invisible too; without m_openedEditor the body
    // would be released on its way.
    if (m_selected && m_openedEditor && !m_editor.isEditorVisible()) {
        m_world.release(*m_selected);
        m_selected.reset();
        m_openedEditor = false;
    }
    // Comes last, so a body or plane released in this frame counts when deciding whether another
    // is needed.
    updateAnimation();
}

// ---- the window ----

void FlightPreviewController::buildWindow() {
    // Passes the canvas on and leaves m_looseCanvas empty, so this can run only once; show checks
    // for an existing window first.
    m_previewWindow = std::make_unique<PreviewWindow>(m_looseCanvas.release(), allowsDesktop);
    PreviewWindow* window = m_previewWindow.get();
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
        if (exposed && m_previewWindow)
            startAnimation();
        else
            stopAnimation();
    });
    // There may be no screen at all, in which case the window is left where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), window->size());
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

void FlightPreviewController::show() {
    if (!m_previewWindow)
        buildWindow();
    if (m_previewWindow->isMinimized())
        m_previewWindow->showNormal();
    WindowActivation::bringToFront(*m_previewWindow);

    // Only the first show launches the starter plane; hiding and showing again does not bring it
    // back.
    if (!m_starterPlaneShown) {
        m_starterPlaneShown = true;
        m_world.startPlane(m_starterPlaneId, starterPlaneTitle(), m_area);
    }
    // Before the window's first paint: the scene may not have been built yet.
    render();
    startAnimation();
}

// Qt counts a minimized window as visible, so this stays true while minimizing has stopped the
// frames.
bool FlightPreviewController::isShowing() const {
    return m_previewWindow && m_previewWindow->isVisible();
}

// Unlike closing, hiding keeps the selection and any parked sheet, and the next show carries on
// with them.
void FlightPreviewController::hide() {
    m_scene->cancelPointerGesture();
    stopAnimation();
    if (m_previewWindow)
        m_previewWindow->hide();
}

void FlightPreviewController::stop() {
    stopAnimation();
    disconnect(m_subscription);
    if (m_previewWindow)
        m_previewWindow->close();
}

void FlightPreviewController::windowWillClose() {
    m_scene->cancelPointerGesture();
    // Otherwise a sheet still waiting for its body would open when the window is shown again.
    releaseSelection();
    stopAnimation();
}

// ---- requests from the shell ----

void FlightPreviewController::recallItem(const QUuid& id) {
    // Needed first: the recall advances only with frames, and those run only once the window is
    // seen.
    show();
    const auto item = m_store.item(id);
    if (item && item->kind == ItemKind::reminder) {
        m_editor.showReminder(id, std::nullopt);
        return;
    }
    // A balloon's body goes by its slot's id, not its item's, so the slot has to be looked up.
    for (const BalloonSlot& slot : m_store.state().slots) {
        if (slot.itemId == id) {
            select(slot.id);
            return;
        }
    }
    select(id); // an airship's body id is its item's id
}

void FlightPreviewController::previewReminder(const QUuid& id) {
    // Checked before show, so an unknown id or another kind of item does not bring up the window.
    const auto item = m_store.item(id);
    if (!item || item->kind != ItemKind::reminder)
        return;
    show();
    // The plane already in flight, the starter included, makes way for the previewed one.
    m_world.stopPlane();
    m_world.startPlane(id, item->title, m_area);
    wake();
}

void FlightPreviewController::reminderSaved(const QUuid& id) {
    // Only a sheet opened from the plane concerns it; a reminder saved from elsewhere must not
    // rename the plane in flight.
    if (!m_planeEditorOpen)
        return;
    const auto item = m_store.item(id);
    if (!item)
        return;
    // Passing the id as well ties a starter plane to the reminder just created from it.
    m_world.updatePlane(id, item->title);
    if (!item->isEnabled)
        m_world.stopPlane();
    wake();
}
