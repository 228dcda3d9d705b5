#pragma once

#include <QLabel>

// A label in one of the sheets' text tones that follows the light/dark switch.
class FlightLabel : public QLabel {
    Q_OBJECT
public:
    enum class Tone { ink, muted, red };

    FlightLabel(const QString& text, qreal pixelSize, Tone tone, QWidget* parent = nullptr,
                QFont::Weight weight = QFont::Normal);

    Tone tone() const { return m_tone; }
    QColor color() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColor();

    Tone m_tone;
};
