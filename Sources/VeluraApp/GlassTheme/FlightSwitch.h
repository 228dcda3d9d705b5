#pragma once

#include <QAbstractButton>

// A labelled on/off switch in the small size: the label, then the track with its knob.
class FlightSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit FlightSwitch(const QString& label, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};
