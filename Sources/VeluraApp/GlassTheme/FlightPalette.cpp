/*
 * Works out each colour at the moment it is asked for, from the application palette, so a query
 * made after a light/dark switch already gets the new scheme. Widgets learn from isSchemeEvent()
 * when to ask again and store the answer with setColor().
 */
#include "GlassTheme/FlightPalette.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

bool FlightPalette::isDark() {
    // A lightness of exactly 0.5 counts as light.
    return QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
}

QColor FlightPalette::ink() {
    return isDark() ? QColor::fromRgbF(1, 1, 1, 0.86) : QColor::fromRgbF(0, 0, 0, 0.86);
}

QColor FlightPalette::muted() {
    return isDark() ? QColor::fromRgbF(1, 1, 1, 0.56) : QColor::fromRgbF(0, 0, 0, 0.52);
}

QColor FlightPalette::tertiary() {
    return isDark() ? QColor::fromRgbF(1, 1, 1, 0.3) : QColor::fromRgbF(0, 0, 0, 0.3);
}

QColor FlightPalette::accent() {
    static const QColor color = QColor::fromRgbF(0.12f, 0.48f, 0.54f, 1);
    return color;
}

QColor FlightPalette::coral() {
    static const QColor color = QColor::fromRgbF(0.88f, 0.42f, 0.43f, 1);
    return color;
}

QColor FlightPalette::red() {
    return isDark() ? QColor::fromRgbF(1.0f, 0.27f, 0.23f) : QColor::fromRgbF(0.9f, 0.2f, 0.17f);
}

QColor FlightPalette::white(double opacity) {
    return QColor::fromRgbF(1, 1, 1, static_cast<float>(opacity));
}

QColor FlightPalette::withOpacity(QColor color, double opacity) {
    // Scales the alpha the colour already has: ink at 0.86 with an opacity of 0.08 ends near
    // 0.069, not at 0.08.
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

bool FlightPalette::isSchemeEvent(const QEvent* event) {
    return event->type() == QEvent::PaletteChange ||
           event->type() == QEvent::ApplicationPaletteChange;
}

void FlightPalette::setColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    // A matching colour alone is not enough to skip the work: the role must also be marked as set
    // in the palette.
    if (widget->palette().isBrushSet(QPalette::Active, role) &&
        widget->palette().color(role) == color) {
        return;
    }
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}
