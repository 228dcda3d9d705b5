#pragma once

#include <QImage>
#include <QSize>

struct BalloonSkin;

namespace BalloonPainter {

// The catalogue's size.
inline constexpr QSize imageSize{440, 600};

// The size of a balloon painted `scale` times the catalogue's size.
QSize scaledSize(double scale);

// One balloon skin seen from the front (with its name plate) or from behind, at `scale` times the
// catalogue's size: its edges stay as soft in pixels at every size, so a larger one is sharper,
// not blurred. None when an image of that size cannot be had.
QImage paint(const BalloonSkin& skin, bool back, double scale = 1);
// Only `rowCount` rows of that picture from `firstRow` on, as they are there (a gradient may round
// a level differently): pieces painted apart, on several threads at once, make up the whole.
QImage paint(const BalloonSkin& skin, bool back, double scale, int firstRow, int rowCount);

} // namespace BalloonPainter
