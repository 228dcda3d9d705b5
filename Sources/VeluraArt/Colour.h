#pragma once

#include <QColor>
#include <QRgb>

#include <algorithm>
#include <cmath>
#include <cstdint>

// Small colour and noise helpers shared by the painters. Colours are plain sRGB floats in 0…1;
// the artwork is stylised, so no linear-light maths is needed.
struct Rgb {
    float r = 0, g = 0, b = 0;
};

inline Rgb operator+(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Rgb operator*(Rgb a, float k) {
    return {a.r * k, a.g * k, a.b * k};
}
inline Rgb operator*(Rgb a, Rgb b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}

inline float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

inline float smoothstep(float edge0, float edge1, float x) {
    const float t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

// A smoothstep that softens an edge as much, in output pixels, at every size: painted larger,
// so that one output pixel is `pixel` of the catalogue's (below 1), it narrows around its middle.
inline float edgeStep(float edge0, float edge1, float x, float pixel) {
    if (pixel == 1)
        return smoothstep(edge0, edge1, x);
    const float middle = (edge0 + edge1) / 2;
    const float half = (edge1 - edge0) / 2 * pixel;
    return smoothstep(middle - half, middle + half, x);
}

inline Rgb mix(Rgb a, Rgb b, float t) {
    return a * (1 - t) + b * t;
}

inline Rgb hex(std::uint32_t value) {
    return {float((value >> 16) & 0xff) / 255.0f, float((value >> 8) & 0xff) / 255.0f,
            float(value & 0xff) / 255.0f};
}

inline Rgb lighter(Rgb c, float t) {
    return mix(c, Rgb{1, 1, 1}, t);
}
inline Rgb darker(Rgb c, float t) {
    return c * (1 - t);
}

inline float luminance(Rgb c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

inline QColor toQColor(Rgb c, float alpha = 1.0f) {
    return QColor::fromRgbF(clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(alpha));
}

// Premultiplied pixel for QImage::Format_ARGB32_Premultiplied.
inline QRgb premultiplied(Rgb c, float alpha) {
    const float a = clamp01(alpha);
    auto channel = [a](float v) { return int(std::lround(clamp01(v) * a * 255.0f)); };
    return qRgba(channel(c.r), channel(c.g), channel(c.b), int(std::lround(a * 255.0f)));
}

// Integer hash: the same inputs give the same "random" value on every machine and run.
inline std::uint32_t hashInts(std::int32_t a, std::int32_t b, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B1u;
    h ^= std::uint32_t(a) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= std::uint32_t(b) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

inline float random01(std::int32_t a, std::int32_t b, std::uint32_t seed) {
    return float(hashInts(a, b, seed) & 0xFFFFFF) / float(0x1000000);
}

inline int floorMod(int value, int modulus) {
    const int m = value % modulus;
    return m < 0 ? m + modulus : m;
}

inline float fract(float v) {
    return v - std::floor(v);
}
