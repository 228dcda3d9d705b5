/*
 * Paints placeholder pictures with QPainter and fills a flight world with a repeatable crowd. The
 * image functions each return one transparent picture, and `writeArt` saves them under fixed names
 * as PNG files. `stressSky` works on two containers at once: the task goes into `items` under its
 * own id, and the world gets a body that refers to that id. Colours, sizes, places and titles
 * follow from the index rather than from a random source, so two runs with the same `now` build
 * the same sky.
 */
#pragma once

#include "Models/BalloonSlot.h"
#include "Models/TaskItem.h"
#include "World/FlightKind.h"
#include "World/FlightWorld.h"

#include <QColor>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cmath>

// Stand-in artwork and skies for the scene's tests and benchmark, so they do not depend on the
// generated catalogue.
namespace SceneFixtures {

// The folder must already exist, since QImage::save makes no directories; a false result is the
// only sign that nothing was written.
inline bool savePng(const QImage& image, const QString& folder, const QString& name) {
    return image.save(QDir(folder).filePath(name + QStringLiteral(".png")), "PNG");
}

// A balloon: an envelope of the skin's hue over a basket, on a transparent background.
inline QImage balloonImage(int skin, bool back, QSize pixels = QSize(220, 300)) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so without this fill the area around the balloon would
    // show garbage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shapes below are laid out on a 220 × 300 canvas and scaled to the asked size: 440 × 600
    // gives a factor of 2 on both axes, pen widths included.
    painter.scale(pixels.width() / 220.0, pixels.height() / 300.0);
    // Each skin moves the hue by 0.137 and wraps at 1, so skin 8 gives 1.096 and lands on 0.096.
    // The back keeps the hue and is only darker.
    QColor envelope = QColor::fromHsvF(std::fmod(skin * 0.137, 1.0), 0.55, back ? 0.75 : 0.95);
    QPainterPath shape;
    // The outline starts at the bottom tip, runs up the left side and down the right, and ends
    // where it began, so it needs no closing line.
    shape.moveTo(110, 232);
    shape.cubicTo(40, 190, 6, 140, 6, 96);
    shape.cubicTo(6, 40, 52, 4, 110, 4);
    shape.cubicTo(168, 4, 214, 40, 214, 96);
    shape.cubicTo(214, 140, 180, 190, 110, 232);
    painter.setPen(QPen(envelope.darker(140), 3));
    painter.setBrush(envelope);
    painter.drawPath(shape);
    painter.setPen(QPen(QColor(90, 60, 30), 2));
    painter.drawLine(QPointF(92, 228), QPointF(96, 262));
    painter.drawLine(QPointF(128, 228), QPointF(124, 262));
    painter.setBrush(QColor(150, 100, 50));
    painter.drawRoundedRect(QRectF(92, 262, 36, 30), 4, 4);
    return image;
}

inline QImage airshipImage(QSize pixels = QSize(380, 155)) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixels.width() / 380.0, pixels.height() / 155.0);
    painter.setPen(QPen(QColor(70, 80, 100), 3));
    painter.setBrush(QColor(190, 200, 215));
    // The fins come before the hull, whose ellipse then covers their inner ends at x = 40 and
    // leaves the tips at x = 4 showing.
    painter.drawPolygon(QPolygonF(
        {QPointF(40, 60), QPointF(4, 20), QPointF(20, 60), QPointF(4, 100), QPointF(40, 70)}));
    painter.drawEllipse(QRectF(20, 10, 350, 100));
    painter.setBrush(QColor(120, 90, 60));
    painter.drawRoundedRect(QRectF(160, 110, 90, 35), 6, 6);
    return image;
}

inline QImage airplaneImage() {
    QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(120, 30, 30), 4));
    painter.setBrush(QColor(220, 70, 60));
    painter.drawEllipse(QRectF(20, 70, 360, 60)); // fuselage, nose at the right
    painter.drawRect(QRectF(170, 20, 50, 160));   // wing
    painter.drawRect(QRectF(20, 50, 30, 50));     // tail
    return image;
}

inline QImage ribbonImage() {
    QImage image(620, 196, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The top edge runs left to right and the bottom edge comes back right to left. The bottom's
    // points lie 136 below the matching top ones, so the ribbon keeps one height along its wave.
    QPainterPath path;
    path.moveTo(10, 30);
    path.cubicTo(200, 0, 400, 60, 610, 30);
    path.lineTo(610, 166);
    path.cubicTo(400, 196, 200, 136, 10, 166);
    path.closeSubpath();
    painter.setPen(QPen(QColor(180, 150, 90), 4));
    painter.setBrush(QColor(255, 245, 220));
    painter.drawPath(path);
    return image;
}

// The whole catalogue in `folder`; backs only when `withBacks`.
inline void writeArt(const QString& folder, bool withBacks = true) {
    for (int skin = 0; skin < 24; ++skin) {
        // File names count from one with two digits: skin 0 is saved as balloon-01 and skin 23 as
        // balloon-24.
        const QString name = QStringLiteral("balloon-%1").arg(skin + 1, 2, 10, QLatin1Char('0'));
        savePng(balloonImage(skin, false, QSize(440, 600)), folder, name);
        if (withBacks)
            savePng(balloonImage(skin, true, QSize(440, 600)), folder,
                    name + QStringLiteral("-back"));
    }
    savePng(airshipImage(QSize(760, 310)), folder, QStringLiteral("airship"));
    savePng(airplaneImage(), folder, QStringLiteral("airplane"));
    savePng(ribbonImage(), folder, QStringLiteral("ribbon"));
}

// Puts n in decimal into the last twelve digits, so id(1007) ends in 000000001007 and is easy to
// spot in a failure message. n must not be negative, as a minus sign would make the text an
// invalid UUID.
inline QUuid id(int n) {
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// The list is built on the first call and shared by reference afterwards.
inline const QStringList& chineseTitles() {
    static const QStringList titles = {
        QStringLiteral("买牛奶"),
        QStringLiteral("给妈妈打电话"),
        QStringLiteral("交季度报告"),
        QStringLiteral("预约牙医复诊时间"),
        QStringLiteral("整理书架和旧杂志"),
        QStringLiteral("缴电费"),
        QStringLiteral("准备周五的读书会分享稿件"),
        QStringLiteral("取快递"),
        QStringLiteral("给植物浇水"),
        QStringLiteral("Review pull request"),
    };
    return titles;
}

// The busy sky: 59 balloons carrying titled to-dos (every third with a deadline), one long-term
// airship and a plane with its banner, over one 1920 × 1080 screen.
inline void stressSky(FlightWorld& world, QHash<QUuid, TaskItem>& items, Date now) {
    const Rect screen(0, 0, 1920, 1080);
    world.setScreens({screen});
    // Bodies use ids 0 to 58, 500 and 600, and items use 1000 to 1058 and 2000, so no id serves
    // twice.
    for (int n = 0; n < 59; ++n) {
        TaskItem item;
        item.id = id(1000 + n);
        item.title = chineseTitles()[n % chineseTitles().size()];
        if (n % 3 == 0)
            item.dueAt = now + 3600.0 * (n + 1);
        items.insert(item.id, item);
        // Scales spread over 0.3 up to just under 1.1; n = 1 gives 0.3 + 0.8 × 0.618 = 0.7944.
        const double scale = 0.3 + 0.8 * std::fmod(n * 0.618, 1.0);
        // Keeps x within 60…1860 and y within 120…980, inside the screen. For n = 6, 1986 wraps to
        // 186 and 1182 to 322, which gives (246, 442).
        const Point at{60 + std::fmod(n * 331.0, 1800.0), 120 + std::fmod(n * 197.0, 860.0)};
        world.upsert(id(n), FlightKind::balloon, n % BalloonSlot::skinCount, item.id, scale, at);
    }
    TaskItem longTerm;
    longTerm.id = id(2000);
    longTerm.kind = ItemKind::longTerm;
    longTerm.title = QStringLiteral("学会弹吉他");
    items.insert(longTerm.id, longTerm);
    world.upsert(id(500), FlightKind::airship, 0, longTerm.id, 0.78, Point{900, 500});
    // The plane gets its banner text directly, so `items` has no entry for it.
    world.startPlane(id(600), QStringLiteral("喝水休息一下，活动肩颈"), screen);
}

} // namespace SceneFixtures
