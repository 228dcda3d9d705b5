#include "Models/BalloonSlot.h"

double BalloonSlot::resolvedDepthSeed() const
{
    if (depthSeed)
        return *depthSeed;
    const QByteArray bytes = id.toRfc4122();
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    const auto b1 = static_cast<unsigned char>(bytes[1]);
    return (b0 * 256.0 + b1) / 65536.0;
}

double BalloonSlot::nextDepthSeed(const QList<BalloonSlot>&)
{
    return 0.3; // placeholder until the depth bands land
}
