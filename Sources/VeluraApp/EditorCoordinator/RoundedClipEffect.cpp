/*
 * Replaces a widget's usual painting with a rounded rectangle whose fill is the widget's own
 * rendered pixmap, so antialiasing blends the corner pixels.
 */
#include "EditorCoordinator/RoundedClipEffect.h"

#include <QPainter>
#include <QPixmap>

RoundedClipEffect::RoundedClipEffect(double radius, QObject* parent)
    : QGraphicsEffect(parent)
    , m_radius(radius) {}

void RoundedClipEffect::draw(QPainter* painter) {
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset, NoPad);
    if (pixmap.isNull())
        return;
    const double ratio = pixmap.devicePixelRatio();
    // At ratio 2 a pixmap 400 pixels wide gives a target 200 wide.
    const QRectF target(QPointF(offset), QSizeF(pixmap.size()) / ratio);

    painter->save();
    // The offset is already in device coordinates; a transform left in place would move it a
    // second time.
    painter->setWorldTransform(QTransform());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    QBrush brush(pixmap);
    // The brush paints the pixmap in device pixels starting at the widget's corner.
    QTransform place;
    place.translate(target.x(), target.y());
    place.scale(1 / ratio, 1 / ratio);
    brush.setTransform(place);
    painter->setBrush(brush);
    painter->drawRoundedRect(target, m_radius, m_radius);
    painter->restore();
}
