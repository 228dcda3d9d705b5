/*
 * Works out which parts of the canvas to repaint when images appear, vanish or move. outline
 * reduces an image to a few pixel rectangles around what it shows; addOutline and addMove place
 * such rectangles at a pixel position and append them, in points, to a list; united turns the list
 * into one QRegion. The rectangles may cover too much but must not cover too little, or traces of
 * the old picture would stay on the canvas.
 */
#include "FlightScene/DirtyRegion.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace DirtyRegion {

namespace {

// Columns [left, right) of a row or a band.
struct Span {
    // Starting inverted lets min and max take in the first value without a special case.
    int left = INT_MAX;
    int right = INT_MIN; // none while left >= right
    bool isEmpty() const { return left >= right; }
    bool operator==(const Span&) const = default;
};

// Rounds outwards, so that partly covered points are included: at ratio 2, pixels 3 up to 7 become
// points 1 up to 4.
QRect inPoints(const QRect& pixels, QPoint at, double ratio) {
    if (ratio == 1)
        return pixels.translated(at);
    const int x0 = int(std::floor((at.x() + pixels.left()) / ratio));
    const int y0 = int(std::floor((at.y() + pixels.top()) / ratio));
    // Left plus width is the exclusive edge; QRect::right() would be one less.
    const int x1 = int(std::ceil((at.x() + pixels.left() + pixels.width()) / ratio));
    const int y1 = int(std::ceil((at.y() + pixels.top() + pixels.height()) / ratio));
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

} // namespace

std::shared_ptr<const Outline> outline(const QImage& image) {
    auto rects = std::make_shared<Outline>();
    const int width = image.width();
    const int height = image.height();
    if (width <= 0 || height <= 0)
        return rects;
    // The scan below reads 32-bit pixels; an image of another depth counts as filled completely.
    if (image.depth() != 32) {
        rects->push_back(image.rect());
        return rects;
    }

    // The columns that show anything in each group of rows.
    const int groups = (height + outlineRows - 1) / outlineRows;
    std::vector<Span> hull(static_cast<std::size_t>(groups));
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // The whole value is compared with zero, so an opaque black pixel still counts as showing
        // something.
        int left = 0;
        while (left < width && line[left] == 0)
            ++left;
        if (left == width)
            continue;
        // Needs no bounds check, as the pixel at left is known to be non-zero and stops the loop.
        int right = width;
        while (line[right - 1] == 0)
            --right;
        Span& group = hull[std::size_t(y / outlineRows)];
        group.left = std::min(group.left, left);
        group.right = std::max(group.right, right);
    }

    // The cheapest cover of the groups by runs of whole groups, one rectangle a run, groups that
    // show nothing left out: cost[i] covers groups [0, i); runStart[i] < 0 leaves group i - 1 out.
    std::vector<double> cost(std::size_t(groups) + 1, 0);
    std::vector<int> runStart(std::size_t(groups) + 1, -1);
    for (int end = 1; end <= groups; ++end) {
        if (hull[std::size_t(end - 1)].isEmpty()) {
            cost[std::size_t(end)] = cost[std::size_t(end - 1)];
            continue;
        }
        double best = -1;
        Span run;
        // Tries the runs that end with this group, growing upwards. Say a group has 8 rows and a
        // rectangle costs 100: two groups both covering columns 0 to 10 cost 260 as one run and
        // 360 as two, so they join. At columns 0 to 10 and 30 to 40 one run would cost 740, so
        // they stay apart.
        for (int start = end - 1; start >= 0; --start) {
            const Span& group = hull[std::size_t(start)];
            if (!group.isEmpty()) {
                run.left = std::min(run.left, group.left);
                run.right = std::max(run.right, group.right);
            }
            const double area = double(run.right - run.left) * (end - start) * outlineRows;
            const double candidate = cost[std::size_t(start)] + rectangleCost + area;
            if (best < 0 || candidate < best) {
                best = candidate;
                runStart[std::size_t(end)] = start;
            }
            // A longer run is at least as wide: it cannot win once its area alone loses.
            if (rectangleCost + area >= best)
                break;
        }
        cost[std::size_t(end)] = best;
    }

    // Walks back from the last group, so the rectangles come out from bottom to top. addMove pairs
    // them by index and relies on outlines sharing this order.
    for (int end = groups; end > 0;) {
        const int start = runStart[std::size_t(end)];
        if (start < 0) {
            --end;
            continue;
        }
        Span run;
        int first = INT_MAX;
        int last = INT_MIN;
        // Trims the rectangle to groups that show something and to the image's height: with groups
        // of 8 rows, an image of 20 rows ends at 20, not 24.
        for (int group = start; group < end; ++group) {
            const Span& span = hull[std::size_t(group)];
            if (span.isEmpty())
                continue;
            run.left = std::min(run.left, span.left);
            run.right = std::max(run.right, span.right);
            first = std::min(first, group * outlineRows);
            last = std::max(last, std::min((group + 1) * outlineRows, height));
        }
        rects->push_back(QRect(run.left, first, run.right - run.left, last - first));
        end = start;
    }
    return rects;
}

void addOutline(DirtyAreas& dirty, const Outline& outline, QPoint pixel, double devicePixelRatio) {
    // A ratio of zero, below zero or NaN counts as 1, so nothing is divided by zero.
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    for (const QRect& rect : outline)
        dirty.push_back(inPoints(rect, pixel, ratio));
}

void addMove(DirtyAreas& dirty, const Outline& from, QPoint fromPixel, const Outline& to,
             QPoint toPixel, double devicePixelRatio) {
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    // With different counts the rectangles cannot be paired, so the old and the new place are both
    // added whole.
    if (from.size() != to.size()) {
        addOutline(dirty, from, fromPixel, ratio);
        addOutline(dirty, to, toPixel, ratio);
        return;
    }
    for (std::size_t index = 0; index < from.size(); ++index) {
        const QRect before = inPoints(from[index], fromPixel, ratio);
        const QRect after = inPoints(to[index], toPixel, ratio);
        // Far apart they stay two: their box would take in everything between.
        if (before.intersects(after)) {
            dirty.push_back(before | after);
        } else {
            dirty.push_back(before);
            dirty.push_back(after);
        }
    }
}

QRegion united(const DirtyAreas& areas) {
    std::vector<QRect> rects;
    rects.reserve(areas.size());
    for (const QRect& area : areas) {
        if (!area.isEmpty())
            rects.push_back(area);
    }
    QRegion region;
    // A short list goes straight into the region; the sweep below is for longer ones.
    if (rects.size() < 4) {
        for (const QRect& rect : rects)
            region += rect;
        return region;
    }

    // Rows where a rectangle starts or ends; between two of them the same rectangles are open.
    std::vector<int> edges;
    edges.reserve(2 * rects.size());
    for (const QRect& rect : rects) {
        edges.push_back(rect.top());
        edges.push_back(rect.bottom() + 1);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::sort(rects.begin(), rects.end(),
              [](const QRect& a, const QRect& b) { return a.top() < b.top(); });

    std::vector<const QRect*> open;
    std::vector<Span> spans;
    std::vector<Span> bandSpans; // the band being built, from bandTop to bandBottom
    int bandTop = 0;
    int bandBottom = 0;
    const auto emitBand = [&] {
        for (const Span& span : bandSpans)
            region += QRect(span.left, bandTop, span.right - span.left, bandBottom - bandTop);
    };
    std::size_t next = 0;
    // Sweeps down from edge to edge. A rectangle over rows and columns 0 to 10 and another over 5
    // to 15 give three bands: rows 0 to 5 with columns 0 to 10, rows 5 to 10 with 0 to 15, and
    // rows 10 to 15 with 5 to 15.
    for (std::size_t edge = 0; edge + 1 < edges.size(); ++edge) {
        const int top = edges[edge];
        const int bottom = edges[edge + 1];
        // bottom() is the last row inside, so a rectangle whose last row is 9 is dropped at top
        // 10.
        std::erase_if(open, [top](const QRect* rect) { return rect->bottom() < top; });
        while (next < rects.size() && rects[next].top() <= top)
            open.push_back(&rects[next++]);

        spans.clear();
        for (const QRect* rect : open)
            spans.push_back(Span{rect->left(), rect->right() + 1});
        std::sort(spans.begin(), spans.end(),
                  [](const Span& a, const Span& b) { return a.left < b.left; });
        // Merges in place; the write position never passes the span being read. Touching spans
        // join too: [0, 5) and [5, 9) become [0, 9).
        std::size_t merged = 0;
        for (const Span& span : spans) {
            if (merged > 0 && span.left <= spans[merged - 1].right)
                spans[merged - 1].right = std::max(spans[merged - 1].right, span.right);
            else
                spans[merged++] = span;
        }
        spans.resize(merged);

        // Rows with the same spans as the band above join it.
        if (!bandSpans.empty() && bandBottom == top && spans == bandSpans) {
            bandBottom = bottom;
            continue;
        }
        // Adds nothing the first time, or after a gap, because the band's spans are then empty.
        emitBand();
        bandSpans = spans;
        bandTop = top;
        bandBottom = bottom;
    }
    // The last band has no successor to push it out.
    emitBand();
    return region;
}

} // namespace DirtyRegion
