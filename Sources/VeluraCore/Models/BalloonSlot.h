#pragma once

#include <QList>
#include <QUuid>

#include <cstdint>
#include <optional>

class QRandomGenerator;

// One balloon, empty or carrying an open to-do.
struct BalloonSlot {
    // How many balloon skins the artwork draws.
    static constexpr int skinCount = 24;

    QUuid id;
    std::int64_t skin = 0; // 0 … skinCount - 1
    std::optional<QUuid> itemId;
    std::optional<double> depthSeed; // 0 … 1; none = derived from id

    // The stored seed, or one derived from the first two bytes of the id.
    double resolvedDepthSeed() const;

    // A seed for one more balloon among `slots`, in the band furthest below its share.
    static double nextDepthSeed(const QList<BalloonSlot>& slots, QRandomGenerator& random);

    friend bool operator==(const BalloonSlot&, const BalloonSlot&) = default;
};
