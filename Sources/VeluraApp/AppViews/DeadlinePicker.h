#pragma once

#include <QWidget>

class FlightStepper;
class QDateTime;
class QDateTimeEdit;

// The deadline field of the to-do sheet: the date with hour and minute in the zh_CN form, and a
// stepper that moves the section the cursor is in.
class DeadlinePicker : public QWidget {
    Q_OBJECT
public:
    explicit DeadlinePicker(QWidget* parent = nullptr);

    QDateTimeEdit* edit() const { return m_edit; }
    FlightStepper* stepper() const { return m_stepper; }

Q_SIGNALS:
    void dateTimeChanged(const QDateTime& dateTime);

private:
    QDateTimeEdit* m_edit;
    FlightStepper* m_stepper;
};
