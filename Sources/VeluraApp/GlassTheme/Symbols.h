#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QPainter;
class QRectF;

// Our own symbol images, one SVG per name under the ":/Symbols" resources, drawn in black and
// tinted here.
namespace Symbols {
// Whether an image with that name exists.
bool exists(const QString& name);
// The symbol in `color`, `size` logical pixels square, at `devicePixelRatio`. An unknown name
// gives a transparent pixmap.
QPixmap pixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio = 1.0);
QIcon icon(const QString& name, const QColor& color, int size);
// Draws the symbol as pixmap() makes it, centred in `area`.
void paintCentered(QPainter& painter, const QRectF& area, const QString& name, const QColor& color,
                   int size, qreal devicePixelRatio = 1.0);
} // namespace Symbols
