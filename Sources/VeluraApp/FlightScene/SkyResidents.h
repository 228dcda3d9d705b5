#pragma once

#include "Models/AppState.h"
#include "Models/Date.h"
#include "Models/TaskItem.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>

class FlightWorld;

// What a presenter's sky shows of the store, the same in the preview and on the desktop: one
// balloon per slot, as near as its to-do's deadline makes it; one airship per open long-term
// task; and a demo airship until the user has a long-term task of their own, while there is room.
namespace SkyResidents {

constexpr double airshipScale = 0.78;
// Every item of the state, open and completed, by id.
QHash<QUuid, TaskItem> itemsById(const AppState& state);

// Puts one balloon per slot into `world`, each as near as its to-do's deadline makes it at `now`
// (new ones where the world places them, known ones with their new skin, item and target scale).
void upsertBalloons(FlightWorld& world, const AppState& state, const QHash<QUuid, TaskItem>& items,
                    Date now);

// One pass of a presenter following the store: puts every wanted body into `world`, sends off
// the residents no longer wanted and makes `residents` the wanted ones.
void follow(FlightWorld& world, const AppState& state, const QList<TaskItem>& activeItems,
            const QHash<QUuid, TaskItem>& items, Date now, bool& starterAirshipUsed,
            const QUuid& starterAirshipId, QSet<QUuid>& residents);

} // namespace SkyResidents
