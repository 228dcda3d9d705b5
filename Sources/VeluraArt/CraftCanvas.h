#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>

#include <cstdint>

// Shared set-up of the craft painters: each image is drawn at twice its size and reduced.
namespace CraftCanvas {

inline constexpr int supersample = 2;

inline QImage blank(QSize size) {
    QImage image(size * supersample, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

inline QImage reduced(const QImage& big, QSize size) {
    return big.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

inline void begin(QPainter& p, QImage& image) {
    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(supersample, supersample);
}

inline QColor colour(std::uint32_t rgb, int alpha = 255) {
    QColor c(QRgb(rgb & 0xFFFFFF));
    c.setAlpha(alpha);
    return c;
}

} // namespace CraftCanvas
