#pragma once

#include "AppViews/ReminderDraft.h"
#include "GlassTheme/FlightSheet.h"
#include "Time/Clock.h"

#include <QUuid>

#include <functional>
#include <optional>

class AppStore;
class FlightButton;
class FlightLabel;
class FlightStepper;
class FlightSwitch;
class QLabel;
class QLineEdit;
class QTimeEdit;
class SegmentedPicker;
class StoreError;
class WeekdayChips;
class WritingField;

// The sheet in which a periodic reminder is written or edited: its banner text, how it repeats,
// on which weekdays, and whether it is on. It reads the store once when built and changes it only
// by saving or deleting; it checks the wording of the fixed times itself and leaves every other
// check of the rule to the store, whose message it shows.
class ReminderEditorView : public FlightSheet {
    Q_OBJECT
public:
    ReminderEditorView(AppStore& store, std::optional<QUuid> itemId, std::function<void()> close,
                       std::function<void(QUuid)> preview, std::function<void(QUuid)> saved,
                       const Clock& clock, QWidget* parent = nullptr);

    // What the controls hold now, as the next save would read it.
    ReminderDraft draft() const;
    std::optional<QString> validationMessage() const;

    WritingField* titleField() const { return writing; }
    SegmentedPicker* modePicker() const { return modes; }
    WeekdayChips* weekdayChips() const { return chips; }
    QTimeEdit* startPicker() const { return startEdit; }
    QTimeEdit* endPicker() const { return endEdit; }
    QLabel* nextMidnightLabel() const { return nextMidnight; }
    QLineEdit* intervalField() const { return intervalEdit; }
    FlightStepper* intervalStepper() const { return stepper; }
    QLineEdit* timesField() const { return timesEdit; }
    FlightSwitch* enabledSwitch() const { return enabledToggle; }
    FlightButton* deleteButton() const { return deleteControl; }
    FlightButton* previewButton() const { return previewControl; }
    FlightButton* cancelButton() const { return cancelControl; }
    FlightButton* saveButton() const { return saveControl; }

    static constexpr int intervalMinimum = 1;
    static constexpr int intervalMaximum = 1440;
    static constexpr int intervalStep = 5;

private:
    QWidget* buildCard();
    void showMode();
    void refreshButtons();
    void setInterval(std::int64_t minutes);
    void setValidation(std::optional<QString> message);
    std::optional<QUuid> save();
    void saveAndClose();
    void saveAndPreview();
    void deleteAndClose();

    AppStore& store;
    std::optional<QUuid> itemId;
    std::function<void()> close;
    std::function<void(QUuid)> preview;
    std::function<void(QUuid)> saved;
    const Clock& clock;

    // The stored window ends, kept until the user moves their picker: a picker holds a time of
    // day, so an end of 1440 (next midnight) shows as 00:00 and would otherwise be lost.
    ReminderDraft initial;
    bool startTouched = false;
    bool endTouched = false;
    std::int64_t interval = 0;

    WritingField* writing;
    SegmentedPicker* modes = nullptr;
    WeekdayChips* chips = nullptr;
    QWidget* intervalSection = nullptr;
    QWidget* fixedSection = nullptr;
    QTimeEdit* startEdit = nullptr;
    QTimeEdit* endEdit = nullptr;
    QLabel* nextMidnight = nullptr;
    QLineEdit* intervalEdit = nullptr;
    FlightStepper* stepper = nullptr;
    QLineEdit* timesEdit = nullptr;
    FlightSwitch* enabledToggle = nullptr;
    FlightLabel* validation;
    StoreError* storeError;
    FlightButton* deleteControl = nullptr;
    FlightButton* previewControl;
    FlightButton* cancelControl;
    FlightButton* saveControl;
};
