/*
 * Turns a short text into a centred bitmap of dark letters with a light halo, working in bitmap
 * pixels and handing sizes back in points. Both visibleLines and rasterize go through layOut, so
 * the strings one reports are those the other draws. layOut wraps the text, shortens the last line
 * when there is more and caps the height; rasterize then paints the result as glyph outlines. Font
 * families and line heights are kept in unlocked function-local statics, so calls belong on one
 * thread.
 */
#include "FlightScene/FlightWriting.h"

#include "GlassTheme/ShownText.h"

#include <QColor>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr double margin = 3; // points of clear space around the text, for the halo
const QColor inkColour = QColor::fromRgbF(0.19f, 0.10f, 0.06f, 1.0f);
const QColor haloColour = QColor::fromRgbF(1.0f, 0.98f, 0.89f, 0.95f);
constexpr double haloWidth = 0.04; // of the font size

// Font matching substitutes another family silently, so QFontInfo is asked what was really
// matched, and any other name selects the fallback. The answer is kept per weight for the life of
// the process, so a font installed later is not picked up.
QString resolvedFamily(QFont::Weight weight) {
    static QHash<int, QString> families;
    if (const auto found = families.constFind(weight); found != families.constEnd())
        return *found;
    const QString preferred = weight == QFont::Medium ? QStringLiteral("PingFangSC-Medium")
                                                      : QStringLiteral("PingFangSC-Semibold");
    QFont wanted(preferred);
    wanted.setWeight(weight);
    const QString family =
        QFontInfo(wanted).family() == preferred ? preferred : QStringLiteral("Noto Sans CJK SC");
    families.insert(weight, family);
    return family;
}

// The font at drawing resolution: sizes in pixels of the 3× bitmap.
QFont pixelFont(double pointSize, QFont::Weight weight) {
    QFont font(resolvedFamily(weight));
    font.setWeight(weight);
    // QFont takes only whole pixel sizes above zero: 14 points become 42 pixels, and a tiny size
    // is held at 1.
    font.setPixelSize(
        std::max(1, static_cast<int>(std::lround(pointSize * FlightWriting::pixelsPerPoint))));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

QFont FlightWriting::font(double pointSize, QFont::Weight weight) {
    return pixelFont(pointSize, weight);
}

namespace {

struct LaidLine {
    QString text;
    double naturalWidth = 0; // pixels
    double top = 0;          // pixels from the top of the text block
};

} // namespace

namespace FlightWriting {

int lineHeight(double pointSize, QFont::Weight weight) {
    // Asked for every node on every frame: measure each size once.
    static QHash<QPair<qint64, int>, int> heights;
    // The size is keyed in 1/1024 point steps, so the lookup compares integers instead of doubles.
    const QPair<qint64, int> key(std::llround(pointSize * 1024), weight);
    if (const auto found = heights.constFind(key); found != heights.constEnd())
        return *found;
    const QFontMetricsF metrics(pixelFont(pointSize, weight));
    // Rounded up to whole points: 59 pixels are 19.67 points and give 20.
    const int height = static_cast<int>(
        std::ceil((metrics.ascent() + metrics.descent() + metrics.leading()) / pixelsPerPoint));
    heights.insert(key, height);
    return height;
}

} // namespace FlightWriting

namespace {

struct Layout {
    QList<LaidLine> visible;
    int height = 0; // points
};

// Returning nullopt from the callback means the part is too short to settle the result; a Layout
// ends the search.
Layout layOut(const QString& text, const QFont& font, double width, double fontSize, int lines,
              QFont::Weight weight) {
    const QFontMetricsF metrics(font);
    const double pixelWidth = width * FlightWriting::pixelsPerPoint;
    const int lineStep = FlightWriting::lineHeight(fontSize, weight);
    const int fullHeight = lineStep * lines;

    // Lines are laid out only as far as they decide what is drawn: the visible ones, one more
    // that says the text goes on, and enough to fill the height. A beginning of the text must
    // also hold the line after that one, whose first word decides where the last one ends.
    return ShownText::layOutBeginning(
        text, [&](const QString& part, bool isWhole) -> std::optional<Layout> {
            // Line feeds break lines as the user typed them.
            QString prepared = part;
            // QTextLayout breaks at the line separator, not at a line feed. One character replaces
            // one, so text positions stay valid.
            prepared.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
            QTextLayout layout(QString(), font);
            ShownText::setLayoutText(layout, prepared);
            QTextOption option(Qt::AlignHCenter);
            // A word wider than the line is split instead of running past the width.
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            const qsizetype wantedLines = isWhole ? lines + 1 : lines + 2;
            QList<QTextLine> laid;
            double blockHeight = 0;
            // Counting lines is not enough: fallback glyphs can give lines other heights than
            // lineStep, and stopping early would make the resulting height too small.
            const auto isFull = [&] {
                return std::ceil(blockHeight / FlightWriting::pixelsPerPoint) >= fullHeight;
            };
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLeadingIncluded(true);
                line.setLineWidth(pixelWidth);
                line.setPosition(QPointF(0, blockHeight));
                blockHeight += line.height();
                laid.append(line);
                if (laid.size() >= wantedLines && isFull())
                    break;
            }
            layout.endLayout();
            if (!isWhole && !(laid.size() >= wantedLines && isFull()))
                return std::nullopt;

            Layout result;
            // Text shorter than the limit keeps its own height: one 59 pixel line with a lineStep
            // of 20 and three lines allowed gives 20, not 60.
            result.height =
                std::min(fullHeight,
                         static_cast<int>(std::ceil(blockHeight / FlightWriting::pixelsPerPoint)));
            const int shown = std::min<int>(lines, static_cast<int>(laid.size()));
            for (int index = 0; index < shown; ++index) {
                const QTextLine& line = laid[index];
                LaidLine entry;
                entry.top = line.y();
                // More was laid out than is shown, so the last visible line takes everything from
                // its start onwards and is cut to the width with an ellipsis. Separators become
                // spaces to keep it on one line.
                if (index == shown - 1 && laid.size() > shown) {
                    QString rest = prepared.mid(line.textStart());
                    rest.replace(QChar(QChar::LineSeparator), QLatin1Char(' '));
                    entry.text = metrics.elidedText(rest, Qt::ElideRight, pixelWidth);
                    // A rest that fits may only be the end of the part.
                    if (!isWhole && entry.text == rest)
                        return std::nullopt;
                } else {
                    entry.text = prepared.mid(line.textStart(), line.textLength());
                    // Trailing spaces and the line separator would count in naturalWidth and push
                    // the centred line to the left.
                    while (!entry.text.isEmpty() && entry.text.back().isSpace())
                        entry.text.chop(1);
                }
                entry.naturalWidth = metrics.horizontalAdvance(entry.text);
                result.visible.append(entry);
            }
            return result;
        });
}

} // namespace

namespace FlightWriting {

QStringList visibleLines(const QString& text, double width, double fontSize, int lines,
                         QFont::Weight weight) {
    // Written as !(x > 0) so that NaN is rejected too.
    if (text.isEmpty() || !(width > 0) || !(fontSize > 0) || lines < 1)
        return {};
    QStringList result;
    for (const LaidLine& line :
         layOut(text, pixelFont(fontSize, weight), width, fontSize, lines, weight).visible)
        result.append(line.text);
    return result;
}

std::optional<Texture> rasterize(const QString& text, double width, double fontSize, int lines,
                                 QFont::Weight weight) {
    if (text.isEmpty() || !(width > 0) || !(fontSize > 0) || lines < 1)
        return std::nullopt;
    const QFont font = pixelFont(fontSize, weight);
    const QFontMetricsF metrics(font);
    const double pixelWidth = width * pixelsPerPoint;
    const Layout layout = layOut(text, font, width, fontSize, lines, weight);
    if (layout.visible.isEmpty())
        return std::nullopt;
    const int height = layout.height;
    const QList<LaidLine>& visible = layout.visible;

    // A width of 100 and a height of 40 give 106 × 46 points, a bitmap of 318 × 138 pixels.
    const double pointWidth = std::ceil(width) + 2 * margin;
    const double pointHeight = height + 2 * margin;
    QImage image(static_cast<int>(std::ceil(pointWidth * pixelsPerPoint)),
                 static_cast<int>(std::ceil(pointHeight * pixelsPerPoint)),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    image.fill(Qt::transparent);

    // All lines share one path, so every halo is stroked before any letter is filled and no halo
    // covers a neighbouring line's letters.
    QPainterPath path;
    const double left = margin * pixelsPerPoint;
    const double top = margin * pixelsPerPoint;
    for (const LaidLine& line : visible) {
        // With 300 pixels available, a 180 pixel line starts at 9 + 60 = 69.
        const double x = left + (pixelWidth - line.naturalWidth) / 2;
        // addText places the baseline, hence the ascent added to the line's top.
        path.addText(QPointF(x, top + line.top + metrics.ascent()), font, line.text);
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the outline: at 20 points it is 2.4 pixels wide, 1.2 of them outside
    // the letter, well within the 9 pixel margin. The fill must come second to cover the inner
    // half.
    painter.strokePath(path, QPen(haloColour, haloWidth * fontSize * pixelsPerPoint, Qt::SolidLine,
                                  Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(path, inkColour);
    // Copying a QImage that is still being painted on makes a deep copy, so painting ends before
    // the image goes into the Texture.
    painter.end();
    return Texture{image, Size{pointWidth, pointHeight}};
}

} // namespace FlightWriting
