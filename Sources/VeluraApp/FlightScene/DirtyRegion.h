#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <memory>
#include <vector>

// Areas of the view (points, y down) to draw again.
using DirtyAreas = std::vector<QRect>;

// The changed areas of a frame, kept small: every pixel the panels repaint is cleared, blended,
// sent to the X server and composited again there. A sprite's area follows what it shows rather
// than its box.
namespace DirtyRegion {

// What one more rectangle costs, in pixels of area: each is one more request to the X server
// and one more pass through Qt's and the compositor's per-rectangle work, which together take
// about as long as clearing, blending and compositing this many pixels.
constexpr int rectangleCost = 2048;
// Rows are looked at in groups of this many when outlining: finer gains little.
constexpr int outlineRows = 4;

// A few rectangles (device pixels from the image's top-left corner) covering every pixel of an
// image that shows anything, chosen to keep their area plus `rectangleCost` each small. Every
// pixel with any bit set counts: only a pixel of nothing at all changes nothing it is drawn over.
using Outline = std::vector<QRect>;
std::shared_ptr<const Outline> outline(const QImage& image);

// The outline of an image drawn with its top-left device pixel at `pixel`, in view points at
// `devicePixelRatio` device pixels per point.
void addOutline(DirtyAreas& dirty, const Outline& outline, QPoint pixel, double devicePixelRatio);

// What a move from one drawing to the next changes. Outlines of as many rectangles (the same
// image, or one turned a step further) are joined rectangle by rectangle: a move of a few pixels
// then grows each rectangle by that much instead of adding slivers around it.
void addMove(DirtyAreas& dirty, const Outline& from, QPoint fromPixel, const Outline& to,
             QPoint toPixel, double devicePixelRatio);

// The union of `areas` (empty ones ignored), built band by band in the region's own order:
// uniting hundreds of rectangles one after another costs the square of their number.
QRegion united(const DirtyAreas& areas);

} // namespace DirtyRegion
