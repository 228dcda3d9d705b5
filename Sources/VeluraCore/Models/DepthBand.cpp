#include "Models/DepthBand.h"

#include <QRandomGenerator>

double randomDepthSeed(DepthBand band, QRandomGenerator& random) {
    const double lower = lowerBound(band);
    const double upper = upperBound(band);
    // lower + width × u can round up to the upper bound; drawing again keeps the range half-open.
    for (;;) {
        const double seed = lower + (upper - lower) * random.generateDouble();
        if (seed < upper && depthBand(seed) == band)
            return seed;
    }
}
