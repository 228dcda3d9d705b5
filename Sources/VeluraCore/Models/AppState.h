#pragma once

#include "Models/BalloonSlot.h"
#include "Models/TaskItem.h"

#include <QList>

#include <optional>

// The whole persistent state: the content of state.json.
struct AppState {
    QList<BalloonSlot> slots;
    QList<TaskItem> items;
    bool isPaused = false;

    AppState() = default;
    // Without a list of balloons the first-run set of ten empty balloons is built.
    AppState(std::optional<QList<BalloonSlot>> slots, QList<TaskItem> items, bool isPaused);

    friend bool operator==(const AppState&, const AppState&) = default;
};
