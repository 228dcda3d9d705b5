/*
 * Draws the balloon icon from vector paths, so no image files are needed. The icon's engine and
 * the image function both end in the same paint routine, which fits the fixed design box into the
 * target and draws the envelope, its inner lines and the basket in one colour. The engine holds a
 * function instead of a colour and calls it at each drawing, so a newly drawn icon follows the
 * current theme.
 */
#include "AppMain/StatusIcon.h"

#include "Platform/TrayHost.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <algorithm>
#include <utility>

namespace {
constexpr double envelopeWidth = 1.25;
constexpr double lineWidth = 0.9;
constexpr double disabledOpacity = 0.45;

// The drawing is given with y upwards from the bottom left of its 18 x 22 box; Qt's y runs down.
QPointF at(double x, double y) {
    // For example, (6.5, 6.5) in the drawing becomes (6.5, 15.5) for Qt.
    return {x, StatusIcon::designSize.height() - y};
}

QPainterPath envelope() {
    QPainterPath path(at(6.5, 6.5));
    path.cubicTo(at(4.3, 9.5), at(2, 11), at(2, 14));
    path.cubicTo(at(2, 18.5), at(4.8, 21), at(9, 21));
    path.cubicTo(at(13.2, 21), at(16, 18.5), at(16, 14));
    path.cubicTo(at(16, 11), at(13.7, 9.5), at(11.5, 6.5));
    path.closeSubpath();
    return path;
}

// Two curves run from the crown to the envelope's mouth, and two short lines go on to y 3.2, just
// inside the basket's top at 3.3, so no gap shows.
QPainterPath innerLines() {
    QPainterPath path(at(9, 21));
    path.cubicTo(at(4, 18), at(5.5, 11), at(7.8, 6.5));
    path.moveTo(at(9, 21));
    path.cubicTo(at(14, 18), at(12.5, 11), at(10.2, 6.5));
    path.moveTo(at(6.5, 6.5));
    path.lineTo(at(7.2, 3.2));
    path.moveTo(at(11.5, 6.5));
    path.lineTo(at(10.8, 3.2));
    return path;
}

// QRectF wants the top left corner, hence the bottom plus the height: y 3.3 flips to 18.7.
QRectF basket() {
    // x 6.7, y 0.5 (its bottom), 4.6 wide, 2.8 high.
    return QRectF(at(6.7, 0.5 + 2.8), QSizeF(4.6, 2.8));
}

class StatusIconEngine final : public QIconEngine {
public:
    explicit StatusIconEngine(std::function<QColor()> color)
        : m_color(std::move(color)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        // Multiplied, so an opacity the caller has already set still counts: 0.5 becomes 0.225.
        if (mode == QIcon::Disabled)
            painter->setOpacity(painter->opacity() * disabledOpacity);
        StatusIcon::paint(*painter, rect, m_color());
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        QPixmap pixmap(size * scale);
        // Set before the painter opens, so drawing uses logical units: size 16 x 16 at scale 2
        // gives 32 x 32 pixels, still painted as 16 x 16.
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        // What trays commonly ask for; any other size is drawn just as well.
        return {{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
    }

    QIconEngine* clone() const override { return new StatusIconEngine(m_color); }
    QString key() const override { return QStringLiteral("StatusIconEngine"); }

private:
    std::function<QColor()> m_color;
};
} // namespace

QColor StatusIcon::panelTextColor() {
    if (const auto color = TrayHost::foreground())
        return *color;
    return QGuiApplication::palette().color(QPalette::WindowText);
}

QIcon StatusIcon::icon(std::function<QColor()> color) {
    // The QIcon takes ownership of the engine.
    return QIcon(new StatusIconEngine(std::move(color)));
}

void StatusIcon::paint(QPainter& painter, const QRectF& target, const QColor& color) {
    if (target.isEmpty())
        return;
    // The smaller ratio keeps the proportions. A 22 x 22 target gives scale 1 and a margin of 2 on
    // the left and right.
    const double scale =
        std::min(target.width() / designSize.width(), target.height() / designSize.height());
    const QSizeF drawn = designSize * scale;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(target.x() + (target.width() - drawn.width()) / 2,
                      target.y() + (target.height() - drawn.height()) / 2);
    // Scaling comes after the translation, so the margins stay in target units while pen widths
    // grow with the drawing.
    painter.scale(scale, scale);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, envelopeWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.drawPath(envelope());
    painter.setPen(QPen(color, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPath(innerLines());
    // Filled without an outline, so the basket keeps its exact size.
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(basket(), 0.5, 0.5);
    painter.restore();
}

QImage StatusIcon::image(QSize size, qreal devicePixelRatio, const QColor& color) {
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    // A new QImage holds uninitialised pixels, so it is cleared before drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, QRectF(QPointF(), QSizeF(size)), color);
    return image;
}
