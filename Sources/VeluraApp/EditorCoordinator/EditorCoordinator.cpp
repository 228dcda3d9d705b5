/*
 * Keeps up to four sheet windows (list, add, remove and editor), one per owning slot, and opens,
 * places, hides and closes them. A show method builds a view, connects its signals and passes it
 * to openOther or openEditor, which wrap it in a window, fill the slot, place it and raise it.
 * To-do, long-term, reminder and due sheets share the editor slot, so a new one replaces the old.
 * While m_dueId is set, resolveDueOnClose must agree before the editor is closed or replaced;
 * suspending skips that question. Closing ends in windowWillClose, which empties the slot and
 * tells the listeners.
 */
#include "EditorCoordinator/EditorCoordinator.h"

#include "AppStore/AppStore.h"
#include "AppViews/AddBalloonsView.h"
#include "AppViews/DueView.h"
#include "AppViews/LongTermEditorView.h"
#include "AppViews/ReminderEditorView.h"
#include "AppViews/RemoveBalloonsView.h"
#include "AppViews/TaskListView.h"
#include "AppViews/TodoEditorView.h"
#include "EditorCoordinator/FlightEditorWindow.h"
#include "Platform/Pointer.h"
#include "Platform/Screens.h"
#include "Platform/Spaces.h"
#include "Platform/WindowActivation.h"
#include "Scheduling/ScheduleEngine.h"
#include "Time/Clock.h"

#include <QString>

#include <algorithm>

namespace {
// Sheets keep this far from the edges of the visible frame.
constexpr double screenInset = 18;
// An editor sheet opens this far to the right of the clicked point.
constexpr double besideOffset = 35;
// The due sheet sits this far above the inset bottom edge.
constexpr double bottomLift = 26;

// A rect narrower or lower than twice the inset gets size 0 there instead of a negative one: at an
// inset of 18, a width of 30 becomes 0.
Rect insetBy(const Rect& rect, double inset) {
    return Rect{
        Point{rect.minX() + inset, rect.minY() + inset},
        Size{std::max(0.0, rect.width() - 2 * inset), std::max(0.0, rect.height() - 2 * inset)}};
}

// Keeps a window of the given size inside the area, starting from the wanted origin.
Rect clampInto(const Rect& area, Point origin, Size size) {
    // The far edge is applied last, so a window larger than the area would start before minX or
    // minY. Callers therefore pass the size through fittedSize first. With an area from 18 to 1000
    // and a width of 400, a wanted x of 900 becomes 600.
    const double x = std::min(std::max(origin.x, area.minX()), area.maxX() - size.width);
    const double y = std::min(std::max(origin.y, area.minY()), area.maxY() - size.height);
    return Rect{Point{x, y}, size};
}

// Only shrinks. A window cut down for a small screen does not grow back when it later moves to a
// larger one.
Size fittedSize(const Rect& current, const Rect& area) {
    return Size{std::min(current.width(), area.width()), std::min(current.height(), area.height())};
}
} // namespace

// The services are kept as references, so they have to outlive the coordinator.
EditorCoordinator::EditorCoordinator(AppStore& store, Screens& screens, const Pointer& pointer,
                                     Spaces& spaces, const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_screens(screens)
    , m_pointer(pointer)
    , m_spaces(spaces)
    , m_clock(clock) {}

EditorCoordinator::~EditorCoordinator() {
    // The windows go with their owner, silently: none reports back to a half-destroyed owner.
    for (FlightEditorWindow* window : windows()) {
        if (window)
            window->disconnect(this);
    }
}

// Non-owning pointers, null for an empty slot. The order matters: orderWindowsAboveSky falls back
// to it, and the editor, being last, is raised last.
std::array<FlightEditorWindow*, 4> EditorCoordinator::windows() const {
    return {m_list.get(), m_add.get(), m_remove.get(), m_editor.get()};
}

FlightEditorWindow* EditorCoordinator::editorWindow() const {
    return m_editor.get();
}

FlightEditorWindow* EditorCoordinator::listWindow() const {
    return m_list.get();
}

FlightEditorWindow* EditorCoordinator::addWindow() const {
    return m_add.get();
}

FlightEditorWindow* EditorCoordinator::removeWindow() const {
    return m_remove.get();
}

// ---- opening ----

void EditorCoordinator::showList() {
    // A list hidden by a recall still fills its slot, so it comes back here with its tab and
    // search as they were.
    if (m_list) {
        raise(m_list.get());
        return;
    }
    auto* view = new TaskListView(m_store, m_clock);
    // The list is hidden, not closed, and before the signal goes out, so receivers no longer find
    // it among the visible windows.
    connect(view, &TaskListView::recallRequested, this, [this](QUuid id) {
        if (m_list)
            m_list->hide();
        Q_EMIT recallRequested(id);
    });
    connect(view, &TaskListView::editReminderRequested, this,
            [this](QUuid id) { showReminder(id, std::nullopt); });
    connect(view, &TaskListView::addTodoRequested, this, &EditorCoordinator::showAddBalloons);
    connect(view, &TaskListView::addLongTermRequested, this,
            [this] { showLongTerm(std::nullopt, std::nullopt); });
    connect(view, &TaskListView::addReminderRequested, this,
            [this] { showReminder(std::nullopt, std::nullopt); });
    connect(view, &TaskListView::removeBalloonsRequested, this,
            &EditorCoordinator::showRemoveBalloons);
    // The handler looks the window up in the slot when it runs, because the window is only made in
    // openOther, after this connection.
    connect(view, &TaskListView::closeRequested, this, [this] {
        if (m_list)
            m_list->close();
    });
    openOther(m_list, view, QStringLiteral("Nubiro · 全部事项"), listSize);
}

void EditorCoordinator::showAddBalloons() {
    if (m_add) {
        raise(m_add.get());
        return;
    }
    // A message left by an earlier operation would otherwise show up in the new sheet.
    m_store.clearError();
    auto* view = new AddBalloonsView(m_store);
    connect(view, &AddBalloonsView::closeRequested, this, [this] {
        if (m_add)
            m_add->close();
    });
    openOther(m_add, view, QStringLiteral("添加热气球"), addSize);
}

void EditorCoordinator::showRemoveBalloons() {
    if (m_remove) {
        raise(m_remove.get());
        return;
    }
    m_store.clearError();
    auto* view = new RemoveBalloonsView(m_store);
    connect(view, &RemoveBalloonsView::closeRequested, this, [this] {
        if (m_remove)
            m_remove->close();
    });
    openOther(m_remove, view, QStringLiteral("减少热气球"), removeSize);
}

// The slot must be empty on entry: resetting a filled one would delete its window without
// windowWillClose, leaving its screen record behind. The pointer only selects the screen, since
// the window is centred there.
void EditorCoordinator::openOther(std::unique_ptr<FlightEditorWindow>& slot, QWidget* view,
                                  const QString& title, QSize size) {
    FlightEditorWindow* window = makeWindow(title, size, view);
    slot.reset(window);
    place(window, m_pointer.location(), Placement::centered);
    raise(window);
}

void EditorCoordinator::showTodo(const QUuid& slotId, Point near) {
    const auto& slots = m_store.state().slots;
    // For an unknown balloon nothing happens at all: the open editor and the store's message stay
    // as they are.
    if (std::none_of(slots.begin(), slots.end(),
                     [&](const BalloonSlot& slot) { return slot.id == slotId; }))
        return;
    m_store.clearError();
    auto* view = new TodoEditorView(m_store, slotId, m_clock);
    connect(view, &TodoEditorView::closeRequested, this, &EditorCoordinator::closeEditor);
    openEditor(view, QStringLiteral("Nubiro"), todoSize, near, Placement::beside);
}

void EditorCoordinator::showLongTerm(std::optional<QUuid> id, std::optional<Point> near) {
    m_store.clearError();
    QString title;
    // The title stays empty for a new task and also when the store has no item with this id.
    if (id) {
        if (const auto item = m_store.item(*id))
            title = item->title;
    }
    auto* view = new LongTermEditorView(m_store, id, title);
    connect(view, &LongTermEditorView::closeRequested, this, &EditorCoordinator::closeEditor);
    openEditor(view, QStringLiteral("长期任务"), longTermSize, near.value_or(m_pointer.location()),
               Placement::beside);
}

// Without a point to open beside, the sheet goes next to the pointer. Preview and saved are passed
// on signal to signal.
void EditorCoordinator::showReminder(std::optional<QUuid> id, std::optional<Point> near) {
    m_store.clearError();
    auto* view = new ReminderEditorView(m_store, id, m_clock);
    connect(view, &ReminderEditorView::closeRequested, this, &EditorCoordinator::closeEditor);
    connect(view, &ReminderEditorView::previewRequested, this,
            &EditorCoordinator::reminderPreviewRequested);
    connect(view, &ReminderEditorView::saved, this, &EditorCoordinator::reminderSaved);
    openEditor(view, QStringLiteral("周期提醒"), reminderSize, near.value_or(m_pointer.location()),
               Placement::beside);
}

void EditorCoordinator::showDue(const QUuid& itemId, Point near) {
    // An item that is gone or already completed has nothing to announce, so the current editor is
    // left alone.
    const auto item = m_store.item(itemId);
    if (!item || item->completedAt)
        return;
    m_store.clearError();
    auto* view = new DueView(m_store, itemId, m_clock);
    connect(view, &DueView::closeRequested, this, &EditorCoordinator::closeEditor);
    openEditor(view, QStringLiteral("到时间了"), dueSize, near, Placement::atBottom);
    // Has to come after openEditor, which resets m_dueId. If openEditor refused, it has deleted
    // the view and the old due sheet keeps its id, so the pointer is only compared here, not
    // followed.
    if (m_editor && m_editor->content() == view)
        m_dueId = itemId;
}

void EditorCoordinator::openEditor(QWidget* view, const QString& title, QSize size, Point near,
                                   Placement placement) {
    // Asked before anything is torn down, so a refusal leaves the shown sheet untouched. The new
    // view has no window to own it yet and must be deleted by hand.
    if (!resolveDueOnClose()) {
        // The shown due sheet could not be acknowledged: it stays, with the store's message.
        delete view;
        return;
    }
    m_dueId.reset();
    if (FlightEditorWindow* old = m_editor.release()) {
        // Done here because the disconnect below keeps windowWillClose from running for a replaced
        // window. deleteLater is used since the request may come from one of the old window's own
        // signals.
        m_windowScreens.remove(old);
        old->disconnect(this); // a replaced sheet is not reported as closed
        old->close();
        old->deleteLater();
    }
    FlightEditorWindow* window = makeWindow(title, size, view);
    // The slot is filled and the window placed before editingBegan, so receivers can already find
    // it through editorWindow; it is raised only after they have run.
    m_editor.reset(window);
    place(window, near, placement);
    Q_EMIT editingBegan();
    raise(window);
}

FlightEditorWindow* EditorCoordinator::makeWindow(const QString& title, QSize size,
                                                  QWidget* content) {
    // The caller has to put the returned window into a slot at once, as the close handling below
    // finds windows by their slot.
    auto* window = new FlightEditorWindow(title, size, content);
    m_spaces.joinAllSpaces(*window);
    // The answer is written through the pointer, so the handler must run directly within the emit.
    // The sense is inverted: windowShouldClose returning true gives keepOpen false.
    connect(window, &FlightEditorWindow::closeRequested, this,
            [this, window](bool* keepOpen) { *keepOpen = !windowShouldClose(window); });
    connect(window, &FlightEditorWindow::willClose, this,
            [this, window] { windowWillClose(window); });
    connect(window, &FlightEditorWindow::moved, this, [this, window] { windowDidMove(window); });
    return window;
}

void EditorCoordinator::raise(FlightEditorWindow* window) {
    WindowActivation::bringToFront(*window);
}

// ---- placing ----

Rect EditorCoordinator::frame(const QWidget& window) const {
    // Global rects have y growing upwards, so minY is the bottom edge; Qt's window geometry is
    // converted here and back again in setFrame.
    return m_screens.geometry().toGlobal(window.geometry());
}

void EditorCoordinator::setFrame(FlightEditorWindow* window, const Rect& frame) {
    window->setGeometry(m_screens.geometry().toQtRect(frame));
    window->update();
}

void EditorCoordinator::record(FlightEditorWindow* window, std::optional<std::uint32_t> number) {
    if (number)
        m_windowScreens.insert(window, *number);
    else
        m_windowScreens.remove(window);
}

void EditorCoordinator::place(FlightEditorWindow* window, Point near, Placement placement) {
    // With no screen for the point, the window keeps its geometry and gets no screen record.
    const auto screen = m_screens.screenFor(near);
    if (!screen)
        return;
    const Rect area = insetBy(screen->visibleFrame, screenInset);
    const Size size = fittedSize(frame(*window), area);
    Point origin;
    switch (placement) {
    case Placement::beside:
        // Centres the sheet vertically on the point: for a point at 500, 400 and a size of 300 by
        // 200 the origin is 535, 300. Clamping may then shift it over the point near a screen
        // edge.
        origin = Point{near.x + besideOffset, near.y - size.height / 2};
        break;
    case Placement::atBottom:
        origin = Point{area.midX() - size.width / 2, area.minY() + bottomLift};
        break;
    case Placement::centered:
        origin = Point{area.midX() - size.width / 2, area.midY() - size.height / 2};
        break;
    }
    setFrame(window, clampInto(area, origin, size));
    // Recorded after setFrame, because the move can itself trigger windowDidMove; the screen
    // chosen here has the last word.
    record(window, screen->number);
}

// Keeps each window on its recorded screen while that is still present and otherwise moves it to
// the pointer's screen. Hidden windows are included, so a suspended editor also comes back within
// a present screen.
void EditorCoordinator::repositionAfterScreenChange() {
    const QList<ScreenInfo> all = m_screens.screens();
    const auto fallback = m_screens.screenFor(m_pointer.location());
    for (FlightEditorWindow* window : windows()) {
        if (!window)
            continue;
        const auto recorded = recordedScreen(window);
        std::optional<ScreenInfo> target;
        for (const ScreenInfo& screen : all) {
            if (screen.number == recorded) {
                target = screen;
                break;
            }
        }
        if (!target)
            target = fallback;
        if (!target)
            continue;
        const Rect area = insetBy(target->visibleFrame, screenInset);
        const Rect current = frame(*window);
        // Keeps the current origin as far as the area allows, so a window that still fits does not
        // move.
        setFrame(window, clampInto(area, current.origin, fittedSize(current, area)));
        record(window, target->number);
    }
}

QList<QWidget*> EditorCoordinator::shownWindows() const {
    QList<QWidget*> shown;
    for (FlightEditorWindow* window : windows()) {
        if (window && window->isVisible())
            shown.append(window);
    }
    return shown;
}

void EditorCoordinator::orderWindowsAboveSky(const QList<QWidget*>& bottomFirst) {
    const QList<QWidget*> shown = shownWindows();
    // Each raise goes above the one before, so the last entry ends up on top. Entries that are not
    // shown windows of this coordinator are skipped, and a non-empty list leaves out the windows
    // it does not name.
    for (QWidget* window : bottomFirst.isEmpty() ? shown : bottomFirst) {
        if (shown.contains(window))
            WindowActivation::raise(*window);
    }
}

// The window serves only as a key. Its entry is removed on closing, so a later window at the same
// address cannot inherit the screen.
std::optional<std::uint32_t> EditorCoordinator::recordedScreen(const QWidget* window) const {
    const auto found = m_windowScreens.constFind(window);
    if (found == m_windowScreens.constEnd())
        return std::nullopt;
    return *found;
}

bool EditorCoordinator::hasRecordedScreen(const QWidget* window) const {
    return m_windowScreens.contains(window);
}

// ---- the due rule and closing ----

bool EditorCoordinator::resolveDueOnClose() {
    // True means the sheet may go: no due sheet is open, its item is no longer due, or the
    // acknowledgement left no message in the store. That message is the only sign of failure
    // looked at.
    if (!m_dueId)
        return true;
    const QList<TaskItem> due = ScheduleEngine::dueItems(m_store.state().items, m_clock.now());
    if (std::none_of(due.begin(), due.end(),
                     [&](const TaskItem& item) { return item.id == *m_dueId; }))
        return true;
    m_store.acknowledgeDue(*m_dueId);
    return !m_store.errorMessage().has_value();
}

void EditorCoordinator::closeEditor() {
    if (!m_editor)
        return;
    if (!resolveDueOnClose())
        return;
    // Cleared only after the question was answered, since resolveDueOnClose needs the id.
    m_dueId.reset();
    dismiss(m_editor.get());
}

void EditorCoordinator::dismiss(FlightEditorWindow* window) {
    // The close is decided: skip the question but keep the bookkeeping.
    window->disconnect(this);
    window->close();
    // After the disconnect willClose no longer arrives, so the bookkeeping is called directly and
    // runs once. Without it the slot would stay filled and editorClosed would not be sent.
    windowWillClose(window);
}

bool EditorCoordinator::isEditorVisible() const {
    return m_editor && m_editor->isVisible();
}

bool EditorCoordinator::hasVisibleWindow() const {
    const auto all = windows();
    return std::any_of(all.begin(), all.end(), [](const FlightEditorWindow* window) {
        return window && window->isVisible();
    });
}

bool EditorCoordinator::windowShouldClose(FlightEditorWindow* window) {
    // Only the editor can refuse to close, and asking may acknowledge the due item as a side
    // effect.
    if (window == m_editor.get())
        return resolveDueOnClose();
    return true;
}

void EditorCoordinator::windowWillClose(FlightEditorWindow* window) {
    if (!window)
        return;
    m_windowScreens.remove(window);
    window->disconnect(this);
    // Must be read before the loop empties the slots. The loop uses release, as reset would delete
    // the window in the middle of its own signal.
    const bool wasEditor = window == m_editor.get();
    for (std::unique_ptr<FlightEditorWindow>* slot : {&m_editor, &m_list, &m_add, &m_remove}) {
        if (slot->get() == window)
            static_cast<void>(slot->release());
    }
    window->deleteLater(); // we are inside one of its signals
    if (wasEditor) {
        m_dueId.reset();
        // Sent once the slot and m_dueId are clear, so a receiver can open a new sheet right away.
        // For an editor, windowClosed follows as a second signal.
        Q_EMIT editorClosed();
    }
    Q_EMIT windowClosed();
}

void EditorCoordinator::windowDidMove(FlightEditorWindow* window) {
    // While no screen holds the window, the last recorded one is kept for
    // repositionAfterScreenChange.
    if (const auto screen = m_screens.screenHolding(frame(*window)))
        record(window, screen->number);
}

// ---- suspending ----

void EditorCoordinator::suspendEditor() {
    if (!m_editor)
        return;
    if (!m_dueId) {
        // The window stays in its slot with what was typed, and no close is reported;
        // resumeSuspendedEditor brings it back.
        m_editor->hide();
        return;
    }
    // A due sheet is not kept for later: it closes unacknowledged and the to-do stays due.
    m_dueId.reset();
    // dismiss does not ask resolveDueOnClose, so nothing is acknowledged, yet editorClosed and
    // windowClosed are still sent.
    dismiss(m_editor.get());
}

void EditorCoordinator::resumeSuspendedEditor() {
    if (m_dueId)
        return;
    // Raises only a hidden editor, so one that is already visible is not brought to the front
    // again.
    if (m_editor && !m_editor->isVisible())
        raise(m_editor.get());
}

bool EditorCoordinator::containsVisibleWindow(Point at) const {
    for (FlightEditorWindow* window : windows()) {
        // The point is in the same global coordinates as frame. Hidden windows and those not on
        // the active space do not count, even if their frame covers it.
        if (window && window->isVisible() && m_spaces.isOnActiveSpace(*window) &&
            frame(*window).contains(at))
            return true;
    }
    return false;
}
