/*
 * Turns a tone into a colour in the label's own palette and leaves the drawing to QLabel;
 * construction and scheme changes both go through applyColor().
 */
#include "GlassTheme/FlightLabel.h"

#include "GlassTheme/FlightFont.h"
#include "GlassTheme/FlightPalette.h"

#include <QEvent>

FlightLabel::FlightLabel(const QString& text, qreal pixelSize, Tone tone, QWidget* parent,
                         QFont::Weight weight)
    : QLabel(text, parent)
    , m_tone(tone) {
    setFont(FlightFont::font(pixelSize, weight));
    applyColor();
}

QColor FlightLabel::color() const {
    switch (m_tone) {
    case Tone::muted:
        return FlightPalette::muted();
    case Tone::red:
        return FlightPalette::red();
    case Tone::ink:
        break;
    }
    return FlightPalette::ink();
}

void FlightLabel::applyColor() {
    // WindowText is the role QLabel draws its text with, so no painting code is needed here.
    FlightPalette::setColor(this, QPalette::WindowText, color());
}

void FlightLabel::changeEvent(QEvent* event) {
    if (FlightPalette::isSchemeEvent(event)) {
        applyColor();
    }
    QLabel::changeEvent(event);
}
