#pragma once

#include "World/Geometry.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSize>
#include <QUuid>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class AppStore;
class Clock;
class FlightEditorWindow;
class Pointer;
class QWidget;
class Screens;
class Spaces;

// The one owner of every window the user writes in: the editor slot (to-do, long-term,
// reminder or due sheet, one at a time) and the all-items, add-balloons and remove-balloons
// windows. It places them beside the pointer or the clicked object, remembers their screens,
// and acknowledges a due to-do's deadline when its sheet goes away.
class EditorCoordinator final : public QObject {
    Q_OBJECT
public:
    EditorCoordinator(AppStore& store, Screens& screens, const Pointer& pointer, Spaces& spaces,
                      const Clock& clock, QObject* parent = nullptr);
    ~EditorCoordinator() override;

    void showList();
    void showAddBalloons();
    void showRemoveBalloons();
    void showTodo(const QUuid& slotId, Point near);
    void showLongTerm(std::optional<QUuid> id, std::optional<Point> near);
    void showReminder(std::optional<QUuid> id, std::optional<Point> near);
    void showDue(const QUuid& itemId, Point near);

    // Closes the editor slot's window unless a shown due sheet cannot be acknowledged.
    void closeEditor();
    bool isEditorVisible() const;
    // Any of the windows is shown: a sheet, the list, the add or the remove window.
    bool hasVisibleWindow() const;
    bool isShowingDue() const { return m_dueId.has_value(); }
    bool containsVisibleWindow(Point at) const;

    // Hide the editor slot's window while the sky is not shown, and bring it back.
    void suspendEditor();
    void resumeSuspendedEditor();
    void repositionAfterScreenChange();
    // The shown windows, in the order orderWindowsAboveSky raises them by default: the editor
    // slot's last.
    QList<QWidget*> shownWindows() const;
    // The sky's panels share the windows' always-on-top layer: after panels came to the front,
    // the shown windows go back above them, keeping the keyboard. Raised bottom first in the
    // order given, where one is (the window manager's own, so they keep it among themselves),
    // else with the editor slot's on top.
    void orderWindowsAboveSky(const QList<QWidget*>& bottomFirst = {});

    FlightEditorWindow* editorWindow() const;
    FlightEditorWindow* listWindow() const;
    FlightEditorWindow* addWindow() const;
    FlightEditorWindow* removeWindow() const;
    // The screen number recorded for a window; none without a record.
    std::optional<std::uint32_t> recordedScreen(const QWidget* window) const;
    bool hasRecordedScreen(const QWidget* window) const;
    // A window's frame in global points with y upwards.
    Rect frame(const QWidget& window) const;

    // Window table.
    static constexpr QSize listSize{650, 720};
    static constexpr QSize addSize{470, 330};
    static constexpr QSize removeSize{470, 330};
    static constexpr QSize todoSize{490, 470};
    static constexpr QSize longTermSize{490, 370};
    static constexpr QSize reminderSize{520, 620};
    static constexpr QSize dueSize{500, 290};

Q_SIGNALS:
    // What the sheets ask of the sky; whoever owns the presenters routes them.
    void recallRequested(QUuid id);
    void reminderPreviewRequested(QUuid id);
    void reminderSaved(QUuid id);
    // The editor slot's window closed (not when another sheet replaced it).
    void editorClosed();
    // The editor slot opened a window: placed, not yet shown.
    void editingBegan();
    // One of the windows closed (not when another sheet replaced it); it is still on screen.
    void windowClosed();

private:
    // Where on the screen holding the point a window opens.
    enum class Placement {
        beside,   // to the right of the point, its middle at the point's height
        atBottom, // centred, near the bottom edge (the due sheet)
        centered, // in the middle of the screen
    };

    // What the windows' signals ask and tell.
    bool windowShouldClose(FlightEditorWindow* window);
    void windowWillClose(FlightEditorWindow* window);
    void windowDidMove(FlightEditorWindow* window);

    FlightEditorWindow* makeWindow(const QString& title, QSize size, QWidget* content);
    // The list, add, remove and editor slots' windows, null where none; the editor's last, so
    // raising them in order leaves it on top.
    std::array<FlightEditorWindow*, 4> windows() const;
    void place(FlightEditorWindow* window, Point near, Placement placement);
    bool resolveDueOnClose();
    // Steps shared by the four editor requests once the view is built.
    void openEditor(QWidget* view, const QString& title, QSize size, Point near,
                    Placement placement);
    void openOther(std::unique_ptr<FlightEditorWindow>& slot, QWidget* view, const QString& title,
                   QSize size);
    void raise(FlightEditorWindow* window);
    // Closes a window without asking (the caller already decided).
    void dismiss(FlightEditorWindow* window);
    void record(FlightEditorWindow* window, std::optional<std::uint32_t> number);
    void setFrame(FlightEditorWindow* window, const Rect& frame);

    AppStore& m_store;
    Screens& m_screens;
    const Pointer& m_pointer;
    Spaces& m_spaces;
    const Clock& m_clock;

    // Top-level windows without a parent; a closed one leaves its slot at once and goes once its
    // signal has returned.
    std::unique_ptr<FlightEditorWindow> m_editor;
    std::unique_ptr<FlightEditorWindow> m_list;
    std::unique_ptr<FlightEditorWindow> m_add;
    std::unique_ptr<FlightEditorWindow> m_remove;
    std::optional<QUuid> m_dueId;
    QHash<const QWidget*, std::uint32_t> m_windowScreens;
};
