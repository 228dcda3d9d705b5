#pragma once

#include <QtGlobal>

class QPainter;
class QRectF;
class QWidget;

// The accent ring round a control that has the focus: shown only when the keyboard moved the
// focus there, so a click leaves no ring behind.
namespace FocusRing {
bool isShown(const QWidget* widget);
// Strokes the ring along `box`; the painter keeps the ring's pen and no brush afterwards.
void paint(QPainter& painter, const QRectF& box, qreal radius, qreal width = 1.5);
} // namespace FocusRing
