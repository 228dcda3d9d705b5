/*
 * Paints an airship, a plane and a banner from hard-coded shapes, each on a transparent canvas
 * twice its final size that is then scaled down. Coordinates are in final-size units because begin
 * scales the painter; paintHull visits the pixels itself and divides by the factor instead. Later
 * shapes cover earlier ones, so the call order in paintAirship, paintAirplane and paintRibbon
 * decides what lies in front. The helpers share one painter and its pen and brush, so each sets
 * its own before drawing.
 */
#include "CraftPainter.h"

#include "Colour.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <numbers>

namespace {

constexpr float pi = std::numbers::pi_v<float>;
// Canvas pixels per final pixel along each axis. blank, begin and paintHull must agree on it, or
// the hull would no longer meet the fins and the gondola.
constexpr int supersample = 2;

QImage blank(QSize size) {
    QImage image(size * supersample, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined content, so it must be cleared before shapes with soft edges are
    // blended onto it.
    image.fill(Qt::transparent);
    return image;
}

QImage reduced(const QImage& big, QSize size) {
    return big.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void begin(QPainter& p, QImage& image) {
    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on a painter coordinate of 100 lands on canvas pixel 200, and pen widths double as
    // well.
    p.scale(supersample, supersample);
}

QColor colour(std::uint32_t rgb, int alpha = 255) {
    // Building a QColor from a QRgb ignores its alpha byte, so opacity is set separately on the
    // next line.
    QColor c(QRgb(rgb & 0xFFFFFF));
    c.setAlpha(alpha);
    return c;
}

// ---- airship ----

constexpr float shipTail = 36;
// With the tail at 36 the hull is 702 units long, and its widest point lies at 36 + 0.6 * 702 =
// 457.2.
constexpr float shipNose = 738;
constexpr float shipAxis = 130;
constexpr float shipRadius = 112;
constexpr float shipWidest = 0.6f; // fraction of the length where the hull is widest

// Gives the hull's half-height at x from two curves, a rounded superellipse towards the nose and a
// power of a sine towards the tail. Both reach shipRadius at shipWidest, so the outline has no
// step there. At and beyond either end the result is 0, which paintHull uses to skip columns.
float hullRadius(float x) {
    const float t = (x - shipTail) / (shipNose - shipTail);
    if (t <= 0 || t >= 1)
        return 0;
    if (t >= shipWidest) {
        const float u = (t - shipWidest) / (1 - shipWidest);
        // The inner max keeps rounding from passing a negative base to the fractional power, which
        // would give NaN.
        return shipRadius * std::pow(std::max(0.0f, 1 - std::pow(u, 2.3f)), 1 / 2.3f);
    }
    const float u = t / shipWidest;
    return shipRadius * std::pow(std::sin(u * pi / 2), 0.72f);
}

// Estimates the slope from two samples half a unit apart. The outline turns almost vertical at
// both tips, so the result is limited to ±60 to keep the normals in paintHull usable.
float hullSlope(float x) {
    const float h = 0.25f;
    return std::clamp((hullRadius(x + h) - hullRadius(x - h)) / (2 * h), -60.0f, 60.0f);
}

// Shades the hull as a solid of revolution seen from the side, one canvas pixel at a time.
// hullRadius and hullSlope give the shape of a column, and the row gives the position around the
// hull, from which the normal, the markings and the light follow. It writes through scanLine and
// not through a painter, so paintAirship ends its painter first.
void paintHull(QImage& image) {
    const float k = float(supersample);
    // Points towards the light: left, up (y grows downwards) and out to the viewer. It is not of
    // unit length, hence the divisions by ll further down.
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
        // Goes one pixel past the outline on both sides to catch partly covered edge pixels. At
        // the widest point this means rows 35 to 485.
        for (int row = int((shipAxis - radius) * k) - 1; row <= int((shipAxis + radius) * k) + 1;
             ++row) {
            if (row < 0 || row >= image.height())
                continue;
            const float y = (float(row) + 0.5f) / k - shipAxis;
            // The vertical distance to the outline overstates the true distance where the hull
            // slopes, so it is divided by the slope's length factor.
            const float edge = (radius - std::fabs(y)) / slopeNorm;
            // Turns the distance into canvas pixels and centres the ramp on the outline: a
            // distance of 0 gives 0.5, and 0.25 units inside gives 0.25 * 2 + 0.5 = 1.
            const float coverage = clamp01(edge * k + 0.5f);
            if (coverage <= 0)
                continue;
            // Edge rows can lie slightly outside the radius, where asin and the square root below
            // would fail. The limit also keeps c above zero.
            const float s = std::clamp(y / radius, -0.9999f, 0.9999f);
            const float c = std::sqrt(1 - s * s);
            const float angle = std::asin(s); // −π/2 on top, π/2 underneath
            // The normal of the turned surface: the lengthwise slope tilts it towards the tips,
            // while s and c spread it from top to bottom and towards the viewer. Its length varies
            // with the slope, so nl is divided out.
            const float nx = -slope, ny = s, nz = c;
            const float nl = std::sqrt(nx * nx + ny * ny + nz * nz);
            const float ndl = (nx * lx + ny * ly + nz * lz) / (nl * ll);
            // Lets the light wrap past the edge of the lit side: a surface at right angles to the
            // light still gets 0.3 / 1.3, about 0.23, and darkness starts at -0.3.
            const float diffuse = clamp01((ndl + 0.3f) / 1.3f);

            Rgb base = ivory;
            // A red belt and a navy pinstripe along the lower flank, below the title's line.
            const float belt = std::fabs(angle - 0.78f);
            // Measured as an angle, so the belt narrows with the hull. At 0.78 radians it runs
            // about 0.7 of the radius below the axis, some 79 units at the widest point.
            base = mix(base, red, smoothstep(0.11f, 0.09f, belt));
            base = mix(base, navy, smoothstep(0.03f, 0.015f, std::fabs(angle - 0.95f)));
            // Nose cap and tail cone.
            base = mix(base, red, smoothstep(0.962f, 0.966f, t));
            // The product of a rising and a falling step leaves a thin band just behind the red
            // nose cap.
            base = mix(base, navy, smoothstep(0.953f, 0.956f, t) * smoothstep(0.962f, 0.958f, t));
            base = mix(base, red, smoothstep(0.05f, 0.046f, t));

            // Ranges from 0.42 in full shade to 1.08 in full light, so the brightest parts
            // slightly exceed the base colour.
            float brightness = 0.42f + 0.66f * diffuse;
            // Lengthwise gores and the rings of the frame, drawn as soft seams.
            const float gore = fract(angle / (pi / 9) + 0.5f);
            // Gores are 20 degrees wide, and the 0.5 offset puts the seams at ±10, ±30 degrees and
            // so on, with none along the axis. Multiplying by the radius turns the angle into a
            // length, and c foreshortens it, so seams keep an even width on screen instead of
            // thickening near the top and bottom.
            const float seamAcross = std::min(gore, 1 - gore) * (pi / 9) * radius * c;
            brightness *= 1 - 0.1f * smoothstep(1.0f, 0.2f, seamAcross);
            const float ring = fract((x - shipTail) / 58.0f);
            const float seamAlong = std::min(ring, 1 - ring) * 58.0f;
            // Rings repeat each 58 units but stay off the coloured nose and tail.
            if (t > 0.06f && t < 0.95f)
                brightness *= 1 - 0.08f * smoothstep(1.0f, 0.2f, seamAlong);
            // Makes each gore look slightly puffed, from 0.93 at its seams to 1 along its middle.
            brightness *= 0.93f + 0.07f * std::sqrt(std::sin(pi * gore));

            // The half vector between the unit light direction and the viewer at (0, 0, 1). The
            // highlight is strongest where the normal lines up with it; the power of 36 gives a
            // tight spot and the power of 5 a faint wide sheen.
            const float hx = lx / ll, hy = ly / ll, hz = lz / ll + 1;
            const float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
            const float nh = std::max((nx * hx + ny * hy + nz * hz) / (nl * hl), 0.0f);
            const float specular = 0.2f * std::pow(nh, 36.0f) + 0.05f * std::pow(nh, 5.0f);
            Rgb result = base * brightness + Rgb{1, 1, 1} * specular;
            // c falls to nearly 0 at the outline, so this pale blue appears along the rim and is
            // almost absent in the middle.
            result = result + hex(0x9CC4EA) * (0.1f * std::pow(1 - c, 3.0f));
            result = mix(result, darker(base, 0.6f), smoothstep(1.6f, 0.4f, edge) * 0.8f);
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
            // Replaces the canvas pixel instead of blending with it, which is how the hull hides
            // the fin roots drawn before it.
            line[column] = premultiplied(result, coverage);
        }
    }
}

// The root runs 3 units inside the outline from hullRadius, so the hull painted later covers the
// join.
QPainterPath finPath(float sign) {
    // A swept tail fin above (sign −1) or below (sign +1) the hull, its tip rounded.
    auto surface = [sign](float x) { return shipAxis + sign * (hullRadius(x) - 3); };
    // The tips lie 92 units from the axis, at y 38 and y 222, so they stay within the hull's
    // greatest radius of 112.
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
    // The stripe is a plain rectangle taller than the fin, and the clip trims it to the fin's
    // outline. The later restore lifts the clip for whatever is drawn next.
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
    // The front and back pairs lean towards each other. Their lower ends at y 258 reach below the
    // car's top at 250, so the car drawn next covers them.
    for (float x : {330.0f, 372.0f, 430.0f, 470.0f})
        p.drawLine(QPointF(x, 236), QPointF(x + (x < 400 ? 6 : -6), 258));
    // The hull's lowest point is 130 + 112 = 242, which leaves a gap of 8 units above the car for
    // the struts to bridge.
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
        // Windows are 17 wide at a pitch of 25, so 8 units separate them and the last one ends at
        // x 472.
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

// ---- airplane ----

QPainterPath fuselagePath() {
    QPainterPath path;
    path.moveTo(38, 94);
    path.cubicTo(90, 86, 150, 74, 210, 70);
    path.cubicTo(260, 66, 300, 70, 322, 78);
    path.cubicTo(340, 84, 346, 96, 346, 106);
    path.cubicTo(346, 118, 338, 128, 320, 134);
    path.cubicTo(280, 142, 210, 140, 160, 130);
    path.cubicTo(110, 120, 70, 108, 38, 104);
    path.quadTo(33, 99, 38, 94);
    return path;
}

void paintPlaneTail(QPainter& p) {
    QPainterPath fin;
    fin.moveTo(50, 96);
    fin.lineTo(56, 44);
    fin.quadTo(58, 36, 68, 36);
    fin.lineTo(80, 36);
    // The fin's lower corners reach into the fuselage, and the body painted later hides them.
    fin.quadTo(88, 37, 92, 46);
    fin.lineTo(122, 86);
    fin.closeSubpath();
    QLinearGradient g(50, 36, 110, 96);
    g.setColorAt(0, colour(0xF8D25C));
    g.setColorAt(1, colour(0xE0A62E));
    p.setPen(QPen(colour(0x8A5A12), 1.4));
    p.setBrush(g);
    p.drawPath(fin);
    p.save();
    p.setClipPath(fin);
    p.setPen(Qt::NoPen);
    p.setBrush(colour(0xE4573D));
    p.drawRect(QRectF(40, 48, 70, 9));
    p.restore();
}

// Selects between two separate outlines. The far wing gets darker colours and no markings, and
// paintAirplane draws the body between the two calls.
void paintWing(QPainter& p, bool near) {
    QPainterPath wing;
    if (near) {
        wing.moveTo(176, 118);
        wing.lineTo(272, 116);
        wing.cubicTo(276, 130, 258, 150, 238, 160);
        wing.lineTo(162, 164);
        wing.cubicTo(146, 164, 142, 152, 150, 146);
        wing.closeSubpath();
    } else {
        wing.moveTo(196, 92);
        wing.lineTo(262, 90);
        wing.lineTo(280, 78);
        wing.lineTo(234, 78);
        wing.closeSubpath();
    }
    const QRectF box = wing.boundingRect();
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, colour(near ? 0xFBDD70 : 0xD9A53A));
    g.setColorAt(1, colour(near ? 0xE2A42E : 0xB58224));
    p.setPen(QPen(colour(0x8A5A12), 1.4));
    p.setBrush(g);
    p.drawPath(wing);
    if (near) {
        p.save();
        p.setClipPath(wing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour(0xE4573D));
        // The stripe extends beyond the wing and is trimmed by the clip. It is left open because
        // filling a path closes it implicitly.
        QPainterPath stripe;
        stripe.moveTo(140, 150);
        stripe.lineTo(200, 146);
        stripe.lineTo(196, 170);
        stripe.lineTo(136, 170);
        p.drawPath(stripe);
        p.setPen(QPen(colour(0x8A5A12, 120), 1.0));
        p.drawLine(QPointF(180, 132), QPointF(262, 128));
        p.restore();
    }
}

void paintPlaneBody(QPainter& p) {
    const QPainterPath body = fuselagePath();
    // Both ends share the same x, so the colour changes with y alone and stays level along the
    // whole body.
    QLinearGradient g(0, 66, 0, 140);
    g.setColorAt(0, colour(0xF58A6E));
    g.setColorAt(0.35, colour(0xE4573D));
    g.setColorAt(1, colour(0xA8321F));
    p.setPen(QPen(colour(0x6E1F12), 1.6));
    p.setBrush(g);
    p.drawPath(body);
    p.save();
    p.setClipPath(body);
    // Cream cheat line along the side and a silver cowling.
    p.setPen(Qt::NoPen);
    p.setBrush(colour(0xFFF3D6));
    QPainterPath stripe;
    stripe.moveTo(40, 99);
    stripe.cubicTo(120, 100, 220, 104, 340, 100);
    stripe.lineTo(340, 110);
    stripe.cubicTo(220, 116, 120, 112, 40, 103);
    stripe.closeSubpath();
    p.drawPath(stripe);
    QLinearGradient cowl(0, 70, 0, 136);
    cowl.setColorAt(0, colour(0xEEF1F4));
    cowl.setColorAt(0.5, colour(0xB8BEC6));
    cowl.setColorAt(1, colour(0x6C737D));
    p.setBrush(cowl);
    // Reaches x 356 although the nose ends at 346; the clip gives the cowling its rounded front.
    p.drawRect(QRectF(316, 60, 40, 90));
    p.setPen(QPen(colour(0x555B63), 1.2));
    p.drawLine(QPointF(316, 70), QPointF(316, 140));
    // Louvres on the cowling.
    for (int k = 0; k < 3; ++k)
        p.drawLine(QPointF(324 + k * 6, 92), QPointF(324 + k * 6, 118));
    p.restore();
    // Highlight along the top of the body.
    p.setPen(QPen(colour(0xFFFFFF, 110), 2.4, Qt::SolidLine, Qt::RoundCap));
    QPainterPath shine;
    shine.moveTo(120, 84);
    shine.cubicTo(170, 76, 230, 72, 300, 76);
    // The restore brought back the body gradient as the brush, so the sliver between this open
    // curve and its chord is filled with the colours already there. Another brush would leave a
    // visible patch.
    p.drawPath(shine);
}

// Painted before the body, whose upper edge near y 70 hides the lower rim of the head and the foot
// of the windscreen. Within it the face goes over the head and the goggles over the face.
void paintCockpit(QPainter& p) {
    // Scarf streaming back, the pilot, then the windscreen in front of them.
    QPainterPath scarf;
    scarf.moveTo(214, 66);
    scarf.cubicTo(196, 62, 180, 70, 164, 64);
    scarf.cubicTo(172, 72, 190, 74, 212, 72);
    scarf.closeSubpath();
    p.setPen(QPen(colour(0x2F5F9E), 1.0));
    p.setBrush(colour(0x5B9BD5));
    p.drawPath(scarf);
    QRadialGradient head(QPointF(222, 56), 16);
    head.setColorAt(0, colour(0xA0683A));
    head.setColorAt(1, colour(0x6B4020));
    p.setPen(QPen(colour(0x4A2A12), 1.2));
    p.setBrush(head);
    p.drawEllipse(QPointF(224, 58), 13, 13);
    p.setBrush(colour(0xF6E2C8));
    p.drawEllipse(QPointF(232, 60), 7, 7);
    // Goggles.
    p.setPen(QPen(colour(0x333333), 1.4));
    p.setBrush(colour(0x9FD8F5));
    p.drawEllipse(QPointF(234, 54), 4.2, 3.6);
    QPainterPath screen;
    screen.moveTo(240, 70);
    screen.quadTo(246, 52, 258, 52);
    screen.lineTo(266, 70);
    screen.closeSubpath();
    QLinearGradient glass(240, 52, 266, 70);
    glass.setColorAt(0, colour(0xE8F7FF, 230));
    glass.setColorAt(1, colour(0x7DB8E0, 200));
    p.setPen(QPen(colour(0x50606E), 1.2));
    p.setBrush(glass);
    p.drawPath(screen);
}

void paintPropeller(QPainter& p) {
    // A faint spinning disc, two blades caught mid-turn, and the spinner.
    QLinearGradient disc(0, 40, 0, 170);
    disc.setColorAt(0, colour(0xB0B6BE, 70));
    disc.setColorAt(0.5, colour(0xD6DADF, 110));
    disc.setColorAt(1, colour(0xB0B6BE, 70));
    p.setPen(QPen(colour(0x8C939C, 90), 1.0));
    p.setBrush(disc);
    // Only 14 units wide but 128 high, because the disc is seen almost edge-on from the side.
    p.drawEllipse(QPointF(362, 105), 7, 64);
    p.setPen(QPen(colour(0x4A3020), 1.0));
    QLinearGradient wood(356, 0, 368, 0);
    wood.setColorAt(0, colour(0x8B5A2B));
    wood.setColorAt(1, colour(0x5A3414));
    p.setBrush(wood);
    QPainterPath blades;
    // One closed outline forms both blades, from y 46 to y 164, narrowing to 4 units at the hub.
    // The spinner drawn last covers that hub.
    blades.moveTo(360, 105);
    blades.cubicTo(352, 80, 356, 52, 362, 46);
    blades.cubicTo(370, 54, 368, 84, 364, 105);
    blades.cubicTo(372, 130, 368, 158, 362, 164);
    blades.cubicTo(354, 156, 356, 128, 360, 105);
    p.drawPath(blades);
    p.setPen(Qt::NoPen);
    p.setBrush(colour(0xF8D25C));
    p.drawEllipse(QPointF(362, 50), 3, 5);
    p.drawEllipse(QPointF(362, 160), 3, 5);
    QPainterPath spinner;
    spinner.moveTo(348, 90);
    spinner.cubicTo(364, 92, 376, 100, 378, 105);
    spinner.cubicTo(376, 110, 364, 118, 348, 120);
    spinner.closeSubpath();
    QLinearGradient shine(0, 90, 0, 120);
    shine.setColorAt(0, colour(0xFF9C84));
    shine.setColorAt(1, colour(0xB23A24));
    p.setPen(QPen(colour(0x6E1F12), 1.2));
    p.setBrush(shine);
    p.drawPath(spinner);
}

void paintGear(QPainter& p) {
    p.setPen(QPen(colour(0x555B63), 3.0, Qt::SolidLine, Qt::RoundCap));
    // The leg starts inside the fuselage and ends behind the tyre, so the body and the wheel hide
    // both ends.
    p.drawLine(QPointF(238, 136), QPointF(230, 170));
    const QPointF hub(228, 174);
    QRadialGradient tyre(hub, 13);
    tyre.setColorAt(0, colour(0x5A5A5A));
    tyre.setColorAt(1, colour(0x222222));
    p.setPen(QPen(colour(0x111111), 1.2));
    p.setBrush(tyre);
    p.drawEllipse(hub, 13, 13);
    p.setBrush(colour(0xE0E3E7));
    p.drawEllipse(hub, 5, 5);
    // A small tail wheel.
    p.setPen(QPen(colour(0x555B63), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(66, 106), QPointF(60, 118));
    p.setBrush(colour(0x2A2A2A));
    p.setPen(QPen(colour(0x111111), 1.0));
    p.drawEllipse(QPointF(59, 121), 5, 5);
}

void paintTowHook(QPainter& p) {
    // The banner's line is made fast to a ring right at the tail.
    p.setPen(QPen(colour(0x3E434A), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(40, 98), QPointF(32, 98));
    p.setBrush(Qt::NoBrush);
    // The ring needs NoBrush to stay hollow. Its height of 98 equals that of the banner's ring in
    // paintRibbon, so moving one alone would break the match.
    p.drawEllipse(QPointF(28, 98), 4.5, 4.5);
}

// ---- ribbon ----

constexpr float clothLeft = 10;
constexpr float clothRight = 590;
constexpr float clothTop = 22;
constexpr float clothBottom = 174;

float flutter(float x) {
    // Waves grow towards the free (left) end of the banner.
    const float free = 1 - (x - clothLeft) / (clothRight - clothLeft);
    // 92 units make half a wave, so a full one spans 184. The offset is 0 at the towed end, where
    // the cloth meets the pole, and the swing grows from 2 to 7 units at the free end.
    return (2.0f + 5.0f * free) * std::sin((clothRight - x) / 92.0f * 2 * pi * 0.5f);
}

QPainterPath clothPath() {
    QPainterPath path;
    path.moveTo(clothRight, clothTop + flutter(clothRight));
    // The cloth is 580 long, a multiple of 4, so the steps land exactly on both ends; another step
    // could cut a corner short.
    for (float x = clothRight; x >= clothLeft; x -= 4)
        path.lineTo(x, clothTop + flutter(x));
    // Swallowtail at the free end.
    const float middle = (clothTop + clothBottom) / 2 + flutter(clothLeft);
    path.lineTo(clothLeft + 34, middle);
    path.lineTo(clothLeft, clothBottom + flutter(clothLeft));
    for (float x = clothLeft; x <= clothRight; x += 4)
        path.lineTo(x, clothBottom + flutter(x));
    path.closeSubpath();
    return path;
}

} // namespace

namespace CraftPainter {

QImage paintAirship() {
    QImage big = blank(airshipSize);
    QPainter p;
    begin(p, big);
    // Fins and gondola come first because paintHull overwrites the pixels it covers.
    paintFin(p, finPath(-1));
    paintFin(p, finPath(1));
    paintGondola(p);
    p.end();
    paintHull(big);
    return reduced(big, airshipSize);
}

QImage paintAirplane() {
    QImage big = blank(airplaneSize);
    QPainter p;
    begin(p, big);
    paintTowHook(p);
    // Runs from back to front: the far wing, tail, gear and pilot go behind the body, the near
    // wing and propeller before it.
    paintWing(p, false);
    paintPlaneTail(p);
    paintGear(p);
    paintCockpit(p);
    paintPlaneBody(p);
    paintWing(p, true);
    paintPropeller(p);
    p.end();
    return reduced(big, airplaneSize);
}

QImage paintRibbon() {
    QImage big = blank(ribbonSize);
    QPainter p;
    begin(p, big);
    const QPainterPath cloth = clothPath();
    // Soft light and shade following the folds, faint enough to keep the middle readable.
    QLinearGradient folds(clothLeft, 0, clothRight, 0);
    for (int k = 0; k <= 64; ++k) {
        const float x = clothLeft + (clothRight - clothLeft) * float(k) / 64;
        // The cosine of flutter's phase follows the slope of its wave, so the shading moves with
        // the folds, between 0.90 and 1.00. A change to the 92 must be made in both places.
        const float slope = std::cos((clothRight - x) / 92.0f * 2 * pi * 0.5f);
        const Rgb c = hex(0xFFF8E8) * (0.95f + 0.05f * slope);
        folds.setColorAt(float(k) / 64, toQColor(c));
    }
    p.setPen(QPen(colour(0xB59A74), 1.4));
    p.setBrush(folds);
    p.drawPath(cloth);
    p.save();
    p.setClipPath(cloth);
    // Hems: a red band and a blue pinstripe near each edge, following the flutter.
    auto hem = [&](float offset, float width, QColor c) {
        QPainterPath band;
        band.moveTo(clothLeft - 20, offset + flutter(clothLeft));
        // Runs past both ends of the cloth so that the clip, not the band's own end, shapes the
        // swallowtail.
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
    hem(clothBottom - 12, 7, colour(0xD9493E));
    // Offsets mark a band's upper edge, so the lower hems subtract their own width as well: 17.2
    // is 15 + 2.2, and 12 is 5 + 7, mirroring the upper pair.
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
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring, 3.5, 3.5);
    p.end();
    return reduced(big, ribbonSize);
}

} // namespace CraftPainter
