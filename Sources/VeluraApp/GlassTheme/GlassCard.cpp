/*
 * Paints the glass look through two static painters, which the widget's own paintEvent() uses just
 * as other controls do. Fill and border are separate so that a caller can draw between them.
 */
#include "GlassTheme/GlassCard.h"

#include "GlassTheme/FlightPalette.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

GlassCard::GlassCard(qreal radius, QWidget* parent)
    : QWidget(parent)
    , m_radius(radius) {}

void GlassCard::paintFill(QPainter& painter, const QRectF& rect, qreal radius) {
    // Callers go on drawing with the same painter, so their pen, brush and hints are put back.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(FlightPalette::white(fillOpacity(FlightPalette::isDark())));
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

void GlassCard::paintBorder(QPainter& painter, const QRectF& rect, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(FlightPalette::white(borderOpacity(FlightPalette::isDark())), 1.0));
    // A stroke inside the shape: half a pixel in from its edge.
    const QRectF inner = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    // The radius shrinks by the same half pixel as the box, 16 to 15.5, so the border's corners
    // stay parallel to the fill's.
    painter.drawRoundedRect(inner, radius - 0.5, radius - 0.5);
    painter.restore();
}

void GlassCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintFill(painter, rect(), m_radius);
    paintBorder(painter, rect(), m_radius);
}

void GlassCard::changeEvent(QEvent* event) {
    if (FlightPalette::isSchemeEvent(event)) {
        update();
    }
    QWidget::changeEvent(event);
}
