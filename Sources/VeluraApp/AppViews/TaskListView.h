#pragma once

#include "GlassTheme/FlightSheet.h"
#include "Time/Clock.h"

#include <QList>
#include <QUuid>

#include <functional>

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
    struct Actions {
        std::function<void(QUuid)> recall, editReminder;
        std::function<void()> addTodo, addLongTerm, addReminder, removeBalloons, close;
    };

    TaskListView(AppStore& store, Actions actions, const Clock& clock, QWidget* parent = nullptr);

    int selection() const;
    void setSelection(int tab);
    QString search() const;

    // The rows now shown, in display order.
    QList<TaskRow*> rows() const;
    bool isShowingEmptyState() const;
    TaskListEmptyState* emptyState() const { return empty; }
    TaskListTabs* tabBar() const { return tabs; }
    QLineEdit* searchField() const { return searchEdit; }
    SymbolButton* clearSearchButton() const { return clearSearch; }
    SymbolButton* newButton() const { return newControl; }
    QMenu* newMenu() const { return menu; }
    FlightLabel* residentLabel() const { return resident; }
    FlightButton* removeBalloonsButton() const { return removeControl; }
    SymbolButton* pauseButton() const { return pauseControl; }

private:
    QWidget* buildSearchRow();
    QWidget* buildFooter();
    void rebuild();
    void refreshRows(const AppState& state);

    AppStore& store;
    Actions actions;
    const Clock& clock;

    QLineEdit* searchEdit = nullptr;
    SymbolButton* clearSearch = nullptr;
    SymbolButton* newControl = nullptr;
    QMenu* menu = nullptr;
    TaskListTabs* tabs;
    QScrollArea* scroll;
    QWidget* rowHost;
    QVBoxLayout* rowColumn;
    QList<TaskRow*> rowPool;
    int shownRows = 0;
    TaskListEmptyState* empty;
    StoreError* storeError;
    FlightLabel* resident = nullptr;
    FlightButton* removeControl = nullptr;
    SymbolButton* pauseControl = nullptr;
};
