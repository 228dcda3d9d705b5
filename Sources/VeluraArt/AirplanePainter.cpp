/*
 * Draws a side view of a propeller plane, nose to the right, in fixed coordinates shared by the
 * helpers. paintAirplane() opens one painter on a blank image, runs the helpers from back to front
 * and returns the reduced picture. Later parts hide the joints of earlier ones, so the order of
 * the calls is part of the drawing. Pen and brush carry over between helpers, and a helper sets
 * its own before it draws.
 */
#include "CraftPainter.h"

#include "Colour.h"
#include "CraftCanvas.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

using namespace CraftCanvas;

// Runs from the tail over the back to the nose at x 346 and returns along the belly. The last
// curve ends on the starting point, so the outline is closed without closeSubpath(); its control
// point at x 33 rounds the tail out to x 35.5.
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

// Goes before the body, which covers the fin's foot: near x 121 the body's top edge is at about y
// 80.5, and the fin reaches down to y 86.
void paintPlaneTail(QPainter& p) {
    QPainterPath fin;
    fin.moveTo(50, 96);
    fin.lineTo(56, 44);
    fin.quadTo(58, 36, 68, 36);
    fin.lineTo(80, 36);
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
    // The band is a plain rectangle wider than the fin; the clip cuts it to the slanted edges.
    p.setClipPath(fin);
    p.setPen(Qt::NoPen);
    p.setBrush(colour(0xE4573D));
    p.drawRect(QRectF(40, 48, 70, 9));
    p.restore();
}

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
    // The gradient spans the wing's own height, so both shapes get the full range of colour: y 116
    // to 164 for the near wing, 78 to 92 for the far one.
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
        QPainterPath stripe;
        stripe.moveTo(140, 150);
        stripe.lineTo(200, 146);
        stripe.lineTo(196, 170);
        stripe.lineTo(136, 170);
        // The stripe is left open, but filling closes it, and without a pen no missing edge shows.
        // The clip removes what hangs below the wing.
        p.drawPath(stripe);
        p.setPen(QPen(colour(0x8A5A12, 120), 1.0));
        p.drawLine(QPointF(180, 132), QPointF(262, 128));
        p.restore();
    }
}

void paintPlaneBody(QPainter& p) {
    const QPainterPath body = fuselagePath();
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
    // Reaches x 356, past the nose at 346, and leaves it to the clip to give the cowling the
    // body's curve.
    p.drawRect(QRectF(316, 60, 40, 90));
    p.setPen(QPen(colour(0x555B63), 1.2));
    p.drawLine(QPointF(316, 70), QPointF(316, 140));
    // Louvres on the cowling.
    for (int k = 0; k < 3; ++k)
        p.drawLine(QPointF(324 + k * 6, 92), QPointF(324 + k * 6, 118));
    // The clip has to go before the coaming is drawn, as its top edge stands above the body and
    // would be cut off. The brush returns to the body's gradient, so the area the open highlight
    // curve fills matches the paint below it.
    p.restore();
    // Highlight along the top of the body.
    p.setPen(QPen(colour(0xFFFFFF, 110), 2.4, Qt::SolidLine, Qt::RoundCap));
    QPainterPath shine;
    shine.moveTo(120, 84);
    shine.cubicTo(170, 76, 230, 72, 300, 76);
    p.drawPath(shine);
    // Leather coaming round the open cockpit the pilot sits in.
    QPainterPath coaming;
    coaming.moveTo(204, 73);
    coaming.cubicTo(214, 68, 236, 67, 248, 71);
    coaming.cubicTo(236, 74, 214, 75, 204, 73);
    p.setPen(QPen(colour(0x4A2A12), 3.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(coaming);
}

// Painted before the body, whose top edge hides the lower rim of the head: the head reaches y 71
// where the body begins at about 69.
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
    // Centred up and left of the head, which puts the light there. The farthest point of the rim
    // is about 15.8 away, so a radius of 16 just covers it.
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
    // A circle seen almost edge-on, from y 41 to 169; the blade tips at 46 and 164 stay inside it.
    p.drawEllipse(QPointF(362, 105), 7, 64);
    p.setPen(QPen(colour(0x4A3020), 1.0));
    QLinearGradient wood(356, 0, 368, 0);
    wood.setColorAt(0, colour(0x8B5A2B));
    wood.setColorAt(1, colour(0x5A3414));
    p.setBrush(wood);
    QPainterPath blades;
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
    // Drawn last to cover the blade roots.
    p.drawPath(spinner);
}

void paintGear(QPainter& p) {
    p.setPen(QPen(colour(0x555B63), 3.0, Qt::SolidLine, Qt::RoundCap));
    // The strut starts at y 136, inside the belly, and the body painted later hides that end.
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
    p.drawLine(QPointF(72, 104), QPointF(64, 122));
    p.setBrush(colour(0x2A2A2A));
    p.setPen(QPen(colour(0x111111), 1.0));
    p.drawEllipse(QPointF(63, 124), 5, 5);
}

void paintTowHook(QPainter& p) {
    // The banner's line is made fast to a ring right at the tail.
    p.setPen(QPen(colour(0x3E434A), 2.4, Qt::SolidLine, Qt::RoundCap));
    // Starts inside the tail, which ends at x 35.5, and meets the ring, whose right edge is at
    // 32.5.
    p.drawLine(QPointF(40, 98), QPointF(32, 98));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(28, 98), 4.5, 4.5);
}

} // namespace

namespace CraftPainter {

QImage paintAirplane() {
    QImage big = blank(airplaneSize);
    QPainter p;
    begin(p, big);
    paintTowHook(p);
    paintWing(p, false);
    paintPlaneTail(p);
    paintGear(p);
    paintCockpit(p);
    paintPlaneBody(p);
    paintWing(p, true);
    paintPropeller(p);
    // Painting has to be finished before the image is read.
    p.end();
    return reduced(big, airplaneSize);
}

} // namespace CraftPainter
