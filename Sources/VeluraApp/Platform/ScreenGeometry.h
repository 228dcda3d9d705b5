#pragma once

#include "World/Geometry.h"

class QPointF;
class QRect;
class QRectF;

// Qt's global coordinates run downwards from the primary screen's top-left corner; everything
// else in the program works in points running upwards from the primary screen's lower-left
// corner. This is the one place that converts between the two: y_up = H - y_qt, with H the
// primary screen's height.
class ScreenGeometry {
public:
    explicit ScreenGeometry(double primaryHeight = 0);

    double primaryHeight() const { return m_primaryHeight; }

    Point toGlobal(const QPointF& qt) const;
    QPointF toQt(Point global) const;
    Rect toGlobal(const QRectF& qt) const;
    Rect toGlobal(const QRect& qt) const;
    QRectF toQt(const Rect& global) const;
    // Window geometry is in whole pixels: rounds the converted rectangle's edges.
    QRect toQtRect(const Rect& global) const;

private:
    double m_primaryHeight;
};
