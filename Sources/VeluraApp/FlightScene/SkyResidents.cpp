#include "FlightScene/SkyResidents.h"

#include "AppStore/AppStore.h"

#include "Scheduling/ScheduleEngine.h"
#include "World/FlightWorld.h"

namespace SkyResidents {

QHash<QUuid, TaskItem> itemsById(const AppState& state) {
    QHash<QUuid, TaskItem> items;
    for (const TaskItem& item : state.items)
        items.insert(item.id, item);
    return items;
}

void upsertBalloons(FlightWorld& world, const AppState& state, const QHash<QUuid, TaskItem>& items,
                    Date now) {
    for (const BalloonSlot& slot : state.slots) {
        std::optional<Date> deadline;
        if (slot.itemId) {
            if (const auto item = items.constFind(*slot.itemId); item != items.cend())
                deadline = item->dueAt;
        }
        const double scale = ScheduleEngine::scale(deadline, now, slot.resolvedDepthSeed());
        world.upsert(slot.id, FlightKind::balloon, slot.skin, slot.itemId, scale);
    }
}

namespace {
struct Wanted {
    QSet<QUuid> ids;
    bool starterAirshipUsed = false; // a long-term task has been seen: the demo airship is done
};

// Puts every wanted body into `world` (new ones where the world places them, known ones with
// their new kind, skin, item and target scale). `activeItems` are the open items in state order.
Wanted upsertWanted(FlightWorld& world, const AppState& state, const QList<TaskItem>& activeItems,
                    const QHash<QUuid, TaskItem>& items, Date now, bool starterAirshipUsed,
                    const QUuid& starterAirshipId) {
    Wanted wanted;
    wanted.starterAirshipUsed = starterAirshipUsed;
    upsertBalloons(world, state, items, now);
    for (const BalloonSlot& slot : state.slots)
        wanted.ids.insert(slot.id);
    for (const TaskItem& item : activeItems) {
        if (item.kind != ItemKind::longTerm)
            continue;
        wanted.starterAirshipUsed = true;
        wanted.ids.insert(item.id);
        world.upsert(item.id, FlightKind::airship, 0, item.id, airshipScale);
    }
    if (!wanted.starterAirshipUsed && wanted.ids.size() < AppStore::capacity) {
        wanted.ids.insert(starterAirshipId);
        world.upsert(starterAirshipId, FlightKind::airship, 0, std::nullopt, airshipScale);
    }
    return wanted;
}

// Sends off every resident that is no longer wanted.
void departUnwanted(FlightWorld& world, const QSet<QUuid>& residents, const QSet<QUuid>& wanted) {
    for (const QUuid& id : residents) {
        if (!wanted.contains(id))
            world.depart(id);
    }
}

} // namespace

void follow(FlightWorld& world, const AppState& state, const QList<TaskItem>& activeItems,
            const QHash<QUuid, TaskItem>& items, Date now, bool& starterAirshipUsed,
            const QUuid& starterAirshipId, QSet<QUuid>& residents) {
    const Wanted wanted =
        upsertWanted(world, state, activeItems, items, now, starterAirshipUsed, starterAirshipId);
    // Once a long-term task has been seen the demo airship departs and never returns.
    starterAirshipUsed = wanted.starterAirshipUsed;
    departUnwanted(world, residents, wanted.ids);
    residents = wanted.ids;
}

} // namespace SkyResidents
