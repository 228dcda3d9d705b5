/*
 * Renders SVG resources into pixmaps of a single colour. The resources are registered before the
 * first lookup, and icon() and paintCentered() reach them through pixmap(). Nothing is cached
 * here, so each call loads and rasterises the SVG again.
 */
#include "GlassTheme/Symbols.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include <mutex>

// The resources live in a static library: their initialiser must be referenced to be linked in.
static void initSymbolResources() {
    // The macro declares an external function, so it has to stay outside the anonymous namespace
    // below.
    Q_INIT_RESOURCE(Symbols);
}

namespace {

QString pathOf(const QString& name) {
    return QStringLiteral(":/Symbols/%1.svg").arg(name);
}

void ensureResources() {
    static std::once_flag once;
    std::call_once(once, initSymbolResources);
}

} // namespace

bool Symbols::exists(const QString& name) {
    ensureResources();
    return QFile::exists(pathOf(name));
}

QPixmap Symbols::pixmap(const QString& name, const QColor& color, int size,
                        qreal devicePixelRatio) {
    ensureResources();
    // In device pixels: size 17 at ratio 1.5 gives 25.5, rounded to 26. The minimum of 1 keeps the
    // image from being null.
    const int side = qMax(1, qRound(size * devicePixelRatio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(pathOf(name));
    if (renderer.isValid()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, side, side));
        // SourceIn keeps the alpha already drawn and replaces its colour, so soft edges survive
        // the tint and empty areas stay transparent.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

QIcon Symbols::icon(const QString& name, const QColor& color, int size) {
    QIcon icon;
    icon.addPixmap(pixmap(name, color, size, 1.0));
    icon.addPixmap(pixmap(name, color, size, 2.0));
    return icon;
}

void Symbols::paintCentered(QPainter& painter, const QRectF& area, const QString& name,
                            const QColor& color, int size, qreal devicePixelRatio) {
    // A 17 px symbol in an area 40 wide starts 11.5 from its left edge.
    const QPointF origin(area.x() + (area.width() - size) / 2.0,
                         area.y() + (area.height() - size) / 2.0);
    painter.drawPixmap(origin, pixmap(name, color, size, devicePixelRatio));
}
