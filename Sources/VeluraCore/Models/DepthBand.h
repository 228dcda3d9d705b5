#pragma once

#include <array>

class QRandomGenerator;

// The three depth bands a balloon without a deadline flies in, and each band's target share of
// the balloons. Seeds are doubles in 0 … 1; a stored seed of exactly 1 counts as near.
enum class DepthBand { far, middle, near };

inline constexpr std::array<DepthBand, 3> allDepthBands = {DepthBand::far, DepthBand::middle,
                                                           DepthBand::near};

inline constexpr double middleBandStart = 0.6;
inline constexpr double nearBandStart = 0.9;

constexpr DepthBand depthBand(double seed) {
    if (seed < middleBandStart)
        return DepthBand::far;
    if (seed < nearBandStart)
        return DepthBand::middle;
    return DepthBand::near;
}

constexpr double targetShare(DepthBand band) {
    switch (band) {
    case DepthBand::far:
        return 0.6;
    case DepthBand::middle:
        return 0.3;
    case DepthBand::near:
        return 0.1;
    }
    return 0;
}

// The band's half-open range [lower, upper).
constexpr double lowerBound(DepthBand band) {
    switch (band) {
    case DepthBand::far:
        return 0.0;
    case DepthBand::middle:
        return middleBandStart;
    case DepthBand::near:
        return nearBandStart;
    }
    return 0;
}

constexpr double upperBound(DepthBand band) {
    switch (band) {
    case DepthBand::far:
        return middleBandStart;
    case DepthBand::middle:
        return nearBandStart;
    case DepthBand::near:
        return 1.0;
    }
    return 1.0;
}

// A seed drawn uniformly in the band's half-open range.
double randomDepthSeed(DepthBand band, QRandomGenerator& random);
