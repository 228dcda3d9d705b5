#include "Models/DepthBand.h"

#include <QRandomGenerator>

double randomDepthSeed(DepthBand band) {
    const double lower = lowerBound(band);
    const double upper = upperBound(band);
    // lower + width × u can round up to the upper bound; drawing again keeps the range half-open.
    for (;;) {
        const double seed = lower + (upper - lower) * QRandomGenerator::global()->generateDouble();
        if (seed < upper && depthBand(seed) == band)
            return seed;
    }
}
