#pragma once

#include "GlassTheme/GlassCard.h"

#include <optional>

class FlightLabel;
class FlightStepper;
class NumberField;

// The count card of the add and remove sheets: "数量", the number field, its stepper and the
// count text. It holds the count; the sheet sets the range and the text.
class BalloonCountCard : public GlassCard {
    Q_OBJECT
public:
    explicit BalloonCountCard(int initialCount, QWidget* parent = nullptr);

    int count() const { return m_count; }
    // Whether the field holds a number; while it does not, the sheet's primary action is off.
    bool holdsNumber() const;
    void setCount(int count);
    void setStepperRange(int minimum, int maximum);
    void setCountText(const QString& text);

    NumberField* field() const { return m_field; }
    FlightStepper* stepper() const { return m_stepper; }
    FlightLabel* countLabel() const { return m_countLabel; }

Q_SIGNALS:
    void countChanged();

private:
    int m_count;
    NumberField* m_field;
    FlightStepper* m_stepper;
    FlightLabel* m_countLabel;
};
