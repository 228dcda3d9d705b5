/*
 * Checks how FlightWriting breaks a title into lines and draws it into an image. rasterize() is
 * judged by its size in points, its size in pixels and the colours it leaves, while visibleLines()
 * gives the text of the same layout, which an image cannot show. Both take the text, a width, a
 * font size, a line limit and a weight, so a test can pass the same values to each and compare.
 * Character counts from ShownText show how much text was really laid out.
 */
#include "FlightScene/FlightWriting.h"
#include "GlassTheme/ShownText.h"
#include "HugeTitles.h"

#include <QFontInfo>
#include <QtTest>

#include <cmath>

namespace {
// Far longer than anything a label shows; a million characters would do the same, only slower
// where the layout does not stop early.
constexpr qsizetype longTitle = 200'000;
// One twentieth of longTitle: laying out the whole title breaks this limit, while reading somewhat
// past the visible part does not.
constexpr qint64 mostLaidOut = 10'000;
} // namespace

class FlightWritingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyTextYieldsNothing() {
        QVERIFY(!FlightWriting::rasterize(QString(), 140, 23, 2, QFont::DemiBold).has_value());
    }

    void textureIsThreePixelsPerPointWithAMargin_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("expectedLines");
        // A Chinese character is about as wide as the font size, so three at 23 points take about
        // 69 of the 140 points.
        QTest::newRow("short title") << QStringLiteral("买牛奶") << 140.0 << 2 << 1;
        // The width is rounded up first, so 139.5 must give the same texture width as 140.
        QTest::newRow("fractional width") << QStringLiteral("买牛奶") << 139.5 << 2 << 1;
        QTest::newRow("two lines of Chinese")
            << QStringLiteral("准备周五的读书会分享稿件") << 140.0 << 2 << 2;
        // Forty characters at about six a line need some seven lines, so the limit decides here.
        QTest::newRow("capped at three")
            << QString(QStringLiteral("很长的标题").repeated(8)) << 140.0 << 3 << 3;
    }

    void textureIsThreePixelsPerPointWithAMargin() {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(int, lines);
        QFETCH(int, expectedLines);
        const auto texture = FlightWriting::rasterize(text, width, 23, lines, QFont::DemiBold);
        QVERIFY(texture.has_value());
        // For 139.5 this is 140 + 6 = 146 points, and at three pixels per point 438 pixels.
        QCOMPARE(texture->size.width, std::ceil(width) + 6);
        QCOMPARE(texture->image.width(), static_cast<int>(std::ceil((std::ceil(width) + 6) * 3)));
        const int lineHeight = FlightWriting::lineHeight(23, QFont::DemiBold);
        // The two bounds fix the number of lines without depending on exact font metrics: the
        // height must exceed what one line fewer would need and may not exceed the full count.
        QVERIFY(texture->size.height <= lineHeight * expectedLines + 6);
        QVERIFY(texture->size.height > lineHeight * (expectedLines - 1) + 6);
        QCOMPARE(texture->image.height(), static_cast<int>(std::ceil(texture->size.height * 3)));
        QCOMPARE(FlightWriting::visibleLines(text, width, 23, lines, QFont::DemiBold).size(),
                 expectedLines);
    }

    void titleAtWidth140Gives146Points() {
        const auto texture =
            FlightWriting::rasterize(QStringLiteral("T"), 140, 23, 2, QFont::DemiBold);
        QVERIFY(texture.has_value());
        // The width follows from the width asked for and not from the text, so a single letter
        // still gets the full 146 points.
        QCOMPARE(texture->size.width, 146.0);
        QCOMPARE(texture->image.width(), 438);
    }

    void lastVisibleLineEndsWithAnEllipsis() {
        // Sixty characters at about five to a 100 point line need roughly twelve lines, far more
        // than the three allowed.
        const QString text = QStringLiteral("一二三四五六七八九十").repeated(6);
        const QStringList lines = FlightWriting::visibleLines(text, 100, 17, 3, QFont::DemiBold);
        QCOMPARE(lines.size(), 3);
        // U+2026 is the ellipsis. Only the line where text is cut off may carry it.
        QVERIFY(!lines[0].endsWith(QChar(0x2026)));
        QVERIFY(!lines[1].endsWith(QChar(0x2026)));
        QVERIFY2(lines[2].endsWith(QChar(0x2026)), qPrintable(lines[2]));
        // A text that fits keeps its last line whole.
        const QStringList fitting =
            FlightWriting::visibleLines(QStringLiteral("一二三"), 100, 17, 3, QFont::DemiBold);
        QCOMPARE(fitting, QStringList{QStringLiteral("一二三")});
    }

    void wrapsChineseByCharacterAndLatinByWord() {
        const QStringList chinese = FlightWriting::visibleLines(
            QStringLiteral("一二三四五六七八九十"), 60, 17, 5, QFont::DemiBold);
        QVERIFY(chinese.size() >= 2);
        // About three characters fit a line, so five lines are enough for all ten. Joining the
        // lines must give the text back with nothing lost, doubled or elided.
        QCOMPARE(chinese.join(QString()), QStringLiteral("一二三四五六七八九十"));
        const QStringList latin = FlightWriting::visibleLines(QStringLiteral("water the plants"),
                                                              70, 17, 5, QFont::DemiBold);
        QVERIFY(latin.size() >= 2);
        for (const QString& line : latin) {
            QVERIFY2(!line.startsWith(QLatin1Char(' ')), qPrintable(line));
            // split() keeps empty parts, so a trailing space would fail here just as a broken word
            // does.
            for (const QString& word : line.split(QLatin1Char(' ')))
                QVERIFY2(QStringList({QStringLiteral("water"), QStringLiteral("the"),
                                      QStringLiteral("plants")})
                             .contains(word),
                         qPrintable(line));
        }
    }

    void aLongTitleIsLaidOutOnlyAsFarAsItIsDrawn_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("lines");
        // The rows come from the HugeTitles lists, so a filler added there is tested here too;
        // kindNames() needs an entry for each filler.
        for (int kind = 0; kind < HugeTitles::fillers().size(); ++kind) {
            const QString name = HugeTitles::kindNames().at(kind);
            QTest::addRow("%s, one line", qPrintable(name)) << kind << 80.0 << 1;
            QTest::addRow("%s, three lines", qPrintable(name)) << kind << 140.0 << 3;
        }
        // The 4 is an index into those fillers, so reordering them changes what this row tests.
        QTest::newRow("mixed scripts, wide, two lines") << 4 << 260.0 << 2;
    }

    // The label of a title hundreds of thousands of characters long is the label of its first
    // two hundred, and writing it lays out about as much.
    void aLongTitleIsLaidOutOnlyAsFarAsItIsDrawn() {
        QFETCH(int, kind);
        QFETCH(double, width);
        QFETCH(int, lines);
        const QString title = HugeTitles::grown(QStringLiteral("开始"), kind, longTitle);
        // The counter is a running total, so only the difference across the one rasterize() call
        // counts. Any other layout between the two readings would be added to it.
        const qint64 before = ShownText::laidOutCharacters();
        const auto whole = FlightWriting::rasterize(title, width, 23, lines, QFont::DemiBold);
        const qint64 laidOut = ShownText::laidOutCharacters() - before;
        QVERIFY2(laidOut <= mostLaidOut, qPrintable(QString::number(laidOut)));
        // Two hundred characters must still overflow the label, so that both texts are cut at the
        // same place and the images can match pixel for pixel.
        const auto beginning =
            FlightWriting::rasterize(title.left(200), width, 23, lines, QFont::DemiBold);
        QVERIFY(whole.has_value() && beginning.has_value());
        QCOMPARE(whole->size.height, beginning->size.height);
        QCOMPARE(whole->image, beginning->image);
        // The title has to fill every line allowed; otherwise the comparison above would say
        // little about where layout stops.
        QCOMPARE(FlightWriting::visibleLines(title, width, 23, lines, QFont::DemiBold).size(),
                 lines);
    }

    void typedLineBreaksStartNewLines() {
        // Both characters would fit side by side in 200 points, so only the line break can
        // separate them.
        QCOMPARE(FlightWriting::visibleLines(QStringLiteral("一\n二"), 200, 17, 3, QFont::DemiBold),
                 QStringList({QStringLiteral("一"), QStringLiteral("二")}));
    }

    void fallsBackToNotoSansCjkAtTheSameWeight_data() {
        QTest::addColumn<int>("weight");
        QTest::addColumn<QString>("preferred");
        QTest::newRow("semibold") << int(QFont::DemiBold) << QStringLiteral("PingFangSC-Semibold");
        QTest::newRow("medium") << int(QFont::Medium) << QStringLiteral("PingFangSC-Medium");
    }

    void fallsBackToNotoSansCjkAtTheSameWeight() {
        QFETCH(int, weight);
        QFETCH(QString, preferred);
        const QFont font = FlightWriting::font(17, static_cast<QFont::Weight>(weight));
        // QFontInfo reports the font the system really resolved, which depends on what is
        // installed; either family is accepted. The weight below is read from the QFont itself.
        const QString family = QFontInfo(font).family();
        QVERIFY2(family == preferred || family == QStringLiteral("Noto Sans CJK SC"),
                 qPrintable(family));
        QCOMPARE(font.weight(), static_cast<QFont::Weight>(weight));
    }

    void drawsDarkBrownLettersOnALightHalo() {
        // At 40 points the strokes are broad enough to hold fully covered pixels, not just blended
        // edges.
        const auto texture =
            FlightWriting::rasterize(QStringLiteral("田"), 80, 40, 1, QFont::DemiBold);
        QVERIFY(texture.has_value());
        bool ink = false;
        bool halo = false;
        for (int y = 0; y < texture->image.height(); ++y) {
            for (int x = 0; x < texture->image.width(); ++x) {
                const QColor c = QColor::fromRgba(texture->image.pixel(x, y));
                // Full opacity leaves out half-transparent edges, and the tolerance of 2 around
                // (48, 26, 15) absorbs rounding.
                if (c.alpha() == 255 && qAbs(c.red() - 48) <= 2 && qAbs(c.green() - 26) <= 2 &&
                    qAbs(c.blue() - 15) <= 2)
                    ink = true;
                // The halo fades outwards, so nearly opaque light pixels are enough. One matching
                // pixel of each kind anywhere satisfies the test.
                if (c.alpha() > 200 && c.red() > 240 && c.green() > 235 && c.blue() > 200)
                    halo = true;
            }
        }
        QVERIFY(ink);
        QVERIFY(halo);
        // The corners stay clear.
        QCOMPARE(qAlpha(texture->image.pixel(0, 0)), 0);
    }
};

// The class with Q_OBJECT lives in this .cpp file, so the moc output included below is needed for
// linking.
QTEST_MAIN(FlightWritingTest)
#include "tst_flightwriting.moc"
