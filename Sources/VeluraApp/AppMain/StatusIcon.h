#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QSize>

#include <functional>

class QPainter;

// The status item's balloon: an outline of 18 x 22 points drawn on demand at whatever size and
// pixel ratio the tray asks for, in one colour (the tray's own text colour), the way a template
// image is tinted by the system.
namespace StatusIcon {
inline constexpr QSizeF designSize{18, 22};

// Where the colour comes from: the tray's foreground when it names one, else the palette's text.
QColor panelTextColor();

// The icon whose engine draws it in `color()`, read at each drawing.
QIcon icon(std::function<QColor()> color = &panelTextColor);

// Draws the balloon as large as fits into `target`, centred.
void paint(QPainter& painter, const QRectF& target, const QColor& color);

// The balloon in a square image of `size` logical pixels at `devicePixelRatio`.
QImage image(QSize size, qreal devicePixelRatio, const QColor& color);
} // namespace StatusIcon
