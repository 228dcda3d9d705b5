#include <QtTest>

#include "Models/BalloonSlot.h"

#include <QImage>

#include <cmath>

// The flight artwork is painted at build time and compiled into VeluraApp's resources; these
// tests load it exactly as the scene does, without any explicit resource initialisation.
class ArtworkTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyNameLoadsWithItsSizeAndSilhouette_data();
    void everyNameLoadsWithItsSizeAndSilhouette();
    void everyFrontLooksDifferentFromEveryOtherFront();
    void everyBackMatchesItsOwnFront();
    void titleAreaOfEveryFrontIsLight();
};

namespace {

QString balloonName(int skin, bool back) {
    return QStringLiteral("balloon-%1%2")
        .arg(skin + 1, 2, 10, QLatin1Char('0'))
        .arg(back ? QStringLiteral("-back") : QString());
}

QImage load(const QString& name) {
    QImage image(QStringLiteral(":/ArtIllustrated/%1.png").arg(name));
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Where a front carries its name plate; a back shows envelope there instead, so colour
// comparisons between the two leave it out.
const QRect plateArea(40, 130, 360, 270);

// Colour histogram of the clearly opaque pixels outside the plate area, 4 levels per channel,
// normalised to sum 1.
QList<double> histogram(const QImage& image) {
    QList<double> bins(64, 0.0);
    double total = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            if (plateArea.contains(x, y))
                continue;
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) < 200)
                continue;
            bins[(qRed(p) / 64) * 16 + (qGreen(p) / 64) * 4 + qBlue(p) / 64] += 1;
            total += 1;
        }
    for (double& b : bins)
        b /= total;
    return bins;
}

double distance(const QList<double>& a, const QList<double>& b) {
    double d = 0;
    for (qsizetype k = 0; k < a.size(); ++k)
        d += std::fabs(a[k] - b[k]);
    return d;
}

// Mean per-channel difference of two same-sized images on a coarse grid, in 0…255.
double meanDifference(const QImage& a, const QImage& b) {
    const QImage sa = a.scaled(44, 60, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage sb = b.scaled(44, 60, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    for (int y = 0; y < sa.height(); ++y)
        for (int x = 0; x < sa.width(); ++x) {
            const QRgb p = sa.pixel(x, y), q = sb.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * sa.width() * sa.height());
}

} // namespace

void ArtworkTest::everyNameLoadsWithItsSizeAndSilhouette_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    for (int skin = 0; skin < BalloonSlot::skinCount; ++skin)
        for (bool back : {false, true}) {
            const QString name = balloonName(skin, back);
            QTest::newRow(qPrintable(name)) << name << QSize(440, 600);
        }
    QTest::newRow("airship") << QStringLiteral("airship") << QSize(760, 310);
    QTest::newRow("airplane") << QStringLiteral("airplane") << QSize(400, 200);
    QTest::newRow("ribbon") << QStringLiteral("ribbon") << QSize(620, 196);
}

void ArtworkTest::everyNameLoadsWithItsSizeAndSilhouette() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QImage image = load(name);
    QVERIFY2(!image.isNull(), qPrintable(name));
    QCOMPARE(image.size(), size);
    QVERIFY(image.hasAlphaChannel());
    for (QPoint corner : {QPoint(0, 0), QPoint(size.width() - 1, 0), QPoint(0, size.height() - 1),
                          QPoint(size.width() - 1, size.height() - 1)})
        QCOMPARE(qAlpha(image.pixel(corner)), 0);
    QCOMPARE(qAlpha(image.pixel(size.width() / 2, size.height() / 2)), 255);
    // Hit tests count alpha above 48 as solid: faint fringes must stay a thin edge, not a halo.
    qsizetype faint = 0, solid = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            faint += (alpha > 0 && alpha <= 48) ? 1 : 0;
            solid += alpha > 48 ? 1 : 0;
        }
    QVERIFY2(faint * 100 < solid * 2,
             qPrintable(QStringLiteral("%1 faint of %2").arg(faint).arg(solid)));
    // The balloon's envelope fills most of its box.
    if (name.startsWith(QLatin1String("balloon-")))
        QVERIFY2(solid * 100 > qsizetype(size.width()) * size.height() * 45, qPrintable(name));
}

void ArtworkTest::everyFrontLooksDifferentFromEveryOtherFront() {
    QList<QImage> fronts;
    for (int skin = 0; skin < BalloonSlot::skinCount; ++skin)
        fronts.append(load(balloonName(skin, false)));
    for (int a = 0; a < fronts.size(); ++a)
        for (int b = a + 1; b < fronts.size(); ++b) {
            const double difference = meanDifference(fronts[a], fronts[b]);
            QVERIFY2(difference > 5,
                     qPrintable(QStringLiteral("%1 and %2 differ by only %3")
                                    .arg(balloonName(a, false), balloonName(b, false))
                                    .arg(difference)));
        }
}

void ArtworkTest::everyBackMatchesItsOwnFront() {
    // A turned balloon must read as the same balloon: its colours are closer to its own front
    // than to any other skin's front.
    QList<QList<double>> fronts;
    for (int skin = 0; skin < BalloonSlot::skinCount; ++skin)
        fronts.append(histogram(load(balloonName(skin, false))));
    for (int skin = 0; skin < BalloonSlot::skinCount; ++skin) {
        const QList<double> back = histogram(load(balloonName(skin, true)));
        const double own = distance(back, fronts[skin]);
        for (int other = 0; other < 24; ++other)
            if (other != skin)
                QVERIFY2(own < distance(back, fronts[other]),
                         qPrintable(QStringLiteral("%1 looks more like %2")
                                        .arg(balloonName(skin, true), balloonName(other, false))));
    }
}

void ArtworkTest::titleAreaOfEveryFrontIsLight() {
    // Titles are dark brown letters centred a little above the middle of the balloon, up to two
    // full-width lines; the deadline hangs under them, reaching furthest down on small balloons.
    const QRect areas[] = {QRect(80, 165, 280, 128), QRect(117, 324, 206, 38)};
    for (int skin = 0; skin < BalloonSlot::skinCount; ++skin) {
        const QImage front = load(balloonName(skin, false));
        for (const QRect& area : areas) {
            double sum = 0;
            int count = 0;
            for (int y = area.top(); y <= area.bottom(); y += 2)
                for (int x = area.left(); x <= area.right(); x += 2) {
                    sum += qGray(front.pixel(x, y));
                    ++count;
                }
            QVERIFY2(sum / count > 170, qPrintable(QStringLiteral("%1 at y %2: mean grey %3")
                                                       .arg(balloonName(skin, false))
                                                       .arg(area.top())
                                                       .arg(sum / count)));
        }
    }
}

QTEST_MAIN(ArtworkTest)
#include "tst_artwork.moc"
