#include "ContactSheet.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

namespace {

constexpr int columns = 12;
constexpr int balloonWidth = 88; // thumbnail of a 440 × 600 balloon
constexpr int balloonHeight = 120;
constexpr int cell = 98;
constexpr int label = 14;
constexpr int margin = 10;

int panelHeight(int balloonRows) {
    return margin + balloonRows * (balloonHeight + label + 4) + 130 + margin;
}

void drawPanel(QPainter& p, const QList<NamedImage>& images, int top, int width, bool night) {
    QList<NamedImage> balloons, crafts;
    for (const NamedImage& image : images)
        (image.name.startsWith(QLatin1String("balloon-")) ? balloons : crafts).append(image);
    const int rows = int((balloons.size() + columns - 1) / columns);
    const int height = panelHeight(rows);
    QLinearGradient sky(0, top, 0, top + height);
    sky.setColorAt(0, night ? QColor(0x1B, 0x22, 0x38) : QColor(0x9F, 0xD2, 0xF2));
    sky.setColorAt(1, night ? QColor(0x2C, 0x33, 0x4A) : QColor(0xDC, 0xF0, 0xFB));
    p.fillRect(QRect(0, top, width, height), sky);
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
    const QColor ink = night ? QColor(0xE6, 0xE9, 0xF0) : QColor(0x30, 0x1A, 0x10);
    auto drawNamed = [&](const NamedImage& item, QRect box) {
        const QSize fitted =
            item.image.size().scaled(box.size() - QSize(0, label), Qt::KeepAspectRatio);
        const QRect target(box.left() + (box.width() - fitted.width()) / 2, box.top(),
                           fitted.width(), fitted.height());
        p.drawImage(target,
                    item.image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        p.setPen(ink);
        p.drawText(QRect(box.left(), box.bottom() - label, box.width(), label), Qt::AlignCenter,
                   item.name);
    };
    // Fronts of a row, then the backs of the same skins right under them.
    QList<NamedImage> ordered;
    QList<NamedImage> fronts, backs;
    for (const NamedImage& b : balloons)
        (b.name.endsWith(QLatin1String("-back")) ? backs : fronts).append(b);
    for (qsizetype start = 0; start < fronts.size(); start += columns) {
        ordered.append(fronts.mid(start, columns));
        ordered.append(backs.mid(start, columns));
    }
    for (qsizetype k = 0; k < ordered.size(); ++k) {
        const int row = int(k / columns), column = int(k % columns);
        drawNamed(ordered[k],
                  QRect(margin + column * cell, top + margin + row * (balloonHeight + label + 4),
                        cell, balloonHeight + label));
    }
    int x = margin;
    const int craftTop = top + margin + rows * (balloonHeight + label + 4);
    for (const NamedImage& craft : crafts) {
        const int w = craft.image.width() * 130 / craft.image.height() * 3 / 4;
        const int boxWidth = std::min(w, 380);
        drawNamed(craft, QRect(x, craftTop, boxWidth, 130));
        x += boxWidth + 20;
    }
}

} // namespace

namespace ContactSheet {

QImage render(const QList<NamedImage>& images) {
    qsizetype balloonCount = 0;
    for (const NamedImage& image : images)
        balloonCount += image.name.startsWith(QLatin1String("balloon-")) ? 1 : 0;
    const int rows = int((balloonCount + columns - 1) / columns);
    const int width = 2 * margin + columns * cell;
    const int height = 2 * panelHeight(rows);
    QImage sheet(width, height, QImage::Format_RGB32);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    drawPanel(p, images, 0, width, false);
    drawPanel(p, images, panelHeight(rows), width, true);
    return sheet;
}

} // namespace ContactSheet
