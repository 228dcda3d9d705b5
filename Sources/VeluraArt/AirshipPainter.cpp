/*
 * Paints the airship picture by two methods on one oversized canvas. The fins and gondola are
 * vector shapes drawn through a QPainter, while the hull is computed pixel by pixel as a solid of
 * revolution about a horizontal axis, with its own lighting. One radius profile ties these
 * together: it gives the hull's outline and surface normals, and it also places the fin roots. The
 * hull replaces whatever pixels it covers, so it goes on after the painter has finished, and the
 * canvas is then reduced to the final size.
 */
#include "CraftPainter.h"

#include "Colour.h"
#include "CraftCanvas.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace {

using namespace CraftCanvas;

constexpr float pi = std::numbers::pi_v<float>;

constexpr float shipTail = 36;
constexpr float shipNose = 738;
constexpr float shipAxis = 130;
constexpr float shipRadius = 112;
constexpr float shipWidest = 0.6f; // fraction of the length where the hull is widest

// The tail side follows a sine raised to a power and the nose side a superellipse. Both give the
// full 112 at x = 457.2, where t is 0.6, so the outline has no step there. On the tail side, x =
// 387 gives t = 0.5, u = 0.833 and a radius of about 109. At or beyond either tip the result is 0,
// which paintHull takes as nothing to draw.
float hullRadius(float x) {
    const float t = (x - shipTail) / (shipNose - shipTail);
    if (t <= 0 || t >= 1)
        return 0;
    if (t >= shipWidest) {
        const float u = (t - shipWidest) / (1 - shipWidest);
        return shipRadius * std::pow(std::max(0.0f, 1 - std::pow(u, 2.3f)), 1 / 2.3f);
    }
    const float u = t / shipWidest;
    return shipRadius * std::pow(std::sin(u * pi / 2), 0.72f);
}

// A central difference over half a pixel. The profile turns vertical at both tips, so the clamp
// keeps the normals and edge distances built from it finite.
float hullSlope(float x) {
    const float h = 0.25f;
    return std::clamp((hullRadius(x + h) - hullRadius(x - h)) / (2 * h), -60.0f, 60.0f);
}

// Canvas positions are divided by the supersampling factor, so shape sizes and seam widths stay in
// final pixels. The y axis points down, so the negative lx and ly put the light at the upper left,
// in front of the hull.
void paintHull(QImage& image) {
    const float k = float(supersample);
    const float lx = -0.5f, ly = -0.62f, lz = 0.78f;
    const float ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    const Rgb ivory = hex(0xF2EDE1), red = hex(0xC8453A), navy = hex(0x2E4A7A);
    for (int column = 0; column < image.width(); ++column) {
        const float x = (float(column) + 0.5f) / k;
        const float radius = hullRadius(x);
        if (radius <= 0)
            continue;
        const float slope = hullSlope(x);
        const float slopeNorm = std::sqrt(1 + slope * slope);
        const float t = (x - shipTail) / (shipNose - shipTail);
        for (int row = int((shipAxis - radius) * k) - 1; row <= int((shipAxis + radius) * k) + 1;
             ++row) {
            if (row < 0 || row >= image.height())
                continue;
            const float y = (float(row) + 0.5f) / k - shipAxis;
            // The vertical gap to the outline overstates the distance where the outline is steep.
            // Dividing by the slope's length gives roughly the perpendicular distance.
            const float edge = (radius - std::fabs(y)) / slopeNorm;
            // A pixel centre lying exactly on the outline gets half coverage, and the fade is one
            // canvas pixel wide.
            const float coverage = clamp01(edge * k + 0.5f);
            if (coverage <= 0)
                continue;
            // Fringe pixels can lie just outside the radius, where y / radius passes 1 and the
            // square root and arcsine below would give NaN.
            const float s = std::clamp(y / radius, -0.9999f, 0.9999f);
            const float c = std::sqrt(1 - s * s);
            const float angle = std::asin(s); // −π/2 on top, π/2 underneath
            // The normal of a surface of revolution: it leans against the slope along the axis and
            // follows the circular cross-section in y and z.
            const float nx = -slope, ny = s, nz = c;
            const float nl = std::sqrt(nx * nx + ny * ny + nz * nz);
            const float ndl = (nx * lx + ny * ly + nz * lz) / (nl * ll);
            // Light wraps past the terminator: a surface edge-on to the light still gets 0.3 /
            // 1.3, about 0.23, and zero is reached only at ndl = -0.3.
            const float diffuse = clamp01((ndl + 0.3f) / 1.3f);

            Rgb base = ivory;
            // A red belt and a navy pinstripe along the lower flank, below the title's line.
            const float belt = std::fabs(angle - 0.78f);
            // Stripes are placed by angle, not by height, so they curve with the hull and narrow
            // towards its ends.
            base = mix(base, red, smoothstep(0.11f, 0.09f, belt));
            base = mix(base, navy, smoothstep(0.03f, 0.015f, std::fabs(angle - 0.95f)));
            // Nose cap and tail cone.
            base = mix(base, red, smoothstep(0.962f, 0.966f, t));
            base = mix(base, navy, smoothstep(0.953f, 0.956f, t) * smoothstep(0.962f, 0.958f, t));
            base = mix(base, red, smoothstep(0.05f, 0.046f, t));

            float brightness = 0.42f + 0.66f * diffuse;
            // Lengthwise gores and the rings of the frame, drawn as soft seams.
            const float gore = fract(angle / (pi / 9) + 0.5f);
            // Turns the angle to the nearest seam into pixels on screen. The gores are 20° wide
            // with one centred on the axis, so seams fall at ±10°, ±30° and so on, and the factor
            // c squeezes them together near the outline.
            const float seamAcross = std::min(gore, 1 - gore) * (pi / 9) * radius * c;
            brightness *= 1 - 0.1f * smoothstep(1.0f, 0.2f, seamAcross);
            const float ring = fract((x - shipTail) / 58.0f);
            const float seamAlong = std::min(ring, 1 - ring) * 58.0f;
            // Keeps the rings off the nose cap and tail cone. The first is at x = 94 and the last
            // at x = 674.
            if (t > 0.06f && t < 0.95f)
                brightness *= 1 - 0.08f * smoothstep(1.0f, 0.2f, seamAlong);
            brightness *= 0.93f + 0.07f * std::sqrt(std::sin(pi * gore));

            const float hx = lx / ll, hy = ly / ll, hz = lz / ll + 1;
            const float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
            const float nh = std::max((nx * hx + ny * hy + nz * hz) / (nl * hl), 0.0f);
            const float specular = 0.2f * std::pow(nh, 36.0f) + 0.05f * std::pow(nh, 5.0f);
            Rgb result = base * brightness + Rgb{1, 1, 1} * specular;
            result = result + hex(0x9CC4EA) * (0.1f * std::pow(1 - c, 3.0f));
            result = mix(result, darker(base, 0.6f), smoothstep(1.6f, 0.4f, edge) * 0.8f);
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
            // Stored rather than blended, so the hull hides the fin roots beneath it.
            line[column] = premultiplied(result, coverage);
        }
    }
}

// The root points sit up to 3 pixels inside the hull outline, and the closing line is a chord
// under its bulge, so no gap opens once the hull is painted over them.
QPainterPath finPath(float sign) {
    // A swept tail fin above (sign −1) or below (sign +1) the hull, its tip rounded.
    auto surface = [sign](float x) { return shipAxis + sign * (hullRadius(x) - 3); };
    const float tip = shipAxis + sign * 92;
    QPainterPath path;
    path.moveTo(222, surface(222));
    path.cubicTo(180, surface(180) + sign * 10, 132, tip - sign * 14, 112, tip);
    path.lineTo(80, tip);
    path.quadTo(64, tip, 60, tip - sign * 12);
    path.lineTo(46, surface(46) + sign * 2);
    path.closeSubpath();
    return path;
}

void paintFin(QPainter& p, const QPainterPath& path) {
    const QRectF box = path.boundingRect();
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, colour(0xD24C40));
    g.setColorAt(1, colour(0x8E2C24));
    p.setPen(QPen(colour(0x6A1E18), 1.4));
    p.setBrush(g);
    p.drawPath(path);
    // Ivory stripe and the rudder's hinge line.
    p.save();
    // The clip trims the stripe and hinge to the fin. The restore below must drop it, or the
    // second fin would be cut to the first one's outline.
    p.setClipPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(colour(0xF2EDE1, 235));
    p.drawRect(QRectF(box.left() + 18, box.top() - 2, 10, box.height() + 4));
    p.setPen(QPen(colour(0x5A1A14, 160), 1.2));
    p.drawLine(QPointF(box.left() + 14, box.top()), QPointF(box.left() + 14, box.bottom()));
    p.restore();
}

void paintGondola(QPainter& p) {
    // Struts from the hull down to the car.
    p.setPen(QPen(colour(0x5C5F66), 2.2, Qt::SolidLine, Qt::RoundCap));
    for (float x : {330.0f, 372.0f, 430.0f, 470.0f})
        p.drawLine(QPointF(x, 236), QPointF(x + (x < 400 ? 6 : -6), 258));
    const QRectF car(300, 250, 196, 44);
    QLinearGradient body(car.topLeft(), car.bottomLeft());
    body.setColorAt(0, colour(0xF4EFE4));
    body.setColorAt(0.55, colour(0xD9D2C3));
    body.setColorAt(1, colour(0x9E9788));
    QPainterPath shape;
    shape.moveTo(car.left() + 18, car.top());
    shape.lineTo(car.right() - 30, car.top());
    shape.cubicTo(car.right() - 6, car.top(), car.right() + 6, car.center().y(), car.right() - 10,
                  car.bottom());
    shape.lineTo(car.left() + 24, car.bottom());
    shape.cubicTo(car.left() + 4, car.bottom(), car.left(), car.top() + 8, car.left() + 18,
                  car.top());
    p.setPen(QPen(colour(0x5E584C), 1.4));
    p.setBrush(body);
    p.drawPath(shape);
    // Red keel line and windows.
    p.save();
    p.setClipPath(shape);
    p.setPen(Qt::NoPen);
    p.setBrush(colour(0xC8453A));
    p.drawRect(QRectF(car.left(), car.bottom() - 10, car.width(), 10));
    p.restore();
    for (int k = 0; k < 6; ++k) {
        const QRectF window(car.left() + 30 + k * 25, car.top() + 9, 17, 15);
        QLinearGradient glass(window.topLeft(), window.bottomRight());
        glass.setColorAt(0, colour(0xD7F0FF));
        glass.setColorAt(0.5, colour(0x7EB7DE));
        glass.setColorAt(1, colour(0x3F6F99));
        p.setPen(QPen(colour(0x4A4F57), 1.0));
        p.setBrush(glass);
        p.drawRoundedRect(window, 4, 4);
        p.setPen(QPen(colour(0xFFFFFF, 190), 1.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(window.topLeft() + QPointF(4, 10), window.topLeft() + QPointF(9, 4));
    }
    // Engine pod and its spinning propeller at the back of the car.
    const QRectF pod(272, 258, 40, 20);
    QLinearGradient metal(pod.topLeft(), pod.bottomLeft());
    metal.setColorAt(0, colour(0xC9CED6));
    metal.setColorAt(1, colour(0x6A717B));
    p.setPen(QPen(colour(0x474C54), 1.2));
    p.setBrush(metal);
    p.drawRoundedRect(pod, 10, 10);
    QRadialGradient blur(QPointF(270, 268), 24);
    blur.setColorAt(0, colour(0x8A9099, 150));
    blur.setColorAt(1, colour(0x8A9099, 40));
    p.setPen(QPen(colour(0x6A717B, 120), 1.0));
    p.setBrush(blur);
    p.drawEllipse(QPointF(268, 268), 5, 22);
}

} // namespace

namespace CraftPainter {

QImage paintAirship() {
    QImage big = blank(airshipSize);
    QPainter p;
    begin(p, big);
    paintFin(p, finPath(-1));
    paintFin(p, finPath(1));
    paintGondola(p);
    // The painter has to let go of the image before paintHull writes to its scan lines directly.
    p.end();
    paintHull(big);
    return reduced(big, airshipSize);
}

} // namespace CraftPainter
