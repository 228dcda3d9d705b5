#include "Models/AppState.h"

namespace {
constexpr int firstRunBalloonCount = 10;

QList<BalloonSlot> firstRunBalloons()
{
    QList<BalloonSlot> slots;
    for (int i = 0; i < firstRunBalloonCount; ++i)
        slots.append(BalloonSlot{QUuid::createUuid(), i, std::nullopt, std::nullopt});
    return slots;
}
} // namespace

AppState::AppState(std::optional<QList<BalloonSlot>> slots, QList<TaskItem> items, bool isPaused)
    : slots(slots ? std::move(*slots) : firstRunBalloons())
    , items(std::move(items))
    , isPaused(isPaused)
{
}
