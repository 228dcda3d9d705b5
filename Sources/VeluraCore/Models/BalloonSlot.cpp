#include "Models/BalloonSlot.h"
#include "Models/DepthBand.h"

double BalloonSlot::resolvedDepthSeed() const {
    if (depthSeed)
        return *depthSeed;
    const QByteArray bytes = id.toRfc4122();
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    const auto b1 = static_cast<unsigned char>(bytes[1]);
    return (b0 * 256.0 + b1) / 65536.0;
}

double BalloonSlot::nextDepthSeed(const QList<BalloonSlot>& slots, QRandomGenerator& random) {
    double far = 0;
    double middle = 0;
    double near = 0;
    for (const BalloonSlot& slot : slots) {
        switch (depthBand(slot.resolvedDepthSeed())) {
        case DepthBand::far:
            ++far;
            break;
        case DepthBand::middle:
            ++middle;
            break;
        case DepthBand::near:
            ++near;
            break;
        }
    }
    // The band that would stay furthest below its share wins; a tie keeps the farther band. The
    // ties are exact in double precision, so the sides are computed exactly as written.
    DepthBand candidate = DepthBand::far;
    double candidateCount = far;
    if ((middle + 1) / targetShare(DepthBand::middle) < (far + 1) / targetShare(DepthBand::far)) {
        candidate = DepthBand::middle;
        candidateCount = middle;
    }
    DepthBand chosen = candidate;
    if ((near + 1) / targetShare(DepthBand::near) < (candidateCount + 1) / targetShare(candidate))
        chosen = DepthBand::near;
    return randomDepthSeed(chosen, random);
}
