#pragma once

#include "Models/BalloonSlot.h"
#include "Models/TaskItem.h"

#include <QList>

class QRandomGenerator;

// The whole persistent state: the content of state.json.
struct AppState {
    QList<BalloonSlot> slots;
    QList<TaskItem> items;
    bool isPaused = false;

    AppState() = default;
    AppState(QList<BalloonSlot> slots, QList<TaskItem> items, bool isPaused);

    // What a first run starts with: ten empty balloons, no items, not paused.
    static AppState firstRun(QRandomGenerator& random);

    friend bool operator==(const AppState&, const AppState&) = default;
};
