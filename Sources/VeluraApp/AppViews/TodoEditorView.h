#pragma once

#include "Models/Date.h"
#include "Time/Clock.h"

#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class AppStore;
class FlightButton;
class FlightLabel;
class FlightSheet;
class FlightSwitch;
class DeadlinePicker;
class StoreError;
class WritingField;

// Writes a new to-do on a balloon, or edits the one it carries, with an optional deadline. The
// store is read once, when the sheet is built; afterwards only the message, the save rule and
// the deadline hint change while it is open.
class TodoEditorView : public QWidget {
    Q_OBJECT
public:
    TodoEditorView(AppStore& store, QUuid slotId, std::function<void()> close, const Clock& clock,
                   QWidget* parent = nullptr);

    QString title() const;
    bool hasDeadline() const { return deadlineOn; }
    Date deadline() const { return chosenDeadline; }
    const std::optional<QUuid>& existingId() const { return existing; }
    QString hint() const;

    FlightSheet* sheet() const { return frame; }
    WritingField* titleField() const { return field; }
    FlightSwitch* deadlineSwitch() const { return toggle; }
    DeadlinePicker* deadlinePicker() const { return picker; }
    FlightLabel* hintLabel() const { return hintText; }
    StoreError* storeError() const { return error; }
    // Absent buttons are null: delete and complete only for an existing to-do, remove-balloon
    // only for an empty one.
    FlightButton* deleteButton() const { return deleteItem; }
    FlightButton* completeButton() const { return complete; }
    FlightButton* removeBalloonButton() const { return removeBalloon; }
    FlightButton* cancelButton() const { return cancel; }
    FlightButton* saveButton() const { return save; }

private:
    void refresh();
    void saveTodo();

    AppStore& store;
    QUuid slotId;
    std::function<void()> closeSheet;
    const Clock& clock;
    std::optional<QUuid> existing;
    bool deadlineOn = false;
    Date chosenDeadline;

    FlightSheet* frame = nullptr;
    WritingField* field = nullptr;
    FlightSwitch* toggle = nullptr;
    DeadlinePicker* picker = nullptr;
    FlightLabel* hintText = nullptr;
    StoreError* error = nullptr;
    FlightButton* deleteItem = nullptr;
    FlightButton* complete = nullptr;
    FlightButton* removeBalloon = nullptr;
    FlightButton* cancel = nullptr;
    FlightButton* save = nullptr;
};
