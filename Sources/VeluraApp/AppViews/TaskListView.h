#pragma once

#include "GlassTheme/FlightSheet.h"
#include "Time/Clock.h"

#include <QList>
#include <QUuid>

class AppStore;
class FlightButton;
class FlightLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QVBoxLayout;
class StoreError;
class SymbolButton;
class TaskListEmptyState;
class TaskListTabs;
class TaskRow;
struct AppState;
struct TaskItem;

// The all-items window: every item of the state in four tabs, searchable by title, with the
// actions that need no sheet of their own and the ways into the sheets that create items. It
// follows the store live and never clears the store's message.
class TaskListView : public FlightSheet {
    Q_OBJECT
public:
    TaskListView(AppStore& store, const Clock& clock, QWidget* parent = nullptr);

    int selection() const;
    void setSelection(int tab);
    QString search() const;

    // The rows now shown, in display order.
    QList<TaskRow*> rows() const;
    bool isShowingEmptyState() const;
    TaskListEmptyState* emptyState() const { return m_emptyState; }
    TaskListTabs* tabBar() const { return m_tabBar; }
    QLineEdit* searchField() const { return m_searchField; }
    SymbolButton* clearSearchButton() const { return m_clearSearchButton; }
    SymbolButton* newButton() const { return m_newButton; }
    QMenu* newMenu() const { return m_newMenu; }
    FlightLabel* residentLabel() const { return m_residentLabel; }
    FlightButton* removeBalloonsButton() const { return m_removeBalloonsButton; }
    SymbolButton* pauseButton() const { return m_pauseButton; }

Q_SIGNALS:
    // A row's recall and edit buttons, the 新建 menu's entries and 减少热气球; the close button
    // asks through closeRequested.
    void recallRequested(QUuid id);
    void editReminderRequested(QUuid id);
    void addTodoRequested();
    void addLongTermRequested();
    void addReminderRequested();
    void removeBalloonsRequested();

private:
    QWidget* buildSearchRow();
    QWidget* buildFooter();
    void rebuild();
    void refreshRows(const AppState& state);

    AppStore& m_store;
    const Clock& m_clock;

    QLineEdit* m_searchField = nullptr;
    SymbolButton* m_clearSearchButton = nullptr;
    SymbolButton* m_newButton = nullptr;
    QMenu* m_newMenu = nullptr;
    TaskListTabs* m_tabBar;
    QScrollArea* m_scroll;
    QWidget* m_rowHost;
    QVBoxLayout* m_rowColumn;
    QList<TaskRow*> m_rowPool;
    int m_shownRows = 0;
    TaskListEmptyState* m_emptyState;
    StoreError* m_storeError;
    FlightLabel* m_residentLabel = nullptr;
    FlightButton* m_removeBalloonsButton = nullptr;
    SymbolButton* m_pauseButton = nullptr;
};
