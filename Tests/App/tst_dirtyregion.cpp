/*
 * Checks the areas that are marked for repainting, first on single images and then on a running
 * scene. An image's outline becomes a list of rectangles, these are united into one region, and
 * the region is compared with the image's visible pixels. The last test runs a FlightScene for 90
 * frames on a canvas that repaints only what the scene reports, and expects the same pixels as one
 * complete painting. Time steps and random seeds are fixed, so the runs are repeatable.
 */
#include "Fixtures.h"
#include "FlightScene/DirtyRegion.h"
#include "FlightScene/FlightArt.h"
#include "FlightScene/FlightScene.h"
#include "World/FlightWorld.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>

namespace {

// A fixed moment, so that due times do not depend on when the test runs.
const Date now = Date{800000000.0};

// A disc with a thin stalk under it, on a transparent square: most of its box shows nothing.
QImage discWithStalk(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 60, 40, 180));
    // With a side of 160 the disc is 112 high, and the stalk below it is 16 wide and 48 high. The
    // space on both sides of the stalk is what an outline can save over the full box.
    painter.drawEllipse(QRectF(0, 0, side, side * 0.7));
    painter.fillRect(QRectF(side * 0.45, side * 0.7, side * 0.1, side * 0.3), QColor(90, 60, 30));
    return image;
}

// Counts the visible pixels of an image, placed with its top left corner at the given point, that
// the region misses. Even the faintest edge pixel counts, since its value is not 0.
int pixelsOutside(const QImage& image, QPoint at, const QRegion& region) {
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != 0 && !region.contains(at + QPoint(x, y)))
                ++outside;
        }
    }
    return outside;
}

} // namespace

// The areas a frame repaints: small, and never missing a pixel that changed.
class DirtyRegionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theUnionIsExactlyTheRectanglesArea_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("spread");
        QTest::addColumn<int>("unit");
        QTest::newRow("a few apart") << 5 << 2000 << 1;
        QTest::newRow("many overlapping") << 300 << 400 << 1;
        // On a coarse grid many edges coincide and rectangles only touch.
        QTest::newRow("many on a grid") << 200 << 400 << 40;
    }
    void theUnionIsExactlyTheRectanglesArea() {
        QFETCH(int, count);
        QFETCH(int, spread);
        QFETCH(int, unit);
        QRandomGenerator random(7);
        // Integer division rounds down to a multiple of the unit: 57 becomes 40 on a grid of 40
        // and stays 57 on a grid of 1.
        const auto snapped = [&](int bound) { return int(random.bounded(bound)) / unit * unit; };
        DirtyAreas areas;
        QRegion expected;
        for (int index = 0; index < count; ++index) {
            // Some are empty: they count for nothing.
            const QRect rect(snapped(spread) - 50, snapped(spread) - 50, snapped(120),
                             snapped(120));
            areas.push_back(rect);
            expected += rect;
        }
        const QRegion united = DirtyRegion::united(areas);
        // The exclusive or is empty only if both regions cover the same area, however each is
        // divided into rectangles.
        QVERIFY((united ^ expected).isEmpty());
        // Built in the region's own order, it is as simple as Qt would make it.
        QVERIFY(united.rectCount() <= expected.rectCount());
    }

    void anOutlineCoversEveryVisiblePixelAndLittleElse_data() {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("standing") << QPoint(100, 80) << QPoint(100, 80);
        QTest::newRow("a pixel to the side") << QPoint(100, 80) << QPoint(101, 80);
        QTest::newRow("a few pixels down and back") << QPoint(100, 80) << QPoint(97, 84);
        // The region is not cut off at the view's edge: pixels at negative coordinates must be
        // covered as well.
        QTest::newRow("partly off the view") << QPoint(-60, -30) << QPoint(-59, -31);
    }
    void anOutlineCoversEveryVisiblePixelAndLittleElse() {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        const QImage image = discWithStalk(160);
        const auto shape = DirtyRegion::outline(image);
        DirtyAreas dirty;
        DirtyRegion::addMove(dirty, *shape, from, *shape, to, 1);
        const QRegion region = DirtyRegion::united(dirty);
        QCOMPARE(pixelsOutside(image, from, region), 0);
        QCOMPARE(pixelsOutside(image, to, region), 0);
        // Clearly less than the two boxes, in a handful of rectangles.
        const QRect box =
            (QRegion(QRect(from, image.size())) + QRect(to, image.size())).boundingRect();
        // The rectangles of a QRegion do not overlap, so their areas add up to the region's area.
        qint64 area = 0;
        for (const QRect& rect : region)
            area += qint64(rect.width()) * rect.height();
        // For the standing image the box is 160 by 160, or 25600 pixels, so the region must stay
        // below 20480.
        QVERIFY2(area < qint64(box.width()) * box.height() * 4 / 5,
                 qPrintable(QString::number(area)));
        QVERIFY(region.rectCount() <= 8);
    }

    void aJumpOutlinesBothPlacesAndNothingBetween() {
        const QImage image = discWithStalk(100);
        const auto shape = DirtyRegion::outline(image);
        DirtyAreas dirty;
        DirtyRegion::addMove(dirty, *shape, QPoint(0, 0), *shape, QPoint(400, 0), 1);
        const QRegion region = DirtyRegion::united(dirty);
        QCOMPARE(pixelsOutside(image, QPoint(0, 0), region), 0);
        QCOMPARE(pixelsOutside(image, QPoint(400, 0), region), 0);
        // The images cover columns 0 to 99 and 400 to 499. A region that joined both places in one
        // box would contain this point.
        QVERIFY(!region.contains(QPoint(250, 30)));
    }

    void anOutlineAtTwoPixelsPerPointCoversTheImageInPoints() {
        const QImage image = discWithStalk(160);
        const auto shape = DirtyRegion::outline(image);
        DirtyAreas dirty;
        // Device pixel (101, 81) is point (50.5, 40.5).
        DirtyRegion::addOutline(dirty, *shape, QPoint(101, 81), 2);
        const QRegion region = DirtyRegion::united(dirty);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == 0)
                    continue;
                // Integer division gives the point that a device pixel falls into: with x at 0 it
                // is 101 / 2 = 50, with x at 1 it is 51.
                const QPoint point((101 + x) / 2, (81 + y) / 2);
                QVERIFY2(region.contains(point),
                         qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
            }
        }
    }

    void anImageWithNothingVisibleHasNoOutline() {
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QVERIFY(DirtyRegion::outline(image)->empty());
        // One pixel is enough.
        image.setPixel(39, 39, qRgba(0, 0, 0, 1));
        // An alpha of 1 already counts as visible. The pixel at (39, 39) is expected as one column
        // over rows 36 to 39, so the outline is exact across but coarser downwards.
        QCOMPARE(*DirtyRegion::outline(image), DirtyRegion::Outline{QRect(39, 36, 1, 4)});
    }

    // Frame after frame the view is cleared and repainted only where the scene says it changed,
    // as a sky panel is; it must then show what painting everything afresh shows.
    void repaintingOnlyTheChangedAreasShowsTheWholeSky_data() {
        QTest::addColumn<double>("ratio");
        QTest::newRow("one pixel per point") << 1.0;
        QTest::newRow("two pixels per point") << 2.0;
    }
    void repaintingOnlyTheChangedAreasShowsTheWholeSky() {
        QFETCH(double, ratio);
        const Size size{560, 380};
        const Rect frame(0, 0, size.width, size.height);
        FlightArt art;
        FlightScene scene(size, art);
        scene.screenFrame = frame;
        scene.setDevicePixelRatio(ratio);
        FlightWorld world(42);
        world.setScreens({frame});
        QHash<QUuid, TaskItem> items;
        // Gives the scene a mixture: flights 3, 6 and 9 have a due time, 5 is an airship, and 4
        // and 8 carry no item.
        for (int n = 1; n <= 9; ++n) {
            TaskItem item;
            item.id = Fixtures::uuid(100 + n);
            item.title = QStringLiteral("第 %1 件小事").arg(n);
            if (n % 3 == 0)
                item.dueAt = now + 3600.0 * n;
            items.insert(item.id, item);
            world.upsert(Fixtures::uuid(n), n == 5 ? FlightKind::airship : FlightKind::balloon,
                         n % 8, n % 4 == 0 ? std::nullopt : std::optional<QUuid>(item.id),
                         0.4 + 0.06 * n);
        }
        world.startPlane(Fixtures::uuid(99), QStringLiteral("喝水"), frame);

        // The canvas is sized in device pixels, 1120 by 760 at ratio 2, while the ratio set on it
        // lets the painter work in points.
        QImage canvas(int(size.width * ratio), int(size.height * ratio),
                      QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(ratio);
        canvas.fill(Qt::transparent);
        // Connected before the first frame, because the canvas starts out empty and has to receive
        // each area that the scene reports.
        QObject::connect(&scene, &FlightScene::needsDisplay, [&](const QRegion& region) {
            QPainter painter(&canvas);
            // Source mode replaces the old pixels with transparent ones. Painting transparency
            // over them in the usual mode would change nothing, and moved flights would leave
            // traces.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            for (const QRect& rect : region)
                painter.fillRect(rect, Qt::transparent);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            scene.paintRectangles(painter, region);
        });

        double elapsed = 0;
        // Advances the world before rendering it, 1/30 second per frame. The elapsed time carries
        // on from one call to the next, so 40 frames end at about 1.33 seconds.
        const auto frames = [&](int count) {
            for (int index = 0; index < count; ++index) {
                elapsed += 1.0 / 30;
                world.update(1.0 / 30, elapsed);
                scene.render(world, items, now + elapsed, elapsed);
            }
        };
        frames(40);
        // A jump, a recall that lifts a body above the others, departures and a new title.
        QVERIFY(world.beginDrag(Fixtures::uuid(7)));
        world.drag(Fixtures::uuid(7), Point{450, 100});
        // These frames run while the drag is still held; it ends only afterwards.
        frames(6);
        world.endDrag(Fixtures::uuid(7));
        world.recall(Fixtures::uuid(2), Point{280, 190}, 1.2);
        world.depart(Fixtures::uuid(3));
        world.depart(Fixtures::uuid(5));
        // Item 101 belongs to flight 1. Only the map is changed, so the scene has to notice the
        // new title when the map is passed to it again.
        items[Fixtures::uuid(101)].title = QStringLiteral("缴电费");
        frames(24);
        world.release(Fixtures::uuid(2));
        world.stopPlane();
        frames(20);

        // Paints the final state once in full, with the same size and ratio as the canvas, so the
        // two can be compared pixel by pixel.
        QImage whole(canvas.size(), QImage::Format_ARGB32_Premultiplied);
        whole.setDevicePixelRatio(ratio);
        whole.fill(Qt::transparent);
        {
            QPainter painter(&whole);
            scene.paint(painter, QRect(0, 0, int(size.width), int(size.height)));
        }
        int differing = 0;
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x)
                differing += canvas.pixel(x, y) != whole.pixel(x, y) ? 1 : 0;
        }
        // One stale or missing pixel is enough to fail: there is no tolerance.
        QCOMPARE(differing, 0);
        // The sky was not empty.
        QVERIFY(whole != QImage(whole.size(), whole.format()));
    }
};

QTEST_MAIN(DirtyRegionTest)
#include "tst_dirtyregion.moc"
