#pragma once

#include "Colour.h"

#include <cstdint>
#include <vector>

// The look of one balloon: an envelope pattern painted over a surface of revolution, a name plate
// on the front where the title goes, and the trim of the basket.
enum class EnvelopePattern {
    gores,
    bands,
    chevrons,
    stars,
    dots,
    checker,
    quilt,
    twoTone,
    spiral,
    harlequin,
    hearts,
    sunburst,
    waves,
    scales,
    candy,
    crown,
    flowers,
    argyle,
    clouds,
    bunting,
    honeycomb,
    sunsetGores,
    confetti,
};

enum class PlateShape { oval, cushion, band };

struct BalloonSkin {
    EnvelopePattern pattern = EnvelopePattern::gores;
    std::vector<Rgb> colours;
    int gores = 16;        // panels around the whole envelope
    float bandHeight = 56; // pattern row height along the envelope, in pixels
    PlateShape plate = PlateShape::oval;
    Rgb plateFill = hex(0xFBF6EA);
    Rgb plateTrim = hex(0x8A4B2A);
    std::uint32_t seed = 1;
};

// Point on the envelope handed to a pattern. x counts gores around the envelope (gore k spans
// [k, k+1), the front centre lies at x = 0.5); y counts pattern rows along the meridian.
struct EnvelopePoint {
    float x = 0;
    float y = 0;
    float v = 0;         // 0 at the crown, 1 at the mouth
    float cellWidth = 0; // width of one gore at this height, in pixels
    float cellHeight = 0;
    float pixel = 1; // one output pixel in these pixels: below 1 when painted larger
};

const std::vector<BalloonSkin>& balloonSkins();
Rgb envelopeColour(const BalloonSkin& skin, const EnvelopePoint& p);
