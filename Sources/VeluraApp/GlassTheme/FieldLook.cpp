/*
 * Builds style sheet text from the current palette colours and puts it on a widget. Both apply
 * functions build the whole text anew and compare it with what the widget already carries, so
 * callers can repeat the call after a colour change and no state is kept here.
 */
#include "GlassTheme/FieldLook.h"

#include "GlassTheme/FlightPalette.h"

#include <QScrollBar>
#include <QWidget>

QString FieldLook::styleSheet(const QString& selector) {
    const bool dark = FlightPalette::isDark();
    const QColor border = dark ? FlightPalette::white(0.2) : QColor::fromRgbF(0, 0, 0, 0.16f);
    const QColor fill = dark ? FlightPalette::white(0.08) : FlightPalette::white(0.75);
    const QColor focus = FlightPalette::withOpacity(FlightPalette::accent(), 0.7);
    const QColor selection = FlightPalette::withOpacity(FlightPalette::accent(), 0.35);
    // The multi-argument arg fills the markers in one pass, so a percent sign in the selector is
    // not expanded again. HexArgb keeps the alpha that a plain name() would drop.
    return QStringLiteral("%1 { border: 1px solid %2; border-radius: 6px; background: %3;"
                          " color: %4; padding: 3px 6px; selection-background-color: %6;"
                          " selection-color: %4; }"
                          "%1:focus { border: 1px solid %5; }"
                          "%1:disabled { color: %7; }")
        .arg(selector, border.name(QColor::HexArgb), fill.name(QColor::HexArgb),
             FlightPalette::ink().name(QColor::HexArgb), focus.name(QColor::HexArgb),
             selection.name(QColor::HexArgb), FlightPalette::tertiary().name(QColor::HexArgb));
}

QString FieldLook::scrollBarStyleSheet() {
    const QColor handle =
        FlightPalette::isDark() ? FlightPalette::white(0.3) : QColor::fromRgbF(0, 0, 0, 0.26f);
    // The 8px bar less its 1px side margins leaves a 6px handle, which the 3px radius rounds fully
    // at both ends. Only vertical bars are matched.
    return QStringLiteral("QScrollBar:vertical { background: transparent; width: 8px;"
                          " margin: 2px 1px 2px 1px; }"
                          "QScrollBar::handle:vertical { background: %1; border-radius: 3px;"
                          " min-height: 24px; }"
                          "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
                          " { height: 0px; }"
                          "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
                          " { background: transparent; }")
        .arg(handle.name(QColor::HexArgb));
}

void FieldLook::apply(QWidget* widget, const QString& selector) {
    const QString sheet = styleSheet(selector);
    // The colours are in the text, so a light or dark switch makes it differ.
    if (widget->styleSheet() != sheet) {
        widget->setStyleSheet(sheet);
    }
}

void FieldLook::applyScrollBar(QScrollBar* bar) {
    const QString sheet = scrollBarStyleSheet();
    if (bar->styleSheet() != sheet) {
        bar->setStyleSheet(sheet);
    }
}
