/*
 * Turns one point of the envelope into a colour. envelopeColour chooses a painting function by the
 * skin's pattern, and that function works from the skin and the point alone, so points may be
 * asked for in any order and from several threads. Motifs are signed distances in catalogue
 * pixels, negative within the shape; inside() makes coverage of them and blend() lays a colour
 * over the ground. Chance comes from hashes of gore, row and seed, so a cell looks the same at
 * each call. Several functions read fixed places in the colour list, so a skin must bring enough
 * colours for its pattern.
 */
#include "BalloonSkin.h"

#include <numbers>

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// Column i is not wrapped: with a stagger, a point in the last gore can land in column `gores`,
// which is column 0 seen across the seam. Code that hashes i has to wrap it first, or a motif cut
// by the seam gets two different halves.
struct Cell {
    int i = 0, j = 0;
    float dx = 0, dy = 0; // offset from the cell centre in pixels
    float halfWidth = 0, halfHeight = 0;
};

// Cell of a gore × row grid; odd rows shifted by half a gore when `stagger` is set.
Cell cellAt(const EnvelopePoint& p, float stagger = 0) {
    // With x = 3.7, y = 1.25 and a stagger of 0.5, row 1 is odd, so x becomes 4.2: column 4, dx =
    // -0.3 of the cell width and dy = -0.25 of its height.
    Cell c;
    c.j = int(std::floor(p.y));
    const float x = p.x + ((c.j & 1) ? stagger : 0.0f);
    c.i = int(std::floor(x));
    c.dx = (fract(x) - 0.5f) * p.cellWidth;
    c.dy = (fract(p.y) - 0.5f) * p.cellHeight;
    c.halfWidth = p.cellWidth / 2;
    c.halfHeight = p.cellHeight / 2;
    return c;
}

// The smaller half-size keeps round motifs within the cell where gores narrow, so they shrink with
// it and are not squeezed.
float cellRadius(const Cell& c) {
    return std::min(c.halfWidth, c.halfHeight);
}

// Distance-like coverage with a soft edge one output pixel wide at every size (the image is
// rendered supersampled).
float inside(float signedDistance, const EnvelopePoint& p) {
    // The edges are passed high to low, which turns the ramp round: 1 at -0.6 pixel, 0.5 on the
    // outline, 0 at +0.6 pixel. p.pixel must not be zero, as the width of the ramp is a divisor.
    return smoothstep(0.6f * p.pixel, -0.6f * p.pixel, signedDistance);
}

// Five-pointed star with its tip up; returns a signed distance approximation.
float starDistance(float x, float y, float outer) {
    const float inner = outer * 0.45f;
    const float r = std::hypot(x, y);
    float a = std::atan2(x, -y); // 0 = up
    const float sector = 2 * pi / 5;
    // Folds the five tips onto one half sector, so a single edge serves the whole star: 100° is
    // nearest the tip at 72° and becomes 28°.
    a = std::fabs(a - sector * std::round(a / sector)); // 0 … sector/2 from the nearest tip
    // Edge from the tip (outer, 0) to the notch (inner, sector / 2), in polar form.
    const float ox = outer, oy = 0;
    const float ix = inner * std::cos(sector / 2), iy = inner * std::sin(sector / 2);
    const float ex = ix - ox, ey = iy - oy;
    const float dxr = std::cos(a), dyr = std::sin(a);
    // Radius at which the ray at angle a crosses the line from tip to notch: `outer` at a = 0,
    // `inner` at half a sector.
    const float edge = (ox * ey - oy * ex) / (dxr * ey - dyr * ex);
    // The gap along the ray is longer than the distance to a slanted edge, so it is scaled down to
    // keep the soft rim from getting too thin.
    return (r - edge) * 0.6f;
}

float heartDistance(float x, float y, float size) {
    // Implicit heart (x² + y² − 1)³ − x²y³ with y up; scaled so the heart is about `size` wide.
    const float hx = x / size * 1.25f, hy = -y / size * 1.25f + 0.15f;
    const float a = hx * hx + hy * hy - 1;
    // Negative inside and zero on the outline. The value has no unit, so multiplying by the size
    // gives only a rough pixel distance: the outline stays exact, the softness varies a little
    // along it.
    const float f = a * a * a - hx * hx * hy * hy * hy;
    return f * size * 0.5f;
}

// Wraps the index at both ends, so negative rows and stripes work too: with three colours, -1
// gives the last one. The list must not be empty, since its size is the modulus.
Rgb pick(const BalloonSkin& s, int index) {
    return s.colours[std::size_t(floorMod(index, int(s.colours.size())))];
}

Rgb blend(Rgb under, Rgb over, float coverage) {
    return mix(under, over, coverage);
}

// The sequence runs on across the seam when the gore count is a multiple of the colour count, as
// with 14 gores and seven colours.
Rgb goreColour(const BalloonSkin& s, const EnvelopePoint& p) {
    return pick(s, int(std::floor(p.x)));
}

Rgb bands(const BalloonSkin& s, const EnvelopePoint& p) {
    // A crown in the first colour, then rows; a thin light pinstripe between rows.
    const int row = int(std::floor(p.y));
    Rgb c = row < 1 ? s.colours[0] : pick(s, row);
    // The pinstripe straddles the boundary: at 0.05 of a row from it the value is 0.9 and the
    // stripe begins, at 0.02 it is 0.96 and the stripe has its full 55 % white.
    const float edge = std::fabs(fract(p.y) - 0.5f) * 2; // 1 at row boundaries
    c = blend(c, hex(0xFFFFFF), 0.55f * edgeStep(0.9f, 0.96f, edge, p.pixel));
    return c;
}

Rgb chevrons(const BalloonSkin& s, const EnvelopePoint& p) {
    // 1 at the gore's edges and 0 in its middle, so neighbouring gores meet at the same height and
    // the rows join into one zigzag. At y = 1.2 the middle is still in row 1 while the edge
    // reaches 2.1, row 2.
    const float tri = std::fabs(fract(p.x) - 0.5f) * 2;
    const float y = p.y + tri * 0.9f;
    return pick(s, int(std::floor(y)));
}

Rgb stars(const BalloonSkin& s, const EnvelopePoint& p) {
    Rgb c = mix(s.colours[0], lighter(s.colours[0], 0.25f), clamp01(1 - p.v * 1.5f));
    if (p.v < 0.09f)
        return s.colours[1];
    c = blend(c, s.colours[1], inside((0.105f - p.v) * 600, p));
    const Cell cell = cellAt(p, 0.5f);
    if (cell.j < 1)
        return c;
    const float d = starDistance(cell.dx, cell.dy, cellRadius(cell) * 0.72f);
    // Stars alternate between the third and fourth colours from cell to cell.
    return blend(c, pick(s, 2 + (cell.i + cell.j) % 2), inside(d, p));
}

Rgb dots(const BalloonSkin& s, const EnvelopePoint& p) {
    const Cell cell = cellAt(p, 0.5f);
    const float d = std::hypot(cell.dx, cell.dy) - cellRadius(cell) * 0.52f;
    // The row's parity chooses the second or third colour, so a row of dots has one colour
    // throughout.
    return blend(s.colours[0], pick(s, 1 + (cell.j & 1)), inside(d, p));
}

Rgb checker(const BalloonSkin& s, const EnvelopePoint& p) {
    const int i = int(std::floor(p.x)), j = int(std::floor(p.y));
    Rgb c = ((i + j) & 1) ? s.colours[1] : s.colours[0];
    // Cream piping where the squares meet.
    const float ex = std::fabs(fract(p.x) - 0.5f) * p.cellWidth;
    const float ey = std::fabs(fract(p.y) - 0.5f) * p.cellHeight;
    // Distance to the nearest side of the square. Both neighbours draw 2.2 pixels of piping, which
    // makes one line of 4.4.
    const float distance = std::min(p.cellWidth / 2 - ex, p.cellHeight / 2 - ey);
    return blend(c, s.colours[2], inside(distance - 2.2f, p));
}

// The hash takes the wrapped column, so a patch cut by the seam keeps its colour. The test on (i +
// j) % 3 uses the unwrapped one and agrees across the seam only when the gore count is divisible
// by three.
Rgb quilt(const BalloonSkin& s, const EnvelopePoint& p) {
    const Cell cell = cellAt(p, 0.5f);
    const int count = int(s.colours.size());
    // Neighbouring patches never share a colour: pick, then step away from the left neighbour.
    int index = int(hashInts(floorMod(cell.i, s.gores), cell.j, s.seed) % std::uint32_t(count));
    if ((cell.i + cell.j) % 3 == 0)
        index = (index + 1) % count;
    Rgb c = s.colours[std::size_t(index)];
    const float edge =
        std::min(cell.halfWidth - std::fabs(cell.dx), cell.halfHeight - std::fabs(cell.dy));
    // Dashed stitching just inside each patch.
    const float along = std::fabs(cell.dx) > cell.halfWidth - 4 ? cell.dy : cell.dx;
    const float dash = fract(along / 7.0f) < 0.55f ? 1.0f : 0.0f;
    c = blend(c, lighter(c, 0.6f), dash * inside(std::fabs(edge - 4.0f) - 0.9f, p));
    return blend(c, darker(c, 0.3f), inside(edge - 1.2f, p));
}

Rgb twoTone(const BalloonSkin& s, const EnvelopePoint& p) {
    // One wave spans two gores, so an even gore count is needed for the line to close behind.
    const float divide = 0.56f + 0.035f * std::sin(p.x * 2 * pi / 2.0f);
    const float t = (p.v - divide) * 600; // about pixels
    Rgb c = t < 0 ? s.colours[0] : s.colours[1];
    c = blend(c, s.colours[2], inside(std::fabs(t) - 7.0f, p));
    return c;
}

Rgb spiral(const BalloonSkin& s, const EnvelopePoint& p) {
    // Going once round lowers the stripe number by four, so the colour count has to divide four
    // for the stripes to meet. With 0.7 y = 2.1 and 16 gores, stripe 2 at x = 0 meets stripe -2 at
    // x = 16, both the first colour.
    const float turn = p.x / float(s.gores) * 4.0f; // four stripes wrap once around
    const int stripe = int(std::floor(p.y * 0.7f - turn));
    Rgb c = pick(s, stripe);
    // The cap hides the place where the stripes crowd together.
    if (p.v < 0.06f)
        c = s.colours[0];
    return c;
}

Rgb harlequin(const BalloonSkin& s, const EnvelopePoint& p) {
    const float a = p.x + p.y, b = p.x - p.y;
    const int ia = int(std::floor(a)), ib = int(std::floor(b));
    Rgb c = ((ia + ib) & 1) ? s.colours[1] : s.colours[0];
    // Replaces half of the first colour's diamonds: (2, 0) gets the third colour, (1, 1) keeps the
    // first and (2, 1) the second. An even gore count keeps both parities across the seam.
    if (floorMod(ia, 2) == 0 && floorMod(ib, 2) == 0)
        c = s.colours[2];
    const float ea = std::min(fract(a), 1 - fract(a)), eb = std::min(fract(b), 1 - fract(b));
    // The factor is about 1/√2, since a and b each grow √2 times as fast along their normals as x
    // or y does.
    const float distance = std::min(ea, eb) * std::min(p.cellWidth, p.cellHeight) * 0.7f;
    return blend(c, darker(c, 0.18f), inside(distance - 1.0f, p));
}

Rgb hearts(const BalloonSkin& s, const EnvelopePoint& p) {
    const Cell cell = cellAt(p, 0.5f);
    Rgb c = s.colours[0];
    // The top row holds no hearts; its last quarter fades from the cap's colour into the ground.
    if (cell.j < 1)
        return blend(s.colours[1], c, smoothstep(0.75f, 0.95f, fract(p.y)));
    const float d = heartDistance(cell.dx, cell.dy, cellRadius(cell) * 1.2f);
    return blend(c, (cell.j % 3 == 0) ? s.colours[2] : s.colours[1], inside(d, p));
}

Rgb sunburst(const BalloonSkin& s, const EnvelopePoint& p) {
    // One arch per gore, up to 0.05 (30 pixels) higher in the middle than at the gore's edges,
    // where the arches meet.
    const float scallop = 0.5f - 0.05f * std::fabs(std::sin(p.x * pi));
    const float t = (p.v - scallop) * 600;
    if (p.v < 0.1f)
        return blend(s.colours[0], s.colours[3], inside((0.1f - p.v) * 600 - 20, p));
    Rgb c = (int(std::floor(p.x)) & 1) ? s.colours[1] : s.colours[0];
    c = blend(c, s.colours[2], smoothstep(-0.6f * p.pixel, 0.6f * p.pixel, t));
    c = blend(c, s.colours[3], inside(std::fabs(t - 12) - 4.0f, p));
    return c;
}

Rgb waves(const BalloonSkin& s, const EnvelopePoint& p) {
    const float y = p.y + 0.28f * std::sin(p.x * 2 * pi / 2.0f);
    const int row = int(std::floor(y));
    Rgb c = pick(s, row);
    const float crest = fract(y);
    // The fraction nears 1 at the lower edge of a stripe, so the foam brightens downwards and
    // stops sharply where the next stripe starts.
    c = blend(c, lighter(c, 0.35f), smoothstep(0.82f, 1.0f, crest) * 0.6f);
    return c;
}

Rgb scales(const BalloonSkin& s, const EnvelopePoint& p) {
    // Rows of discs hanging from the row above; the upper row lies over the lower one, so
    // only the rounded lower edge of each scale shows.
    const int j0 = int(std::floor(p.y));
    // More than half a gore wide, so discs side by side overlap and leave no gap at their widest.
    const float radius = std::max(p.cellWidth * 0.56f, p.cellHeight * 0.9f);
    // Upper rows are tried first and the first disc that holds the point wins, which is what lays
    // them over the lower ones. Turning the loop round would turn the overlap round.
    for (int j = j0 - 2; j <= j0; ++j) {
        const float shift = (j & 1) ? 0.5f : 0.0f;
        const float x = p.x + shift;
        const float dx = (fract(x) - 0.5f) * p.cellWidth;
        const float dy = (p.y - float(j)) * p.cellHeight; // below the row's top edge
        if (dy < 0)
            continue;
        const float d = std::hypot(dx, dy) - radius;
        if (d > 0.6f * p.pixel)
            continue;
        const int i = floorMod(int(std::floor(x)), s.gores);
        const bool accent = random01(i, j, s.seed) < 0.1f;
        Rgb c = accent ? s.colours[2] : ((j & 1) ? s.colours[0] : s.colours[1]);
        c = blend(c, lighter(c, 0.22f), clamp01(1 - dy / radius) * 0.7f);
        c = blend(c, darker(c, 0.3f), inside(-d - 2.0f, p));
        return c;
    }
    return s.colours[1];
}

Rgb candy(const BalloonSkin& s, const EnvelopePoint& p) {
    // Each gore carries the full set of stripes, so the pattern closes with any gore count.
    const float f = fract(p.x);
    if (f < 0.5f)
        return s.colours[0];
    if (f < 0.62f || f > 0.88f)
        return s.colours[1];
    return s.colours[2];
}

Rgb crown(const BalloonSkin& s, const EnvelopePoint& p) {
    // The cap hangs lowest at the gore's edges (0.235) and rises to 0.165 in the middle; its trim
    // line runs 7 pixels above that edge.
    const float capEdge = 0.2f + 0.035f * std::cos(p.x * 2 * pi);
    if (p.v < capEdge)
        return blend(s.colours[0], s.colours[2],
                     inside(std::fabs((p.v - capEdge) * 600 + 7) - 3, p));
    Rgb c = (int(std::floor(p.x)) & 1) ? s.colours[2] : s.colours[1];
    const float skirt = (p.v - 0.8f) * 600;
    c = blend(c, s.colours[3], smoothstep(-0.6f * p.pixel, 0.6f * p.pixel, skirt));
    c = blend(c, s.colours[2], inside(std::fabs(skirt - 8) - 3.0f, p));
    return blend(c, s.colours[2], inside(std::fabs((p.v - capEdge) * 600 + 7) - 3, p));
}

Rgb flowers(const BalloonSkin& s, const EnvelopePoint& p) {
    const Cell cell = cellAt(p, 0.5f);
    Rgb c = ((cell.j & 1) ? s.colours[0] : mix(s.colours[0], s.colours[3], 0.35f));
    if (cell.j < 1)
        return s.colours[3];
    const float r = std::hypot(cell.dx, cell.dy);
    const float a = std::atan2(cell.dy, cell.dx) + float(cell.i) * 0.7f;
    // |cos 2.5a| peaks five times in a turn, giving five petals. The jump of 2π in atan2 shifts
    // the cosine by 5π, which the absolute value hides.
    const float petals = cellRadius(cell) * 0.78f * (0.55f + 0.45f * std::fabs(std::cos(2.5f * a)));
    c = blend(c, s.colours[1], inside(r - petals, p));
    return blend(c, s.colours[2], inside(r - cellRadius(cell) * 0.2f, p));
}

Rgb argyle(const BalloonSkin& s, const EnvelopePoint& p) {
    const float a = p.x + p.y, b = p.x - p.y;
    const int ia = int(std::floor(a)), ib = int(std::floor(b));
    Rgb c = ((ia + ib) & 1) ? s.colours[1] : s.colours[0];
    // Thin overcheck lines running through the middle of the diamonds.
    const float la = std::fabs(fract(a + 0.5f) - 0.5f), lb = std::fabs(fract(b + 0.5f) - 0.5f);
    const float scale = std::min(p.cellWidth, p.cellHeight) * 0.7f;
    const float line = std::min(la, lb) * scale;
    // a + b is twice x, so the dashes follow x alone, six to a gore.
    const float dash = fract((a + b) * 3.0f) < 0.6f ? 1.0f : 0.0f;
    return blend(c, s.colours[2], dash * inside(line - 1.3f, p));
}

Rgb clouds(const BalloonSkin& s, const EnvelopePoint& p) {
    Rgb c = mix(s.colours[2], s.colours[0], smoothstep(0.0f, 0.6f, p.v));
    const Cell cell = cellAt(p, 0.5f);
    if (cell.j < 1)
        return c;
    const float r = cellRadius(cell);
    const float jitter = (random01(floorMod(cell.i, s.gores), cell.j, s.seed) - 0.5f) * r * 0.5f;
    const float x = cell.dx - jitter, y = cell.dy;
    // Taking the least distance joins the three puffs into one shape; taking the greatest with the
    // base line afterwards cuts all three off level.
    float d = std::hypot(x, y + r * 0.05f) - r * 0.42f;
    d = std::min(d, std::hypot(x + r * 0.45f, y - r * 0.12f) - r * 0.3f);
    d = std::min(d, std::hypot(x - r * 0.48f, y - r * 0.1f) - r * 0.32f);
    d = std::max(d, y - r * 0.32f); // flat bottom
    const Rgb cloud = blend(s.colours[1], mix(s.colours[1], s.colours[0], 0.25f),
                            smoothstep(-r * 0.4f, r * 0.3f, y));
    return blend(c, cloud, inside(d, p));
}

Rgb bunting(const BalloonSkin& s, const EnvelopePoint& p) {
    Rgb c = s.colours[0];
    const int j = int(std::floor(p.y));
    if (j < 1)
        return s.colours[1];
    if ((j & 1) == 0)
        return c;
    // Flags hang in odd rows only, so j / 2 counts flag rows: 1, 3 and 5 give 0, 1 and 2, and
    // every other one is shifted. The parity of j itself would shift them all.
    const float shift = ((j / 2) & 1) ? 0.5f : 0.0f;
    const float x = p.x + shift;
    const float dx = (fract(x) - 0.5f) * p.cellWidth;
    const float t = fract(p.y); // 0 at the string
    // The flag narrows evenly to a point at 0.92 of the row: 0.44 of a gore to each side at the
    // string, 0.22 halfway down.
    const float halfWidth = p.cellWidth * 0.44f * (1 - t / 0.92f);
    const float d = std::max(std::fabs(dx) - halfWidth, -t * p.cellHeight) * 0.7f;
    const int i = int(std::floor(x));
    // Keeps flags off the ground colour: with five colours the index runs from 1 to 4. At least
    // two colours are needed, or the modulus is zero.
    c = blend(c, pick(s, 1 + floorMod(i + j, int(s.colours.size()) - 1)), inside(d, p));
    return blend(c, hex(0x7E5A3C), inside(std::fabs(t * p.cellHeight) - 1.2f, p));
}

Rgb honeycomb(const BalloonSkin& s, const EnvelopePoint& p) {
    // Pointy-top hexagons, one per gore across; rows are spaced along the meridian so the cells
    // are regular at the equator and narrow towards the crown like a globe's.
    const float sx = p.cellWidth, sy = p.cellHeight;
    const float px = p.x * sx, py = p.y * sy;
    // The last factor fits the hexagon to the row height and is 1 when a row is 0.866 of a gore
    // high. Its points then reach two thirds of a row from the centre, into the next row.
    auto edgeOf = [&](int i, int j, float& dx, float& dy) {
        const float shift = (j & 1) ? 0.5f : 0.0f;
        dx = std::fabs(px - (float(i) + 0.5f + shift) * sx);
        dy = std::fabs(py - (float(j) + 0.5f) * sy);
        // 1 on the hexagon's edge: flat sides left and right, slanted ones above and below.
        return std::max(dx, 0.5f * dx + 0.866f * dy * (sx / (sy * 1.1547f))) / (sx * 0.5f);
    };
    float best = 1e9f;
    int bi = 0, bj = 0;
    const int j0 = int(std::floor(p.y));
    // Because the points reach into neighbouring rows, the cells around are tried as well and the
    // one with the lowest edge value owns the point.
    for (int j = j0 - 1; j <= j0 + 1; ++j) {
        const float shift = (j & 1) ? 0.5f : 0.0f;
        const int i0 = int(std::floor(p.x - shift));
        for (int i = i0 - 1; i <= i0 + 1; ++i) {
            float dx, dy;
            const float e = edgeOf(i, j, dx, dy);
            if (e < best) {
                best = e;
                bi = i;
                bj = j;
            }
        }
    }
    const bool accent = random01(floorMod(bi, s.gores), bj, s.seed) < 0.3f;
    Rgb c = accent ? s.colours[1] : s.colours[0];
    c = blend(c, lighter(c, 0.3f), clamp01(1 - best) * 0.5f);
    return blend(c, s.colours[2], edgeStep(0.84f, 0.9f, best, p.pixel));
}

Rgb sunsetGores(const BalloonSkin& s, const EnvelopePoint& p) {
    if (int(std::floor(p.x)) & 1)
        return s.colours[4];
    const float t = clamp01(p.v * 1.1f) * 3;
    // Capped so that t = 3, reached near the mouth, ends on the fourth colour and does not start a
    // blend into the fifth, which belongs to the odd gores.
    const int k = std::min(int(t), 2);
    return mix(s.colours[std::size_t(k)], s.colours[std::size_t(k + 1)], smoothstep(0, 1, t - k));
}

Rgb confetti(const BalloonSkin& s, const EnvelopePoint& p) {
    Rgb c = s.colours[0];
    const Cell cell = cellAt(p, 0.5f);
    const int i = floorMod(cell.i, s.gores);
    const float r = cellRadius(cell);
    // Settles two things: below 0.5 the piece is round, above it the same number sets the strip's
    // tilt, from 3 to 6 radians.
    const float roll = random01(i, cell.j, s.seed);
    // A seed of its own for each draw keeps place, shape and colour unrelated. The shift is at
    // most 0.4 r each way, so a round piece of 0.42 r stays within its cell.
    const float ox = (random01(i, cell.j, s.seed + 1) - 0.5f) * r * 0.8f;
    const float oy = (random01(i, cell.j, s.seed + 2) - 0.5f) * r * 0.8f;
    // random01 stays below 1, so six colours give 1 to 5 and no piece vanishes in the ground
    // colour.
    const int colour = 1 + int(random01(i, cell.j, s.seed + 3) * float(s.colours.size() - 1));
    const float x = cell.dx - ox, y = cell.dy - oy;
    float d;
    if (roll < 0.5f) {
        d = std::hypot(x, y) - r * 0.42f;
    } else {
        // A small tilted strip.
        const float angle = roll * 6.0f;
        const float u = x * std::cos(angle) + y * std::sin(angle);
        const float v = -x * std::sin(angle) + y * std::cos(angle);
        d = std::max(std::fabs(u) - r * 0.55f, std::fabs(v) - r * 0.2f);
    }
    return blend(c, pick(s, colour), inside(d, p));
}

} // namespace

Rgb envelopeColour(const BalloonSkin& skin, const EnvelopePoint& p) {
    // There is no default, so a compiler can warn when a new pattern lacks its case. The return
    // below serves values outside the enumeration and needs a colour list that is not empty.
    switch (skin.pattern) {
    case EnvelopePattern::gores:
        return goreColour(skin, p);
    case EnvelopePattern::bands:
        return bands(skin, p);
    case EnvelopePattern::chevrons:
        return chevrons(skin, p);
    case EnvelopePattern::stars:
        return stars(skin, p);
    case EnvelopePattern::dots:
        return dots(skin, p);
    case EnvelopePattern::checker:
        return checker(skin, p);
    case EnvelopePattern::quilt:
        return quilt(skin, p);
    case EnvelopePattern::twoTone:
        return twoTone(skin, p);
    case EnvelopePattern::spiral:
        return spiral(skin, p);
    case EnvelopePattern::harlequin:
        return harlequin(skin, p);
    case EnvelopePattern::hearts:
        return hearts(skin, p);
    case EnvelopePattern::sunburst:
        return sunburst(skin, p);
    case EnvelopePattern::waves:
        return waves(skin, p);
    case EnvelopePattern::scales:
        return scales(skin, p);
    case EnvelopePattern::candy:
        return candy(skin, p);
    case EnvelopePattern::crown:
        return crown(skin, p);
    case EnvelopePattern::flowers:
        return flowers(skin, p);
    case EnvelopePattern::argyle:
        return argyle(skin, p);
    case EnvelopePattern::clouds:
        return clouds(skin, p);
    case EnvelopePattern::bunting:
        return bunting(skin, p);
    case EnvelopePattern::honeycomb:
        return honeycomb(skin, p);
    case EnvelopePattern::sunsetGores:
        return sunsetGores(skin, p);
    case EnvelopePattern::confetti:
        return confetti(skin, p);
    }
    return skin.colours.front();
}
