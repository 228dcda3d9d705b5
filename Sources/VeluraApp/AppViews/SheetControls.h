#pragma once

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimeEdit>
#include <QWidget>

// The small text controls of the sheets, in the rounded-border style, following light and dark.
namespace SheetControls {

class RoundedField : public QLineEdit {
    Q_OBJECT
public:
    explicit RoundedField(const QString& placeholder, QWidget* parent = nullptr);

private:
    void applyStyle();
};

// An hour-and-minute picker ("HH:mm") working in minutes of the day, without calendar days.
class TimePicker : public QTimeEdit {
    Q_OBJECT
public:
    explicit TimePicker(const QString& accessibleLabel, QWidget* parent = nullptr);

private:
    void applyStyle();
};

// A one-pixel separator line, lightened by white at 30 %.
class Divider : public QWidget {
    Q_OBJECT
public:
    explicit Divider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

RoundedField* roundedField(const QString& placeholder, QWidget* parent);
TimePicker* timePicker(const QString& accessibleLabel, QWidget* parent);
// The picker followed by a stepper that steps its current section (hours unless the user picked
// the minutes), wrapping around the day.
QHBoxLayout* withStepper(QTimeEdit* picker, QWidget* parent);

} // namespace SheetControls
