#pragma once

#include "World/Geometry.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

// Text drawn into textures for the sky: dark brown letters on a light halo, centred and
// word-wrapped, at three pixels per point.
namespace FlightWriting {

constexpr double pixelsPerPoint = 3;

struct Texture {
    QImage image; // pixelsPerPoint pixels per point
    Size size;    // points the sprite showing it takes
};

// The font sky texts are drawn with, sized in pixels of the 3× bitmap: "PingFangSC-Medium" or
// "PingFangSC-Semibold" when installed, otherwise Noto Sans CJK SC at the same weight.
QFont font(double pointSize, QFont::Weight weight);

// Line height in points of that font: ceil(ascent + descent + leading).
int lineHeight(double pointSize, QFont::Weight weight);

// The lines `rasterize` draws.
QStringList visibleLines(const QString& text, double width, double fontSize, int lines,
                         QFont::Weight weight);

// `text` laid out at `width` points with at most `lines` lines, the last visible one ending in an
// ellipsis when the text needs more. None for an empty text or when drawing fails.
std::optional<Texture> rasterize(const QString& text, double width, double fontSize, int lines,
                                 QFont::Weight weight);

} // namespace FlightWriting
