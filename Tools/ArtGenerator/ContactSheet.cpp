/*
 * Lays out named thumbnails on two stacked panels, a light one above a night one, and returns them
 * as an indexed image of at most 256 colours. render sizes the sheet, has drawPanel paint each
 * half, ends the painter and then hands the finished pixels to palette. Both render and drawPanel
 * work out the row count from the same name prefix, so the two must change together or the panels
 * will overlap or leave a gap.
 */
#include "ContactSheet.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int columns = 12;
constexpr int balloonWidth = 88; // thumbnail of a 440 × 600 balloon
constexpr int balloonHeight = 120;
constexpr int cell = 98;
constexpr int label = 14;
constexpr int margin = 10;

int panelHeight(int balloonRows) {
    // A balloon row takes 138 pixels and the craft strip 130, so three rows give 10 + 3 * 138 +
    // 130 + 10 = 564.
    return margin + balloonRows * (balloonHeight + label + 4) + 130 + margin;
}

void drawPanel(QPainter& p, const QList<NamedImage>& images, int top, int width, bool night) {
    QList<NamedImage> balloons, crafts;
    for (const NamedImage& image : images)
        (image.name.startsWith(QLatin1String("balloon-")) ? balloons : crafts).append(image);
    // Rounds up, so 13 balloons need 2 rows.
    const int rows = int((balloons.size() + columns - 1) / columns);
    const int height = panelHeight(rows);
    QLinearGradient sky(0, top, 0, top + height);
    sky.setColorAt(0, night ? QColor(0x1B, 0x22, 0x38) : QColor(0x9F, 0xD2, 0xF2));
    sky.setColorAt(1, night ? QColor(0x2C, 0x33, 0x4A) : QColor(0xDC, 0xF0, 0xFB));
    p.fillRect(QRect(0, top, width, height), sky);
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
    const QColor ink = night ? QColor(0xE6, 0xE9, 0xF0) : QColor(0x30, 0x1A, 0x10);
    auto drawNamed = [&](const NamedImage& item, QRect box) {
        // Leaves room for the name under the picture. A 440 × 600 balloon in its 98 × 120 space is
        // limited by the height, comes out at 88 × 120 and is centred with 5 pixels on either
        // side.
        const QSize fitted =
            item.image.size().scaled(box.size() - QSize(0, label), Qt::KeepAspectRatio);
        const QRect target(box.left() + (box.width() - fitted.width()) / 2, box.top(),
                           fitted.width(), fitted.height());
        p.drawImage(target,
                    item.image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        p.setPen(ink);
        p.drawText(QRect(box.left(), box.bottom() - label, box.width(), label), Qt::AlignCenter,
                   item.name);
    };
    // Fronts of a row, then the backs of the same skins right under them.
    QList<NamedImage> ordered;
    QList<NamedImage> fronts, backs;
    for (const NamedImage& b : balloons)
        (b.name.endsWith(QLatin1String("-back")) ? backs : fronts).append(b);
    for (qsizetype start = 0; start < fronts.size(); start += columns) {
        // Backs are picked by the same index range as fronts, so both lists must hold the skins in
        // the same order. Past the end, mid returns a shorter or empty list. The next loop places
        // images by running index, so a back lands straight under its front when the row of fronts
        // is a full 12.
        ordered.append(fronts.mid(start, columns));
        ordered.append(backs.mid(start, columns));
    }
    for (qsizetype k = 0; k < ordered.size(); ++k) {
        const int row = int(k / columns), column = int(k % columns);
        drawNamed(ordered[k],
                  QRect(margin + column * cell, top + margin + row * (balloonHeight + label + 4),
                        cell, balloonHeight + label));
    }
    int x = margin;
    const int craftTop = top + margin + rows * (balloonHeight + label + 4);
    for (const NamedImage& craft : crafts) {
        // Whole-number arithmetic: a 760 × 310 craft gives 318, then 238. drawNamed fits the
        // picture into that box, so its proportions survive the cut to three quarters. The image
        // height is a divisor and must not be zero.
        const int w = craft.image.width() * 130 / craft.image.height() * 3 / 4;
        const int boxWidth = std::min(w, 380);
        drawNamed(craft, QRect(x, craftTop, boxWidth, 130));
        x += boxWidth + 20;
    }
}

// Median cut over a 5-bit-per-channel histogram: a 256-colour palette keeps the committed sheet
// small while the thumbnails stay faithful.
QList<QRgb> palette(const QImage& image) {
    struct Bin {
        int key = 0;
        double count = 0, r = 0, g = 0, b = 0;
    };
    // One slot per 15-bit key: the colour 200, 100, 50 shrinks to 25, 12, 6 and lands in slot
    // 25990. The sums keep the full 8-bit values, so the final averages are finer than the bins.
    std::vector<Bin> bins(32768);
    for (int y = 0; y < image.height(); ++y) {
        // Reading the row as QRgb needs a 32-bit format, which the RGB32 sheet from render
        // provides.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            Bin& bin = bins[std::size_t(((qRed(p) >> 3) << 10) | ((qGreen(p) >> 3) << 5) |
                                        (qBlue(p) >> 3))];
            bin.count += 1;
            bin.r += qRed(p);
            bin.g += qGreen(p);
            bin.b += qBlue(p);
        }
    }
    std::vector<Bin> used;
    for (std::size_t k = 0; k < bins.size(); ++k)
        if (bins[k].count > 0) {
            bins[k].key = int(k);
            used.push_back(bins[k]);
        }
    auto channel = [](const Bin& bin, int c) { return (bin.key >> (10 - 5 * c)) & 31; };
    struct Box {
        std::size_t begin, end;
    };
    // Boxes are half-open ranges of used that never overlap, so sorting inside one leaves the
    // others intact.
    std::vector<Box> boxes{{0, used.size()}};
    auto spread = [&](const Box& box, int& widest) {
        std::array<int, 3> low{31, 31, 31}, high{0, 0, 0};
        double count = 0;
        for (std::size_t k = box.begin; k < box.end; ++k) {
            for (int c = 0; c < 3; ++c) {
                low[std::size_t(c)] = std::min(low[std::size_t(c)], channel(used[k], c));
                high[std::size_t(c)] = std::max(high[std::size_t(c)], channel(used[k], c));
            }
            count += used[k].count;
        }
        widest = 0;
        for (int c = 1; c < 3; ++c)
            if (high[std::size_t(c)] - low[std::size_t(c)] >
                high[std::size_t(widest)] - low[std::size_t(widest)])
                widest = c;
        // Weighs the widest channel range by the root of the pixel count: a range of 10 over 400
        // pixels scores 200 and beats a range of 3 over 2500 pixels with 150.
        return double(high[std::size_t(widest)] - low[std::size_t(widest)]) * std::sqrt(count);
    };
    while (boxes.size() < 256) {
        std::size_t best = 0;
        int bestChannel = 0;
        double bestScore = -1;
        for (std::size_t k = 0; k < boxes.size(); ++k) {
            if (boxes[k].end - boxes[k].begin < 2)
                continue;
            int widest = 0;
            const double score = spread(boxes[k], widest);
            if (score > bestScore) {
                bestScore = score;
                best = k;
                bestChannel = widest;
            }
        }
        // The score stays at -1 once each box is down to a single bin, so an image with few
        // colours gets a shorter palette.
        if (bestScore <= 0)
            break;
        Box box = boxes[best];
        std::sort(used.begin() + std::ptrdiff_t(box.begin), used.begin() + std::ptrdiff_t(box.end),
                  [&](const Bin& a, const Bin& b) {
                      return channel(a, bestChannel) < channel(b, bestChannel);
                  });
        double total = 0, half = 0;
        for (std::size_t k = box.begin; k < box.end; ++k)
            total += used[k].count;
        std::size_t middle = box.begin;
        while (middle < box.end - 1 && half + used[middle].count < total / 2)
            half += used[middle++].count;
        // Keeps at least one bin on either side of the cut. With counts 90, 5, 5 the walk stops at
        // the first bin, and the clamp moves the cut just behind it; an empty box would make the
        // averages below divide by zero.
        middle = std::clamp(middle, box.begin + 1, box.end - 1);
        boxes[best] = {box.begin, middle};
        boxes.push_back({middle, box.end});
    }
    QList<QRgb> colours;
    for (const Box& box : boxes) {
        double count = 0, r = 0, g = 0, b = 0;
        for (std::size_t k = box.begin; k < box.end; ++k) {
            count += used[k].count;
            r += used[k].r;
            g += used[k].g;
            b += used[k].b;
        }
        colours.append(qRgb(int(r / count + 0.5), int(g / count + 0.5), int(b / count + 0.5)));
    }
    return colours;
}

} // namespace

namespace ContactSheet {

QImage render(const QList<NamedImage>& images) {
    qsizetype balloonCount = 0;
    for (const NamedImage& image : images)
        balloonCount += image.name.startsWith(QLatin1String("balloon-")) ? 1 : 0;
    const int rows = int((balloonCount + columns - 1) / columns);
    const int width = 2 * margin + columns * cell;
    const int height = 2 * panelHeight(rows);
    // The new image starts with undefined pixels; the two panel backgrounds cover it completely.
    QImage sheet(width, height, QImage::Format_RGB32);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    drawPanel(p, images, 0, width, false);
    drawPanel(p, images, panelHeight(rows), width, true);
    p.end();
    // ThresholdDither takes the closest palette colour instead of spreading the error, so flat
    // areas stay free of speckle.
    return sheet.convertToFormat(QImage::Format_Indexed8, palette(sheet), Qt::ThresholdDither);
}

} // namespace ContactSheet
