/*
 * Checks that a tall sprite painted by SceneNode at an angle fills its whole turned rectangle and
 * leaves nothing outside it. The node is prepared, painted on a transparent canvas, and the pixels
 * are then compared with two polygons, one a little smaller and one a little larger than the
 * expected shape.
 */
#include "FlightScene/SceneNode.h"

#include <QPainter>
#include <QPolygonF>
#include <QTest>
#include <QTransform>

#include <cmath>

// A sprite's drawing as the scene prepares and paints it.
class SceneNodeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aTallTurnedSpriteComesOutWhole_data() {
        QTest::addColumn<double>("rotation");
        QTest::newRow("a slight sway") << 0.05;
        QTest::newRow("a steep tilt") << -0.4;
        QTest::newRow("on its side") << 1.5;
    }
    void aTallTurnedSpriteComesOutWhole() {
        QFETCH(double, rotation);
        // Taller than Qt draws in one go on the calling thread.
        QImage texture(120, 300, QImage::Format_ARGB32_Premultiplied);
        texture.fill(QColor(200, 60, 40));
        SceneNode node;
        node.texture = texture;
        node.size = Size{120, 300};
        node.position = Point{300, 300};
        node.zRotation = rotation;
        DirtyAreas dirty;
        node.prepare(QTransform(), 0, 1, 600, 1, dirty);
        QImage canvas(600, 600, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so without this the check for stray paint would
        // mean nothing.
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        node.paint(painter);
        painter.end();

        // The rectangle turned counter-clockwise about its centre (y runs down on the canvas).
        QTransform turn;
        turn.translate(300, 300);
        // Qt turns clockwise for positive angles when y runs down, hence the minus sign.
        turn.rotateRadians(-rotation);
        // A positive inset shrinks the rectangle on each side and a negative one grows it. Pixels
        // between turned(3) and turned(-3) are not judged, which leaves room for soft edges.
        const auto turned = [&](double inset) {
            return turn.map(
                QPolygonF(QRectF(-60 + inset, -150 + inset, 120 - 2 * inset, 300 - 2 * inset)));
        };
        const QPolygonF inside = turned(3);
        const QPolygonF outside = turned(-3);
        int checked = 0;
        for (int y = 0; y < canvas.height(); y += 2) {
            for (int x = 0; x < canvas.width(); x += 2) {
                const QPointF centre(x + 0.5, y + 0.5);
                const int alpha = qAlpha(canvas.pixel(x, y));
                if (inside.containsPoint(centre, Qt::OddEvenFill)) {
                    QVERIFY2(alpha == 255,
                             qPrintable(QStringLiteral("hole at %1, %2").arg(x).arg(y)));
                    ++checked;
                } else if (!outside.containsPoint(centre, Qt::OddEvenFill)) {
                    QVERIFY2(alpha == 0,
                             qPrintable(QStringLiteral("stray at %1, %2").arg(x).arg(y)));
                }
            }
        }
        // The inner polygon covers 114 x 294 = 33516 pixels. Sampling every second row and column
        // visits about 8379 of them, so a lower bound of 7000 proves that the loop really tested
        // the sprite.
        QVERIFY(checked > 7000);
    }
};

QTEST_MAIN(SceneNodeTest)
#include "tst_scenenode.moc"
