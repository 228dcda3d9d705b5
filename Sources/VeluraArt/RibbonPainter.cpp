/*
 * Paints the towed banner: waving cloth with shaded folds and hems, then the pole, the bridle and
 * the ring. The cloth's outline and the hems both take their height from flutter(), so they move
 * as one. Parts are drawn from back to front at double size, and the finished image is reduced.
 */
#include "CraftPainter.h"

#include "Colour.h"
#include "CraftCanvas.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

using namespace CraftCanvas;

constexpr float pi = std::numbers::pi_v<float>;

// These bounds leave room for the flutter above and below, and for the pole and ring on the right.
constexpr float clothLeft = 10;
constexpr float clothRight = 590;
constexpr float clothTop = 22;
constexpr float clothBottom = 174;

float flutter(float x) {
    // Waves grow towards the free (left) end of the banner.
    const float free = 1 - (x - clothLeft) / (clothRight - clothLeft);
    // The sine is zero at clothRight, so the cloth meets the pole unmoved. The height grows from 2
    // there to 7 at the free end, with a full wave every 184 units.
    return (2.0f + 5.0f * free) * std::sin((clothRight - x) / 92.0f * 2 * pi * 0.5f);
}

QPainterPath clothPath() {
    QPainterPath path;
    path.moveTo(clothRight, clothTop + flutter(clothRight));
    // The cloth is 580 wide, so steps of 4 land exactly on both ends and the corners are not cut.
    for (float x = clothRight; x >= clothLeft; x -= 4)
        path.lineTo(x, clothTop + flutter(x));
    // Swallowtail at the free end.
    const float middle = (clothTop + clothBottom) / 2 + flutter(clothLeft);
    // The notch lies 34 in from the free end, halfway between its two corners.
    path.lineTo(clothLeft + 34, middle);
    path.lineTo(clothLeft, clothBottom + flutter(clothLeft));
    for (float x = clothLeft; x <= clothRight; x += 4)
        path.lineTo(x, clothBottom + flutter(x));
    path.closeSubpath();
    return path;
}

} // namespace

namespace CraftPainter {

QImage paintRibbon() {
    QImage big = blank(ribbonSize);
    QPainter p;
    begin(p, big);
    const QPainterPath cloth = clothPath();
    // Soft light and shade following the folds, faint enough to keep the middle readable.
    QLinearGradient folds(clothLeft, 0, clothRight, 0);
    for (int k = 0; k <= 64; ++k) {
        const float x = clothLeft + (clothRight - clothLeft) * float(k) / 64;
        // The cosine has the same phase as the sine in flutter(), so the shade follows the slope
        // of the cloth. Brightness stays between 0.9 and 1, never above the base colour.
        const float slope = std::cos((clothRight - x) / 92.0f * 2 * pi * 0.5f);
        const Rgb c = hex(0xFFF8E8) * (0.95f + 0.05f * slope);
        folds.setColorAt(float(k) / 64, toQColor(c));
    }
    p.setPen(QPen(colour(0xB59A74), 1.4));
    p.setBrush(folds);
    p.drawPath(cloth);
    // Saved so that restore() lifts the clip again; the pole and ring lie mostly outside the cloth
    // and would be cut away.
    p.save();
    p.setClipPath(cloth);
    // Hems: a red band and a blue pinstripe near each edge, following the flutter.
    auto hem = [&](float offset, float width, QColor c) {
        QPainterPath band;
        // Starts before the cloth and ends past it, so the clip trims the band to the swallowtail
        // and the towed edge.
        band.moveTo(clothLeft - 20, offset + flutter(clothLeft));
        for (float x = clothLeft - 20; x <= clothRight + 4; x += 4)
            band.lineTo(x, offset + flutter(x));
        for (float x = clothRight + 4; x >= clothLeft - 20; x -= 4)
            band.lineTo(x, offset + width + flutter(x));
        band.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPath(band);
    };
    hem(clothTop + 5, 7, colour(0xD9493E));
    hem(clothTop + 15, 2.2f, colour(0x3E6FB0));
    // Offsets name a band's upper edge, so the width is counted in here: 174 - 12 + 7 leaves the
    // same 5 to the edge as at the top.
    hem(clothBottom - 12, 7, colour(0xD9493E));
    hem(clothBottom - 17.2f, 2.2f, colour(0x3E6FB0));
    p.restore();
    // The pole at the towed end and its bridle to the ring.
    const QRectF pole(clothRight - 2, clothTop - 10, 9, clothBottom - clothTop + 20);
    QLinearGradient wood(pole.topLeft(), pole.topRight());
    wood.setColorAt(0, colour(0xC48A4E));
    wood.setColorAt(1, colour(0x7A4A22));
    p.setPen(QPen(colour(0x4E2C10), 1.2));
    p.setBrush(wood);
    p.drawRoundedRect(pole, 4, 4);
    const QPointF ring(612, 98);
    p.setPen(QPen(colour(0x5E4630), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(pole.center().x(), pole.top() + 4), ring);
    p.drawLine(QPointF(pole.center().x(), pole.bottom() - 4), ring);
    p.setPen(QPen(colour(0x3E434A), 2.0));
    // Clears the wood brush, which would otherwise fill the ring.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring, 3.5, 3.5);
    p.end();
    return reduced(big, ribbonSize);
}

} // namespace CraftPainter
