/*
 * Renders a hot-air balloon, front or back, at a chosen scale, either whole or as a horizontal
 * strip of rows. The envelope is shaded per pixel as a solid of revolution about a vertical axis:
 * each pixel is turned into a longitude and a length along the cloth, which select the pattern
 * colour, and the front also carries a title plate. Ropes, burner, basket and skirt are QPainter
 * drawings in the same catalogue coordinates. They are layered around the envelope pass: the
 * basket group goes first, then the envelope, then the skirt over its mouth. Everything is drawn
 * at double size and then reduced.
 */
#include "BalloonPainter.h"

#include "BalloonSkin.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// Drawn at twice the final size and reduced, which smooths every pattern edge.
constexpr int supersample = 2;

// Envelope profile in the catalogue's pixels: a slightly squared dome down to the equator, then a
// taper to the mouth.
constexpr float centreX = 220;
constexpr float crownY = 8;
constexpr float equatorY = 214;
constexpr float mouthY = 446;
constexpr float equatorRadius = 212;
constexpr float mouthRadius = 46;
constexpr float domeExponent = 2.2f;

// Above the equator this is a superellipse, below it a cosine taper, and both give 212 at y = 214
// so the outline is continuous. Halfway up the dome, y = 111 gives t = 0.5 and a radius of about
// 190. Halfway down the taper, y = 330 gives about 168. Outside 8 to 446 it returns 0, which
// paintEnvelope treats as an empty row.
float envelopeRadius(float y) {
    if (y < crownY || y > mouthY)
        return 0;
    if (y <= equatorY) {
        const float t = (equatorY - y) / (equatorY - crownY);
        return equatorRadius *
               std::pow(std::max(0.0f, 1 - std::pow(t, domeExponent)), 1 / domeExponent);
    }
    const float t = (y - equatorY) / (mouthY - equatorY);
    // Full well below the equator, so the plate has room for the deadline under the title, then
    // a rounded taper into the mouth.
    const float shoulder = std::cos(t * pi / 2);
    const float g = std::pow(shoulder, 0.75f) * (1 - 0.2f * t * t);
    return mouthRadius + (equatorRadius - mouthRadius) * g;
}

// The dome turns horizontal at the crown, where the radius changes without limit per row. Clamping
// the central difference keeps normals, edge distances and arc length finite there.
float envelopeSlope(float y) {
    const float h = 0.25f;
    const float slope = (envelopeRadius(y + h) - envelopeRadius(y - h)) / (2 * h);
    return std::clamp(slope, -60.0f, 60.0f);
}

struct Vec3 {
    float x, y, z;
};
float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Divides by the length, so the vector must not be zero. The ones passed here all have a positive
// z.
Vec3 normalised(Vec3 v) {
    const float l = std::sqrt(dot(v, v));
    return {v.x / l, v.y / l, v.z / l};
}

// Points from the surface towards the light, at the upper left in front, as y grows downwards. It
// must stay defined before halfway, which is computed from it during start-up in order of
// definition.
const Vec3 light = normalised({-0.55f, -0.62f, 0.78f});
// Halfway between the light and a viewer looking straight along z, used for the highlights.
const Vec3 halfway = normalised({light.x, light.y, light.z + 1});

// Meridian length from the crown, sampled finely once.
class ArcTable {
public:
    // Each entry holds the length accumulated before its own step, so the entry for the crown is
    // 0. Every step adds the slanted length of the profile, with the slope taken at the step's
    // midpoint.
    ArcTable() {
        float arc = 0;
        for (int k = 0; k < samples; ++k) {
            const float y = crownY + float(k) * step;
            table[std::size_t(k)] = arc;
            const float slope = envelopeSlope(y + step / 2);
            arc += std::sqrt(1 + slope * slope) * step;
        }
    }
    // Interpolates linearly between two samples: y = 8.3 gives k = 2.4, so the result lies 0.4 of
    // the way from entry 2 to entry 3. Capping i at samples - 2 keeps the read of i + 1 inside the
    // table.
    float at(float y) const {
        const float k = std::clamp((y - crownY) / step, 0.0f, float(samples - 1));
        const int i = std::min(int(k), samples - 2);
        return table[std::size_t(i)] +
               (table[std::size_t(i + 1)] - table[std::size_t(i)]) * (k - float(i));
    }

private:
    static constexpr float step = 0.125f;
    // 438 pixels at 8 samples each make 3504 steps. The two extra entries are the end point and
    // one spare.
    static constexpr int samples = int((mouthY - crownY) / step) + 2;
    std::array<float, samples> table{};
};

// The scene centres a title of up to two full-width lines at y 228 and hangs the deadline label
// under it: at the smallest labelled size the ink spans about y 160-365, ±140 px across the
// title and ±103 px across the label. Every plate holds that with its trim clear of the ink.
struct PlateGeometry {
    // An exponent of 0 is not a curve but the mark by which plateDistance recognises the band. The
    // heights are measured from centreY and may differ above and below it.
    float exponent, halfWidth, halfHeightUp, halfHeightDown, centreY;
};

PlateGeometry plateGeometry(PlateShape shape) {
    switch (shape) {
    case PlateShape::oval:
        return {3.0f, 188, 128, 136, 262};
    case PlateShape::cushion:
        return {4.0f, 184, 128, 120, 268};
    case PlateShape::band:
        return {0, 180, 124, 110, 270};
    }
    // Reached only by a value outside the cases above, which then gets the oval's geometry.
    return {3.0f, 188, 128, 136, 262};
}

// Signed distance in pixels from the plate's rim, positive inside.
float plateDistance(const PlateGeometry& g, float sinView, float y) {
    const float radiusAtCentre = envelopeRadius(g.centreY);
    // The half width becomes an angle round the envelope at the plate's centre row, so the plate
    // wraps the cloth and narrows on screen as the envelope tapers. The 0.97 cap keeps the arcsine
    // in range.
    const float angleLimit = std::asin(std::min(g.halfWidth / radiusAtCentre, 0.97f));
    const float a = std::fabs(std::asin(std::clamp(sinView, -1.0f, 1.0f))) / angleLimit;
    const float halfHeight = y < g.centreY ? g.halfHeightUp : g.halfHeightDown;
    const float b = std::fabs(y - g.centreY) / halfHeight;
    if (g.exponent == 0) {
        // A banner wrapped round the front, its ends cut into swallowtails.
        const float end = 1 - 0.24f * (1 - b);
        // The smaller of the distances to the long edge and to the end. At the centre row b is 0
        // and the end sits at 0.76 of the half width, while at the top and bottom it reaches 1,
        // which makes the notch.
        return std::min((1 - b) * halfHeight, (end - a) * g.halfWidth);
    }
    // r is 1 on the rim and 0 at the centre. Scaling 1 - r by the smaller half size is an
    // approximation of pixel distance: straight above the oval's centre with b = 0.5 it gives 0.5
    // × 128 = 64.
    const float r = std::pow(std::pow(a, g.exponent) + std::pow(b, g.exponent), 1 / g.exponent);
    return (1 - r) * std::min(g.halfWidth, halfHeight);
}

// Layers are laid from the rim inwards, each over the last: trim from 0, fill from 6, and a thin
// line between 9 and 10.6.
Rgb plateColour(const BalloonSkin& skin, float distance, Rgb under, float pixel) {
    // `pixel` is the size of one output pixel in catalogue units, so edges stay about 1.4 output
    // pixels wide at any scale. At scale 2 the fade runs over ±0.35 units.
    auto coverage = [pixel](float d) { return smoothstep(-0.7f * pixel, 0.7f * pixel, d); };
    Rgb c = mix(under, skin.plateTrim, coverage(distance));
    // A faint ghost of the pattern keeps the plate part of the envelope.
    c = mix(c, mix(skin.plateFill, under, 0.1f), coverage(distance - 6));
    c = mix(c, mix(skin.plateTrim, skin.plateFill, 0.35f),
            coverage(distance - 9) * (1 - coverage(distance - 10.6f)));
    return c;
}

// `scale` output pixels per catalogue pixel; `image` holds the canvas rows from `topRow` on.
void paintEnvelope(QImage& image, int topRow, const BalloonSkin& skin, bool back, float scale) {
    // Built on the first call and only read afterwards, as the profile does not depend on skin or
    // scale.
    static const ArcTable arcs;
    const PlateGeometry plate = plateGeometry(skin.plate);
    const float sceneScale = float(supersample) * scale;
    const float pixel = 1 / scale;
    const int firstRow = int(crownY * sceneScale) - 1;
    const int lastRow = int(mouthY * sceneScale) + 1;
    const int endRow = std::min(lastRow, topRow + image.height() - 1);
    // Rows are counted over the whole picture and shifted by topRow only when the scan line is
    // fetched. A strip therefore computes the same y, pattern and shading as the full image does.
    for (int row = std::max(firstRow, topRow); row <= endRow; ++row) {
        const float y = (float(row) + 0.5f) / sceneScale;
        const float radius = envelopeRadius(y);
        if (radius <= 0)
            continue;
        const float slope = envelopeSlope(y);
        const float slopeNorm = std::sqrt(1 + slope * slope);
        const float v = (y - crownY) / (mouthY - crownY);
        const float arc = arcs.at(y);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row - topRow));
        const int firstColumn = std::max(0, int((centreX - radius) * sceneScale) - 1);
        const int lastColumn =
            std::min(image.width() - 1, int((centreX + radius) * sceneScale) + 1);
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const float x = (float(column) + 0.5f) / sceneScale - centreX;
            const float edge = (radius - std::fabs(x)) / slopeNorm; // pixels to the silhouette
            const float coverage = clamp01(edge * sceneScale + 0.5f);
            if (coverage <= 0)
                continue;
            // Antialiased fringe pixels may lie beyond the radius. The clamp keeps the arcsine and
            // square root real and leaves c above zero.
            const float s = std::clamp(x / radius, -0.9999f, 0.9999f);
            const float c = std::sqrt(1 - s * s);
            const float viewAngle = std::asin(s);
            float longitude = back ? pi + viewAngle : viewAngle;
            // Folds the angle into one turn from 0 to 1: the middle of the front is 0, the middle
            // of the back 0.5, and the front's left edge -0.25 becomes 0.75.
            longitude = fract(longitude / (2 * pi));

            EnvelopePoint p;
            // The half-gore shift puts the middle of a gore, not a seam, at the centre of the
            // front. With 12 gores, longitude 0 gives 0.5, and 0.99 gives 12.38, which the fmod
            // below wraps to 0.38 in the same gore.
            p.x = longitude * float(skin.gores) + 0.5f;
            p.x = std::fmod(p.x, float(skin.gores));
            // The gores share the circumference of this row, so cells narrow towards the crown and
            // mouth. The skin's gore count and band height are both divisors and must not be zero.
            p.cellWidth = 2 * pi * radius / float(skin.gores);
            p.cellHeight = skin.bandHeight;
            // Bands are counted along the cloth rather than down the screen, so near the crown,
            // where the surface lies almost flat to the view, they look properly foreshortened.
            p.y = arc / skin.bandHeight;
            p.v = v;
            p.pixel = pixel;
            Rgb base = envelopeColour(skin, p);

            // The slope is negated so that the dome's normals point up, which is negative y, and
            // those of the taper point down.
            const Vec3 normal = normalised({s, -slope, c});
            const float ndl = dot(normal, light);
            const float diffuse = clamp01((ndl + 0.3f) / 1.3f);
            const float gore = fract(p.x);
            // Zero at a seam and 1 in the middle of a gore, so each panel looks slightly inflated.
            const float puff = std::sqrt(std::sin(pi * gore));
            float brightness = (0.36f + 0.72f * diffuse) * (0.9f + 0.1f * puff);

            bool onPlate = false;
            if (!back) {
                const float distance = plateDistance(plate, s, y);
                // The margin of 1 lets the trim's soft outer edge be drawn while skipping the
                // colour work for the rest of the cloth.
                if (distance > -1) {
                    base = plateColour(skin, distance, base, pixel);
                    // The trim, 6 wide, keeps the cloth's shading. The fill inside it gets the
                    // flatter lighting below, from 0.70 to 1.04, where the cloth can fall to about
                    // 0.32.
                    onPlate = distance > 6;
                }
            }
            if (onPlate)
                brightness = 0.7f + 0.34f * diffuse;

            // Seams between gores, narrowing with the view's foreshortening.
            const float seamDistance = std::min(gore, 1 - gore) * p.cellWidth * c;
            const float seam = edgeStep(0.9f, 0.2f, seamDistance, pixel) * (onPlate ? 0.3f : 1.0f);
            brightness *= 1 - 0.2f * seam;
            // Darkens the lower envelope from about y = 323 down, by up to 16% at the mouth.
            brightness *= 1 - 0.16f * smoothstep(0.72f, 1.0f, v);
            if (back)
                brightness *= 0.94f;

            const float nh = std::max(dot(normal, halfway), 0.0f);
            const float specular = 0.34f * std::pow(nh, 40.0f) + 0.07f * std::pow(nh, 6.0f);
            Rgb colour = base * brightness + Rgb{1, 1, 1} * specular;
            // Sky bounce along the rim, then a thin darker outline keeps the shape crisp on
            // both light and dark skies.
            colour = colour + hex(0x9CC4EA) * (0.12f * std::pow(1 - c, 3.0f));
            colour = mix(colour, darker(base, 0.55f), edgeStep(1.6f, 0.4f, edge, pixel) * 0.8f);
            // Overwrites the pixel instead of blending, so anything meant to lie over the envelope
            // has to be painted after this pass.
            line[column] = premultiplied(colour, coverage);
        }
    }
}

void paintSkirt(QPainter& p, const BalloonSkin& skin) {
    // Starts 2 pixels above the mouth to overlap the envelope's lower edge, and reaches below the
    // rope tops at y = 462 to cover them.
    const float top = mouthY - 2, bottom = mouthY + 18;
    QPainterPath path;
    path.moveTo(centreX - mouthRadius - 0.5f, top);
    path.lineTo(centreX + mouthRadius + 0.5f, top);
    path.lineTo(centreX + mouthRadius - 5, bottom);
    path.quadTo(centreX, bottom + 5, centreX - mouthRadius + 5, bottom);
    path.closeSubpath();
    QLinearGradient shade(centreX - mouthRadius, 0, centreX + mouthRadius, 0);
    const Rgb c = skin.plateTrim;
    shade.setColorAt(0, toQColor(lighter(c, 0.25f)));
    shade.setColorAt(0.45f, toQColor(c));
    shade.setColorAt(1, toQColor(darker(c, 0.45f)));
    p.setPen(QPen(toQColor(darker(c, 0.55f)), 1.2));
    p.setBrush(shade);
    p.drawPath(path);
    // Load ring where the ropes meet the envelope.
    p.setPen(QPen(toQColor(darker(c, 0.5f)), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(centreX - mouthRadius + 4, bottom - 1),
               QPointF(centreX + mouthRadius - 4, bottom - 1));
}

// Basket measures in catalogue pixels. The two halves are distances to either side of centreX, so
// the basket narrows from 106 at the top to 90 at the bottom.
constexpr float rimTop = 504;
constexpr float rimHeight = 13;
constexpr float basketBottom = 590;
constexpr float basketTopHalf = 53;
constexpr float basketBottomHalf = 45;

// The rear pair is thinner, darker and closer together, which reads as depth. Both pairs end 3
// pixels below the rim's top edge, where the rim later covers them.
void paintRopes(QPainter& p, bool rear) {
    const float from = mouthY + 16;
    const QColor rope = rear ? QColor(0x6E, 0x52, 0x36) : QColor(0x8A, 0x68, 0x44);
    p.setPen(QPen(rope, rear ? 1.6 : 2.2, Qt::SolidLine, Qt::RoundCap));
    const float top = rear ? mouthRadius * 0.42f : mouthRadius - 7;
    const float bottom = rear ? basketTopHalf - 20 : basketTopHalf - 4;
    for (float side : {-1.0f, 1.0f})
        p.drawLine(QPointF(centreX + side * top, from),
                   QPointF(centreX + side * bottom, rimTop + 3));
}

void paintBurner(QPainter& p) {
    // Sits between the rope pairs: paint draws it over the rear ropes and under the front ones.
    const QRectF burner(centreX - 19, 470, 38, 17);
    QLinearGradient metal(burner.left(), 0, burner.right(), 0);
    metal.setColorAt(0, QColor(0xD8, 0xDC, 0xE0));
    metal.setColorAt(0.35, QColor(0xA9, 0xAF, 0xB6));
    metal.setColorAt(1, QColor(0x55, 0x5B, 0x63));
    p.setPen(QPen(QColor(0x3F, 0x44, 0x4A), 1.2));
    p.setBrush(metal);
    p.drawRoundedRect(burner, 4, 4);
    p.setPen(QPen(QColor(0x5A, 0x60, 0x68), 2.0, Qt::SolidLine, Qt::RoundCap));
    for (float side : {-1.0f, 1.0f})
        p.drawLine(QPointF(centreX + side * 17, 485), QPointF(centreX + side * 30, rimTop + 2));
    // Pilot light glow under the mouth.
    QRadialGradient glow(QPointF(centreX, 468), 14);
    glow.setColorAt(0, QColor(255, 214, 120, 200));
    glow.setColorAt(1, QColor(255, 160, 60, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(centreX, 468), 14, 8);
}

// Begins 3 pixels above the rim's lower edge, so that the rim painted afterwards hides the seam.
QPainterPath basketBody() {
    QPainterPath path;
    const float top = rimTop + rimHeight - 3;
    path.moveTo(centreX - basketTopHalf + 2, top);
    path.lineTo(centreX + basketTopHalf - 2, top);
    path.lineTo(centreX + basketBottomHalf, basketBottom - 9);
    path.quadTo(centreX + basketBottomHalf, basketBottom, centreX + basketBottomHalf - 9,
                basketBottom);
    path.lineTo(centreX - basketBottomHalf + 9, basketBottom);
    path.quadTo(centreX - basketBottomHalf, basketBottom, centreX - basketBottomHalf,
                basketBottom - 9);
    path.closeSubpath();
    return path;
}

void paintWicker(QPainter& p) {
    const QPainterPath body = basketBody();
    p.setPen(Qt::NoPen);
    // This dark fill shows through the 1.2 pixel gaps between strands as the shadow of the weave.
    p.setBrush(QColor(0x7A, 0x4E, 0x22));
    p.drawPath(body);
    p.save();
    p.setClipPath(body);
    // Rows of woven strands, each strand a small lozenge lit from above.
    const float rowHeight = 7.5f, strand = 12;
    int row = 0;
    for (float y = rimTop + rimHeight - 4; y < basketBottom; y += rowHeight, ++row) {
        // Odd rows move by half a strand, giving a brick-like weave. Starting one strand left of
        // the basket keeps its left edge filled in the shifted rows too.
        const float offset = (row & 1) ? strand / 2 : 0;
        for (float x = centreX - basketTopHalf - strand + offset;
             x < centreX + basketTopHalf + strand; x += strand) {
            const QRectF r(x + 0.6, y + 0.6, strand - 1.2, rowHeight - 1.2);
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, QColor(0xE2, 0xB2, 0x6C));
            g.setColorAt(0.5, QColor(0xC6, 0x8E, 0x47));
            g.setColorAt(1, QColor(0x93, 0x5F, 0x2C));
            p.setBrush(g);
            p.drawRoundedRect(r, 3, 3);
        }
    }
    // Upright stakes.
    for (float x = centreX - basketTopHalf + 8; x < centreX + basketTopHalf; x += 24) {
        p.setBrush(QColor(0x8C, 0x5A, 0x28, 110));
        p.drawRect(QRectF(x, rimTop, 2.2, basketBottom - rimTop));
    }
    // Round the basket: light from the left, shade at the right and the bottom.
    QLinearGradient across(centreX - basketTopHalf, 0, centreX + basketTopHalf, 0);
    across.setColorAt(0, QColor(255, 240, 210, 60));
    across.setColorAt(0.4, QColor(255, 240, 210, 0));
    across.setColorAt(1, QColor(40, 20, 5, 120));
    p.setBrush(across);
    p.drawPath(body);
    QLinearGradient down(0, rimTop, 0, basketBottom);
    down.setColorAt(0, QColor(40, 20, 5, 70));
    down.setColorAt(0.25, QColor(40, 20, 5, 0));
    down.setColorAt(0.8, QColor(40, 20, 5, 0));
    down.setColorAt(1, QColor(40, 20, 5, 90));
    p.setBrush(down);
    p.drawPath(body);
    p.restore();
    // The restore above brings back the dark brown brush, which would fill the outline and bury
    // the weave. Drawing without the clip lets the pen show at its full width.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x5A, 0x35, 0x14), 1.4));
    p.drawPath(body);
}

void paintRim(QPainter& p) {
    // Overhangs the basket by 3 pixels on each side.
    const QRectF rim(centreX - basketTopHalf - 3, rimTop, 2 * basketTopHalf + 6, rimHeight);
    QLinearGradient leather(rim.topLeft(), rim.bottomLeft());
    leather.setColorAt(0, QColor(0xA5, 0x67, 0x3A));
    leather.setColorAt(0.45, QColor(0x7C, 0x45, 0x20));
    leather.setColorAt(1, QColor(0x4E, 0x2A, 0x12));
    p.setPen(QPen(QColor(0x3C, 0x20, 0x0C), 1.2));
    p.setBrush(leather);
    p.drawRoundedRect(rim, 6, 6);
    p.setPen(QPen(QColor(0xE8, 0xC4, 0x90, 170), 1.0, Qt::DashLine));
    p.drawLine(QPointF(rim.left() + 6, rim.center().y() - 1.5),
               QPointF(rim.right() - 6, rim.center().y() - 1.5));
}

void paintGarland(QPainter& p, const BalloonSkin& skin) {
    // Small pennants along the front of the rim in the envelope's colours.
    std::vector<Rgb> colours;
    for (const Rgb& c : skin.colours)
        if (luminance(c) < 0.9f)
            colours.push_back(c);
    // Pale colours were dropped above, which may leave none. The fallback also keeps the modulo by
    // colours.size() below from dividing by zero.
    if (colours.empty())
        colours.push_back(skin.plateTrim);
    const int count = 7;
    const float left = centreX - basketTopHalf + 6, width = 2 * basketTopHalf - 12;
    const float top = rimTop + rimHeight - 1;
    p.setPen(QPen(QColor(0x5A, 0x35, 0x14), 1.0));
    p.drawLine(QPointF(left, top), QPointF(left + width, top));
    for (int k = 0; k < count; ++k) {
        // Centres each pennant in one seventh of the string: slots are about 13.4 wide and
        // pennants 11, leaving small gaps. With three colours they run 0, 1, 2, 0, 1, 2, 0.
        const float x = left + width * (float(k) + 0.5f) / float(count);
        QPainterPath flag;
        flag.moveTo(x - 5.5f, top);
        flag.lineTo(x + 5.5f, top);
        flag.lineTo(x, top + 10);
        flag.closeSubpath();
        const Rgb c = colours[std::size_t(k) % colours.size()];
        p.setPen(QPen(toQColor(darker(c, 0.4f)), 0.8));
        p.setBrush(toQColor(c));
        p.drawPath(flag);
    }
}

// Each bag's cord starts on the rim, so the rim has to be painted first.
void paintSandbags(QPainter& p) {
    // Ballast bags hung on the back of the basket, seen only from behind.
    for (float x : {centreX - 30.0f, centreX + 4.0f, centreX + 30.0f}) {
        const float top = rimTop + rimHeight - 2;
        p.setPen(QPen(QColor(0x5A, 0x40, 0x26), 1.2));
        p.drawLine(QPointF(x, top - 4), QPointF(x, top + 4));
        QPainterPath bag;
        bag.moveTo(x - 5, top + 4);
        bag.lineTo(x + 5, top + 4);
        bag.cubicTo(x + 12, top + 10, x + 12, top + 28, x + 6, top + 30);
        bag.lineTo(x - 6, top + 30);
        bag.cubicTo(x - 12, top + 28, x - 12, top + 10, x - 5, top + 4);
        QLinearGradient cloth(x - 11, 0, x + 11, 0);
        cloth.setColorAt(0, QColor(0xF0, 0xDF, 0xB8));
        cloth.setColorAt(0.4, QColor(0xD9, 0xC2, 0x92));
        cloth.setColorAt(1, QColor(0x9C, 0x82, 0x56));
        p.setPen(QPen(QColor(0x6A, 0x52, 0x30), 1.1));
        p.setBrush(cloth);
        p.drawPath(bag);
        p.setPen(QPen(QColor(0x8A, 0x6C, 0x44), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x - 5, top + 8), QPointF(x + 5, top + 8));
    }
}

} // namespace

namespace BalloonPainter {

// Both paint overloads take the picture size from here, so strips and whole images agree on the
// rounded height.
QSize scaledSize(double scale) {
    return QSize(int(std::lround(imageSize.width() * scale)),
                 int(std::lround(imageSize.height() * scale)));
}

QImage paint(const BalloonSkin& skin, bool back, double scale) {
    return paint(skin, back, scale, 0, scaledSize(scale).height());
}

QImage paint(const BalloonSkin& skin, bool back, double scale, int firstRow, int rowCount) {
    const QSize whole = scaledSize(scale);
    // Limits the strip to the picture. Of 600 rows, a request for 50 from row 580 yields 20, and
    // one starting at or past the end yields none.
    firstRow = std::clamp(firstRow, 0, whole.height());
    const QSize size(whole.width(), std::clamp(rowCount, 0, whole.height() - firstRow));
    // An empty strip, or a scale so small that a side rounds to zero, gives a null image, as does
    // a failed allocation below. Callers must be ready for that.
    if (size.isEmpty())
        return QImage();
    QImage big(size * supersample, QImage::Format_ARGB32_Premultiplied);
    if (big.isNull())
        return QImage();
    // New image memory is uninitialised, and both the painter and the envelope pass leave many
    // pixels untouched.
    big.fill(Qt::transparent);
    const int topRow = firstRow * supersample;
    {
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        // Called before scale, so the shift applies in canvas pixels after scaling. At scale 1
        // with firstRow 100, the rim at y = 504 lands on canvas row 1008 - 200 = 808.
        p.translate(0, -topRow);
        p.scale(supersample * scale, supersample * scale);
        paintRopes(p, true);
        paintBurner(p);
        paintRopes(p, false);
        paintWicker(p);
        paintRim(p);
        if (back)
            paintSandbags(p);
        else
            paintGarland(p, skin);
    }
    // Runs between the two painter blocks because it writes scan lines directly: the first painter
    // has been destroyed by then, and a new one adds the skirt on top.
    paintEnvelope(big, topRow, skin, back, float(scale));
    {
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(0, -topRow);
        p.scale(supersample * scale, supersample * scale);
        paintSkirt(p, skin);
    }
    return big.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace BalloonPainter
