#pragma once

#include "Models/Date.h"
#include "Time/Clock.h"

#include <QUuid>
#include <QWidget>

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
    TodoEditorView(AppStore& store, QUuid slotId, const Clock& clock, QWidget* parent = nullptr);

    QString title() const;
    bool hasDeadline() const { return m_hasDeadline; }
    Date deadline() const { return m_deadline; }
    const std::optional<QUuid>& existingId() const { return m_existingId; }
    QString hint() const;

    FlightSheet* sheet() const { return m_sheet; }
    WritingField* titleField() const { return m_titleField; }
    FlightSwitch* deadlineSwitch() const { return m_deadlineSwitch; }
    DeadlinePicker* deadlinePicker() const { return m_deadlinePicker; }
    FlightLabel* hintLabel() const { return m_hintLabel; }
    StoreError* storeError() const { return m_storeError; }
    // Absent buttons are null: delete and complete only for an existing to-do, remove-balloon
    // only for an empty one.
    FlightButton* deleteButton() const { return m_deleteButton; }
    FlightButton* completeButton() const { return m_completeButton; }
    FlightButton* removeBalloonButton() const { return m_removeBalloonButton; }
    FlightButton* cancelButton() const { return m_cancelButton; }
    FlightButton* saveButton() const { return m_saveButton; }

Q_SIGNALS:
    // 取消, the close button or a change the store took; the window decides.
    void closeRequested();

private:
    void refresh();
    void saveTodo();

    AppStore& m_store;
    QUuid m_slotId;
    const Clock& m_clock;
    std::optional<QUuid> m_existingId;
    bool m_hasDeadline = false;
    Date m_deadline;

    FlightSheet* m_sheet = nullptr;
    WritingField* m_titleField = nullptr;
    FlightSwitch* m_deadlineSwitch = nullptr;
    DeadlinePicker* m_deadlinePicker = nullptr;
    FlightLabel* m_hintLabel = nullptr;
    StoreError* m_storeError = nullptr;
    FlightButton* m_deleteButton = nullptr;
    FlightButton* m_completeButton = nullptr;
    FlightButton* m_removeBalloonButton = nullptr;
    FlightButton* m_cancelButton = nullptr;
    FlightButton* m_saveButton = nullptr;
};
