#pragma once

#include <QColor>
#include <QPalette>

class QEvent;
class QWidget;

// The sheets' colours. Qt 6.4 has no colour-scheme hint, so dark is decided from the lightness of
// the application palette's window colour; callers read these on every paint and re-read them on
// QEvent::PaletteChange / ApplicationPaletteChange.
class FlightPalette {
public:
    FlightPalette() = delete;

    static bool isDark();

    static QColor ink();      // primary label colour: the foreground of every sheet
    static QColor muted();    // secondary label colour: hints and counts
    static QColor tertiary(); // tertiary label colour: placeholders
    static QColor accent();   // the tint of every sheet
    static QColor coral();    // the second glow of the background
    static QColor red();      // destructive buttons and the store's message

    // White at the given opacity, the base of every glass layer.
    static QColor white(double opacity);
    // `color` with its alpha multiplied by `opacity`.
    static QColor withOpacity(QColor color, double opacity);

    // Whether an event may have switched light and dark: widgets re-read their colours then.
    static bool isSchemeEvent(const QEvent* event);
    // Sets one role of a widget's own palette, only when it differs (setting it sends another
    // PaletteChange, which then finds nothing to do).
    static void setColor(QWidget* widget, QPalette::ColorRole role, const QColor& color);
};
