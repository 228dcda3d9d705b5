/*
 * Builds the starting state, drawing skins and depth seeds from the caller's generator; ids come
 * from QUuid instead, so reseeding does not reproduce them.
 */
#include "Models/AppState.h"

#include <QRandomGenerator>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {
constexpr int firstRunBalloonCount = 10;

// Ten empty balloons with ten different skins and seeds spread over the depth bands.
QList<BalloonSlot> firstRunBalloons(QRandomGenerator& random) {
    // Shuffling the distinct numbers rules out repeats, but firstRunBalloonCount must not exceed
    // skinCount.
    std::vector<std::int64_t> skins(BalloonSlot::skinCount);
    std::iota(skins.begin(), skins.end(), 0);
    std::shuffle(skins.begin(), skins.end(), random);

    QList<BalloonSlot> slots;
    slots.reserve(firstRunBalloonCount);
    for (int i = 0; i < firstRunBalloonCount; ++i) {
        // Depends on the balloons appended so far: the first two land in far, the third in middle
        // because 1/0.3 is below 3/0.6.
        const double seed = BalloonSlot::nextDepthSeed(slots, random);
        slots.append(BalloonSlot{QUuid::createUuid(), skins[i], std::nullopt, seed});
    }
    return slots;
}
} // namespace

AppState::AppState(QList<BalloonSlot> slots, QList<TaskItem> items, bool isPaused)
    : slots(std::move(slots))
    , items(std::move(items))
    , isPaused(isPaused) {}

AppState AppState::firstRun(QRandomGenerator& random) {
    return AppState(firstRunBalloons(random), {}, false);
}
