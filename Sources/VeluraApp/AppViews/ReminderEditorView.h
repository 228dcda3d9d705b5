#pragma once

#include "AppViews/ReminderDraft.h"
#include "GlassTheme/FlightSheet.h"
#include "Time/Clock.h"

#include <QUuid>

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
    ReminderEditorView(AppStore& store, std::optional<QUuid> itemId, const Clock& clock,
                       QWidget* parent = nullptr);

    // What the controls hold now, as the next save would read it.
    ReminderDraft draft() const;
    std::optional<QString> validationMessage() const;

    WritingField* titleField() const { return m_titleField; }
    SegmentedPicker* modePicker() const { return m_modePicker; }
    WeekdayChips* weekdayChips() const { return m_weekdayChips; }
    QTimeEdit* startPicker() const { return m_startPicker; }
    QTimeEdit* endPicker() const { return m_endPicker; }
    QLabel* nextMidnightLabel() const { return m_nextMidnightLabel; }
    QLineEdit* intervalField() const { return m_intervalField; }
    FlightStepper* intervalStepper() const { return m_intervalStepper; }
    QLineEdit* timesField() const { return m_timesField; }
    FlightSwitch* enabledSwitch() const { return m_enabledSwitch; }
    FlightButton* deleteButton() const { return m_deleteButton; }
    FlightButton* previewButton() const { return m_previewButton; }
    FlightButton* cancelButton() const { return m_cancelButton; }
    FlightButton* saveButton() const { return m_saveButton; }

    static constexpr int intervalMinimum = 1;
    static constexpr int intervalMaximum = 1440;
    static constexpr int intervalStep = 5;

Q_SIGNALS:
    // 试飞一次 after its save, once the sheet asked to close: the plane flies the saved rule.
    void previewRequested(QUuid id);
    // Every save the store took, before the sheet asks to close.
    void saved(QUuid id);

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

    AppStore& m_store;
    std::optional<QUuid> m_itemId;
    const Clock& m_clock;

    // The stored window ends, kept until the user moves their picker: a picker holds a time of
    // day, so an end of 1440 (next midnight) shows as 00:00 and would otherwise be lost.
    ReminderDraft m_initial;
    bool m_startTouched = false;
    bool m_endTouched = false;
    std::int64_t m_interval = 0;

    WritingField* m_titleField;
    SegmentedPicker* m_modePicker = nullptr;
    WeekdayChips* m_weekdayChips = nullptr;
    QWidget* m_intervalSection = nullptr;
    QWidget* m_fixedSection = nullptr;
    QTimeEdit* m_startPicker = nullptr;
    QTimeEdit* m_endPicker = nullptr;
    QLabel* m_nextMidnightLabel = nullptr;
    QLineEdit* m_intervalField = nullptr;
    FlightStepper* m_intervalStepper = nullptr;
    QLineEdit* m_timesField = nullptr;
    FlightSwitch* m_enabledSwitch = nullptr;
    FlightLabel* m_validation;
    StoreError* m_storeError;
    FlightButton* m_deleteButton = nullptr;
    FlightButton* m_previewButton;
    FlightButton* m_cancelButton;
    FlightButton* m_saveButton;
};
