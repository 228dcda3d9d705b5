#pragma once

#include <QFont>

// The sheets' system font at a size in pixels (the design's points are logical pixels). The CJK
// family comes right after the default one, so Chinese text never falls back to Japanese or
// Korean glyph forms.
namespace FlightFont {
QFont font(qreal pixelSize, QFont::Weight weight = QFont::Normal);
} // namespace FlightFont
