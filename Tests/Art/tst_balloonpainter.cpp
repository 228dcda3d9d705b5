#include "BalloonPainter.h"
#include "BalloonSkin.h"

#include <QImage>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The dots skin, whose envelope has no edge that only supersampling softens.
const BalloonSkin& dotsSkin() {
    const auto& skins = balloonSkins();
    return *std::find_if(skins.cbegin(), skins.cend(), [](const BalloonSkin& skin) {
        return skin.pattern == EnvelopePattern::dots;
    });
}

double luma(QRgb pixel) {
    return 0.2126 * qRed(pixel) + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel);
}

// The steepest step of brightness between neighbouring pixels on the front of the envelope above
// the plate, where its pattern faces the viewer: there only the dots and the seams have edges,
// both drawn soft by design rather than by supersampling. (Towards the silhouette the pattern is
// foreshortened, which sharpens any edge.)
double edgeSteepness(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const double scale = double(argb.width()) / BalloonPainter::imageSize.width();
    double steepest = 0;
    for (int y = int(40 * scale); y < int(125 * scale); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        int left = 0;
        while (left < argb.width() && qAlpha(line[left]) < 255)
            ++left;
        int right = argb.width() - 1;
        while (right > left && qAlpha(line[right]) < 255)
            --right;
        const int middle = (left + right) / 2, reach = (right - left) / 5;
        for (int x = middle - reach + 1; x <= middle + reach; ++x)
            steepest = std::max(steepest, std::abs(luma(line[x]) - luma(line[x - 1])));
    }
    return steepest;
}

} // namespace

// The painter of the balloons, at the catalogue's size and larger, as the due presentation shows
// one.
class BalloonPainterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aLargerPaintingHasTheSizeAsked_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSize>("size");
        QTest::newRow("the catalogue") << 1.0 << QSize(440, 600);
        QTest::newRow("0.8 of a 1440-point screen") << 1152 / 440.0 << QSize(1152, 1571);
        QTest::newRow("0.8 of a 1920-point screen") << 1536 / 440.0 << QSize(1536, 2095);
    }
    void aLargerPaintingHasTheSizeAsked() {
        QFETCH(double, scale);
        QFETCH(QSize, size);
        QCOMPARE(BalloonPainter::scaledSize(scale), size);
    }

    void paintedLargerItsEdgesAreAsSharpAsTheCataloguesNotBlurred() {
        const double scale = 3.5;
        const double catalogue = edgeSteepness(BalloonPainter::paint(dotsSkin(), false));
        const QImage large = BalloonPainter::paint(dotsSkin(), false, scale);
        QCOMPARE(large.size(), BalloonPainter::scaledSize(scale));
        const double enlarged = edgeSteepness(
            BalloonPainter::paint(dotsSkin(), false)
                .scaled(large.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        const double painted = edgeSteepness(large);
        qInfo("steepest steps: catalogue %.1f, enlarged %.1f, painted large %.1f", catalogue,
              enlarged, painted);
        QVERIFY(painted > 0.8 * catalogue);
        QVERIFY(painted > 2 * enlarged);
    }

    void bandsPaintedApartMakeUpTheWhole_data() {
        QTest::addColumn<bool>("back");
        QTest::newRow("front") << false;
        QTest::newRow("back") << true;
    }
    void bandsPaintedApartMakeUpTheWhole() {
        QFETCH(bool, back);
        const double scale = 1.3;
        const int band = 64;
        const BalloonSkin& skin = balloonSkins().front();
        const QImage whole = BalloonPainter::paint(skin, back, scale);
        QImage pieces(whole.size(), whole.format());
        for (int top = 0; top < whole.height(); top += band) {
            const QImage rows = BalloonPainter::paint(skin, back, scale, top, band);
            QCOMPARE(rows.height(), std::min(band, whole.height() - top));
            for (int row = 0; row < rows.height(); ++row)
                std::memcpy(pieces.scanLine(top + row), rows.constScanLine(row),
                            std::size_t(rows.bytesPerLine()));
        }
        // A gradient may round a level or two differently where it starts in another band.
        int worst = 0;
        for (int y = 0; y < whole.height(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(whole.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(pieces.constScanLine(y));
            for (int x = 0; x < whole.width(); ++x) {
                worst = std::max({worst, std::abs(qRed(a[x]) - qRed(b[x])),
                                  std::abs(qGreen(a[x]) - qGreen(b[x])),
                                  std::abs(qBlue(a[x]) - qBlue(b[x])),
                                  std::abs(qAlpha(a[x]) - qAlpha(b[x]))});
            }
        }
        QVERIFY2(worst <= 6, qPrintable(QStringLiteral("differs by %1").arg(worst)));
    }

    void rowsOutsideThePaintingYieldNothing() {
        QVERIFY(BalloonPainter::paint(balloonSkins().front(), false, 1, 600, 64).isNull());
        QVERIFY(BalloonPainter::paint(balloonSkins().front(), false, 1, 0, 0).isNull());
    }
};

QTEST_MAIN(BalloonPainterTest)
#include "tst_balloonpainter.moc"
