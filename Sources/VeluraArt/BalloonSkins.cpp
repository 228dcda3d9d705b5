/*
 * Holds the catalogue of balloon skins and hands it out as one shared, read-only list. makeSkins
 * writes the skins down as rows of plain values, skin() turns each row into a BalloonSkin, and
 * balloonSkins builds the list on its first call and returns the same one ever after.
 */
#include "BalloonSkin.h"

namespace {

// Needs at least one colour, because the plate's fill is mixed from the first. For 0xD9443B, 7 %
// of it in the cream gives about (252, 237, 225).
BalloonSkin skin(EnvelopePattern pattern, std::vector<std::uint32_t> colours, int gores,
                 float bandHeight, PlateShape plate, std::uint32_t trim, std::uint32_t seed) {
    BalloonSkin s;
    s.pattern = pattern;
    // List order is kept, since patterns read colours by place; this has to come before the
    // plate's fill.
    for (std::uint32_t c : colours)
        s.colours.push_back(hex(c));
    s.gores = gores;
    s.bandHeight = bandHeight;
    s.plate = plate;
    s.plateTrim = hex(trim);
    // The plate is cream warmed a touch towards the envelope's main colour so it belongs to it.
    s.plateFill = mix(hex(0xFFFAEE), s.colours.front(), 0.07f);
    // Changing a seed reshuffles the patterns that hash it, such as quilt, scales and confetti.
    s.seed = seed;
    return s;
}

std::vector<BalloonSkin> makeSkins() {
    using P = EnvelopePattern;
    using S = PlateShape;
    // The place of a colour decides its use: sunsetGores fades through the first four and paints
    // odd gores in the fifth, so a shorter list would be read past its end. All gore counts are
    // even, which lets alternating gores and two-gore waves close at the seam.
    return {
        skin(P::gores, {0xD9443B, 0xF7ECD4}, 16, 56, S::oval, 0x9E2B25, 11),
        skin(P::gores, {0xE8685A, 0xF19A4A, 0xF2CF5B, 0x8DC66B, 0x4FB2A6, 0x5B8ED6, 0x9A73C8}, 14,
             56, S::cushion, 0x5B4A8A, 12),
        skin(P::bands, {0x2F9C95, 0xF4EEDF, 0xEE7B5F, 0xF2C14E, 0xF4EEDF}, 16, 44, S::band,
             0x1F6E69, 13),
        skin(P::chevrons, {0x3E6FB0, 0xF5F0E4, 0xF2B134, 0xF5F0E4}, 16, 46, S::oval, 0x2D4F80, 14),
        skin(P::stars, {0x6BB3E4, 0x2F5F9E, 0xFFFFFF, 0xFFD866}, 16, 60, S::cushion, 0x2F5F9E, 15),
        skin(P::dots, {0x78C6A3, 0xFFFFFF, 0xF58E7A}, 16, 50, S::oval, 0x3C8A67, 16),
        skin(P::checker, {0x7D5CA6, 0xF4D35E, 0xFBF3DC}, 14, 58, S::band, 0x54397A, 17),
        skin(P::quilt, {0xE07A5F, 0xF2CC8F, 0x81B29A, 0xF4F1DE, 0x5F8FB4, 0xD4A5A5}, 12, 62,
             S::cushion, 0x7A4632, 18),
        skin(P::twoTone, {0xF28B4B, 0x2A6F88, 0xF6E3B4}, 16, 56, S::oval, 0x1E5366, 19),
        skin(P::spiral, {0xE95E8B, 0xFFF1F4}, 16, 52, S::cushion, 0xA83A62, 20),
        skin(P::harlequin, {0x4C9A6A, 0xB9D96C, 0xF7F3E3}, 12, 64, S::oval, 0x2F6B47, 21),
        skin(P::hearts, {0xF8C9D2, 0xD9485F, 0xFFFFFF}, 16, 54, S::band, 0xB3344B, 22),
        skin(P::sunburst, {0xF9D45C, 0xF29B38, 0xD9503F, 0xFFF1C9}, 18, 56, S::oval, 0xA8432F, 23),
        skin(P::waves, {0x1F7A9C, 0x5FB4CA, 0xCDE9F0, 0xFFFFFF, 0x3E95B5}, 16, 40, S::cushion,
             0x175E78, 24),
        skin(P::scales, {0x3BB3A8, 0x2A8C84, 0xF1C85E}, 20, 34, S::oval, 0x1E6E67, 25),
        skin(P::candy, {0xC93A52, 0xFFFFFF, 0x6CC3A0}, 12, 56, S::band, 0x92263A, 26),
        skin(P::crown, {0x2E58A6, 0xF6EAD0, 0xE7B54A, 0xC8412F}, 16, 56, S::cushion, 0x23447F, 27),
        skin(P::flowers, {0xB7A2DA, 0xFFFFFF, 0xF4C542, 0x9A86C7}, 16, 58, S::oval, 0x6C569C, 28),
        skin(P::argyle, {0x7D93B2, 0xE8B7B0, 0xF7F2E8}, 12, 70, S::band, 0x4F6585, 29),
        skin(P::clouds, {0x8CC8EE, 0xFFFFFF, 0x5CA9DE}, 12, 66, S::cushion, 0x3D7FB5, 30),
        skin(P::bunting, {0xF6EFDD, 0xE5574A, 0x3F8FC9, 0xF2B631, 0x55AA72}, 14, 50, S::oval,
             0x7E5A3C, 31),
        skin(P::honeycomb, {0xF1B136, 0xF7D37A, 0xB8761D}, 18, 64, S::cushion, 0x8E5A14, 32),
        skin(P::sunsetGores, {0xFFD36B, 0xF7934C, 0xE8546B, 0x8E4C9E, 0xFFF3E2}, 16, 56, S::band,
             0x743B80, 33),
        skin(P::confetti, {0xEEF0FA, 0xE8574E, 0x3E9BD6, 0xF4BE2E, 0x58B77A, 0xA46BC8}, 24, 26,
             S::oval, 0x5A5A72, 34),
    };
}

} // namespace

const std::vector<BalloonSkin>& balloonSkins() {
    // Built once even if several threads call first at the same time; the reference stays valid
    // until the program ends.
    static const std::vector<BalloonSkin> skins = makeSkins();
    return skins;
}
