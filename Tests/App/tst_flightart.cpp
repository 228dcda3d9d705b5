/*
 * Checks FlightArt against PNG files that the tests write into one shared temporary folder and
 * then ask for by file name without the extension. Tests that expect a hit from contains() call
 * texture() first, because contains() answers false for a name that has not been loaded. Every
 * test builds its own FlightArt, so nothing loaded carries over, while the files do stay on disk.
 * Close-ups take another path: they are requested by skin number, painted at a given width and
 * polled for until they are ready.
 */
#include "FlightScene/FlightArt.h"
#include "Models/BalloonSlot.h"
#include "SceneFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class FlightArtTest : public QObject {
    Q_OBJECT
private:
    // QtTest runs all test functions on one object, so files pile up here until it is destroyed.
    // Separate names keep the tests independent.
    QTemporaryDir folder;

    // A square artwork whose every pixel has the given alpha.
    void writeUniform(const QString& name, int alpha, QSize size = QSize(64, 64)) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(qRgba(200, 40, 40, alpha));
        // QVERIFY returns from this helper only; a failed save is recorded and the calling test
        // carries on.
        QVERIFY(SceneFixtures::savePng(image, folder.path(), name));
    }

private Q_SLOTS:
    void missingArtworkIsLookedUpAgainOnTheNextCall() {
        FlightArt art(folder.path());
        // The same object is asked before and after the file appears, so a remembered miss would
        // fail the test.
        QVERIFY(!art.texture(QStringLiteral("late")).has_value());
        QVERIFY(!art.mask(QStringLiteral("late")).has_value());
        writeUniform(QStringLiteral("late"), 255);
        const auto texture = art.texture(QStringLiteral("late"));
        QVERIFY(texture.has_value());
        QCOMPARE(texture->format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(texture->size(), QSize(64, 64));
    }

    void unreadableFileYieldsNothing() {
        QFile file(folder.filePath(QStringLiteral("broken.png")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file exists but cannot be decoded, which is a different case from a missing one.
        file.write("not a picture");
        file.close();
        FlightArt art(folder.path());
        QVERIFY(!art.texture(QStringLiteral("broken")).has_value());
        QVERIFY(!art.contains(QStringLiteral("broken"), Point{0, 0}, Size{10, 10}));
    }

    void largeArtworkIsReadAsAThumbnailOf1536Pixels() {
        writeUniform(QStringLiteral("wide"), 255, QSize(2000, 1000));
        writeUniform(QStringLiteral("small"), 255, QSize(300, 200));
        FlightArt art(folder.path());
        // The longer side shrinks to 1536 and the shape is kept: 1000 * 1536 / 2000 = 768. The
        // smaller image is not enlarged.
        QCOMPARE(art.texture(QStringLiteral("wide"))->size(), QSize(1536, 768));
        QCOMPARE(art.texture(QStringLiteral("small"))->size(), QSize(300, 200));
    }

    void maskIsStretchedToTheSquareWithItsFirstRowAtTheBottom() {
        // Opaque top half, clear bottom half, on a wide image.
        QImage image(200, 100, QImage::Format_ARGB32);
        // A new QImage has uninitialised pixels, and the loop writes only the upper 50 rows.
        image.fill(Qt::transparent);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 200; ++x)
                image.setPixel(x, y, qRgba(10, 20, 30, 255));
        QVERIFY(SceneFixtures::savePng(image, folder.path(), QStringLiteral("half")));
        FlightArt art(folder.path());
        QVERIFY(art.texture(QStringLiteral("half")).has_value());
        const QByteArray mask = *art.mask(QStringLiteral("half"));
        QCOMPARE(mask.size(), FlightArt::maskSize * FlightArt::maskSize);
        const auto at = [&](int row, int column) {
            // char may be signed, in which case 255 would read as -1 without the cast.
            return static_cast<unsigned char>(mask[row * FlightArt::maskSize + column]);
        };
        // Image row 0 is the top, mask row 0 the bottom. Rows 100 and 160 lie on either side of
        // the middle, away from any blending at the boundary.
        QCOMPARE(at(0, 0), 0);
        QCOMPARE(at(100, 255), 0);
        QCOMPARE(at(160, 0), 255);
        QCOMPARE(at(255, 255), 255);

        // The top half is opaque in sprite coordinates too (y up).
        const Size size{200, 100};
        // Points are measured from the centre: v = 20 / 100 + 0.5 = 0.7 lands in the opaque half,
        // and -20 gives 0.3 in the clear half.
        QVERIFY(art.contains(QStringLiteral("half"), Point{0, 20}, size));
        QVERIFY(!art.contains(QStringLiteral("half"), Point{0, -20}, size));
    }

    void containsSamplesTheMask_data() {
        QTest::addColumn<int>("alpha");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("expected");
        // These two rows pin the threshold: a pixel counts as hit from alpha 49 upwards.
        QTest::newRow("alpha 48 is clear") << 48 << 0.0 << 0.0 << 100.0 << false;
        QTest::newRow("alpha 49 is opaque") << 49 << 0.0 << 0.0 << 100.0 << true;
        // With u = x / width + 0.5 the valid range includes 0 and excludes 1: -50 gives 0, 50
        // gives 1 and 49.99 gives 0.9999. The same holds for v.
        QTest::newRow("left edge, u = 0") << 255 << -50.0 << 0.0 << 100.0 << true;
        QTest::newRow("right edge, u = 1") << 255 << 50.0 << 0.0 << 100.0 << false;
        QTest::newRow("just inside the right edge") << 255 << 49.99 << 0.0 << 100.0 << true;
        QTest::newRow("top edge, v = 1") << 255 << 0.0 << 50.0 << 100.0 << false;
        QTest::newRow("bottom edge, v = 0") << 255 << 0.0 << -50.0 << 100.0 << true;
        QTest::newRow("below the bottom") << 255 << 0.0 << -50.01 << 100.0 << false;
        // A width of zero would otherwise be a divisor, so sizes that are not positive have to
        // answer false.
        QTest::newRow("zero width") << 255 << 0.0 << 0.0 << 0.0 << false;
        QTest::newRow("negative width") << 255 << 0.0 << 0.0 << -100.0 << false;
    }

    void containsSamplesTheMask() {
        QFETCH(int, alpha);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, width);
        QFETCH(bool, expected);
        const QString name = QStringLiteral("alpha-%1").arg(alpha);
        writeUniform(name, alpha, QSize(256, 256));
        FlightArt art(folder.path());
        QVERIFY(art.texture(name).has_value());
        QCOMPARE(art.contains(name, Point{x, y}, Size{width, 100}), expected);
    }

    void aCloseUpIsPaintedAtTheWidthAskedAndStandsInOnlyForItsOwnName() {
        FlightArt art(folder.path());
        // Skins count from zero while names count from one, so 2 becomes balloon-03; true as
        // second argument adds "-back".
        art.paintCloseUp(2, false, 600);
        QCOMPARE(art.closeUpName(), QStringLiteral("balloon-03"));
        // The name is set at once, but the image may come later, so this keeps the event loop
        // running for up to a minute.
        QTRY_VERIFY_WITH_TIMEOUT(art.closeUp(QStringLiteral("balloon-03")).has_value(), 60000);
        const QImage closeUp = *art.closeUp(QStringLiteral("balloon-03"));
        QCOMPARE(closeUp.size(), QSize(600, 818));
        QCOMPARE(closeUp.format(), QImage::Format_ARGB32_Premultiplied);
        QVERIFY(qAlpha(closeUp.pixel(300, 300)) == 255); // the envelope's middle
        QVERIFY(qAlpha(closeUp.pixel(2, 2)) == 0);
        QVERIFY(!art.closeUp(QStringLiteral("balloon-03-back")));
        QVERIFY(!art.closeUp(QStringLiteral("balloon-04")));
        // No hit mask comes with it.
        QVERIFY(!art.mask(QStringLiteral("balloon-03")));

        art.paintCloseUp(5, true, 600);
        QCOMPARE(art.closeUpName(), QStringLiteral("balloon-06-back"));
        // A new request replaces the earlier close-up immediately, without waiting for the new
        // painting.
        QVERIFY(!art.closeUp(QStringLiteral("balloon-03")));
        art.dropCloseUp();
        QVERIFY(art.closeUpName().isEmpty());
        QVERIFY(!art.closeUp(QStringLiteral("balloon-06-back")));
    }

    void aSkinWithoutAPaintingGetsNoCloseUp() {
        FlightArt art(folder.path());
        // Skin numbers start at zero, so skinCount is the first one past the end.
        art.paintCloseUp(BalloonSlot::skinCount, false, 600);
        QVERIFY(!art.closeUp(art.closeUpName()));
    }

    void containsIsFalseForANameNeverLoaded() {
        writeUniform(QStringLiteral("unloaded"), 255);
        FlightArt art(folder.path());
        // The file is there, yet a hit test does not load it.
        QVERIFY(!art.contains(QStringLiteral("unloaded"), Point{0, 0}, Size{10, 10}));
    }
};

QTEST_MAIN(FlightArtTest)
#include "tst_flightart.moc"
