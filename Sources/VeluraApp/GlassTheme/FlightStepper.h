#pragma once

#include <QWidget>

#include <cstdint>

// An up/down stepper without a field of its own, bound by its owner to a number field. Stepping
// moves the value by one and keeps it inside the range; a value already outside the range is
// left as it is until stepped.
class FlightStepper : public QWidget {
    Q_OBJECT
public:
    explicit FlightStepper(QWidget* parent = nullptr);

    std::int64_t value() const { return m_value; }
    std::int64_t minimum() const { return m_minimum; }
    std::int64_t maximum() const { return m_maximum; }
    void setValue(std::int64_t value);
    void setRange(std::int64_t minimum, std::int64_t maximum);

    bool canStepUp() const;
    bool canStepDown() const;
    void stepUp();
    void stepDown();

    QSize sizeHint() const override;

Q_SIGNALS:
    // Only for changes made by stepping, not by setValue.
    void stepped(std::int64_t value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::int64_t m_value = 0;
    std::int64_t m_minimum = 0;
    std::int64_t m_maximum = 0;
    int m_pressedHalf = 0; // 1 upper, -1 lower, 0 none
};
