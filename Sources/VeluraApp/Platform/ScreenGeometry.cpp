/*
 * Converts points and rectangles between the two directions of y by subtracting from the primary
 * screen's height, leaving x as it is. The same subtraction works both ways.
 */
#include "Platform/ScreenGeometry.h"

#include <QPointF>
#include <QRect>
#include <QRectF>

#include <cmath>

ScreenGeometry::ScreenGeometry(double primaryHeight)
    : m_primaryHeight(primaryHeight) {}

Point ScreenGeometry::toGlobal(const QPointF& qt) const {
    return Point{qt.x(), m_primaryHeight - qt.y()};
}

QPointF ScreenGeometry::toQt(Point global) const {
    return QPointF(global.x, m_primaryHeight - global.y);
}

Rect ScreenGeometry::toGlobal(const QRectF& qt) const {
    // The origin is the lower-left corner, so the bottom edge is the one converted: with H 1080,
    // top 100 and height 200 give y 780.
    return Rect{Point{qt.left(), m_primaryHeight - (qt.top() + qt.height())},
                Size{qt.width(), qt.height()}};
}

Rect ScreenGeometry::toGlobal(const QRect& qt) const {
    // QRect's bottom() is one pixel short of the edge; work from top and height instead.
    return toGlobal(QRectF(qt.x(), qt.y(), qt.width(), qt.height()));
}

QRectF ScreenGeometry::toQt(const Rect& global) const {
    return QRectF(global.origin.x, m_primaryHeight - (global.origin.y + global.size.height),
                  global.size.width, global.size.height);
}

QRect ScreenGeometry::toQtRect(const Rect& global) const {
    const QRectF r = toQt(global);
    // Edges are rounded, not the size, so rectangles that share an edge still meet. Left 10.4 and
    // width 5.2 give edges 10 and 16, width 6, where rounding the width alone gives 5.
    const int left = int(std::lround(r.left()));
    const int top = int(std::lround(r.top()));
    const int right = int(std::lround(r.left() + r.width()));
    const int bottom = int(std::lround(r.top() + r.height()));
    return QRect(left, top, right - left, bottom - top);
}
