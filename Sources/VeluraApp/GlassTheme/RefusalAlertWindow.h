#pragma once

#include "GlassTheme/RefusalAlert.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The alert of a refused request, in the sheets' glass look: the warning symbol, the message,
// the informative text wrapped to a width that reads in a few lines, and "知道了". It is an
// ordinary window with the window manager's frame, so it needs no compositing manager; it never
// holds up anything else (not modal) and is not a window whose closing ends the run.
class RefusalAlertWindow final : public QDialog {
    Q_OBJECT
public:
    static constexpr int alertWidth = 440;

    explicit RefusalAlertWindow(const RefusalAlert& alert, QWidget* parent = nullptr);

    QLabel* messageLabel() const { return m_message; }
    QLabel* informativeLabel() const { return m_informative; }
    QPushButton* button() const { return m_button; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_message;
    QLabel* m_informative;
    QPushButton* m_button;
};
