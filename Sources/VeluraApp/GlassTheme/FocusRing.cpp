/*
 * Tells whether a control should show its ring, and strokes it in a softened accent.
 */
#include "GlassTheme/FocusRing.h"

#include "GlassTheme/FlightPalette.h"

#include <QPainter>
#include <QWidget>

namespace {
constexpr double ringOpacity = 0.6;
} // namespace

bool FocusRing::isShown(const QWidget* widget) {
    // Qt keeps this attribute on the window, not on the focused widget.
    return widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void FocusRing::paint(QPainter& painter, const QRectF& box, qreal radius, qreal width) {
    painter.setBrush(Qt::NoBrush);
    // The stroke is centred on the box's edge, so half its width falls outside.
    painter.setPen(QPen(FlightPalette::withOpacity(FlightPalette::accent(), ringOpacity), width));
    painter.drawRoundedRect(box, radius, radius);
}
