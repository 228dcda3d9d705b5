/*
 * Builds plain model values in memory and stores none of them, so a test places an item and the
 * balloon that refers to it into a state itself.
 */
#pragma once

#include "Models/AppState.h"

#include <QUuid>

// Small builders that keep each test to the lines that matter.
namespace Fixtures {

inline QUuid uuid(int n) {
    // Pads n with zeros to twelve decimal digits: uuid(42) ends in 000000000042, and the same n
    // gives the same id on each run.
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// The default id is random on each call while createdAt is fixed, so pass an id where a test
// compares or looks up items by it.
inline TaskItem todo(const QString& title, std::optional<Date> dueAt = std::nullopt,
                     QUuid id = QUuid::createUuid(), Date createdAt = Date{800000000.0}) {
    TaskItem item;
    item.id = id;
    item.kind = ItemKind::todo;
    item.title = title;
    item.createdAt = createdAt;
    item.dueAt = dueAt;
    return item;
}

inline BalloonSlot emptyBalloon(std::int64_t skin = 0, QUuid id = QUuid::createUuid()) {
    return BalloonSlot{id, skin, std::nullopt, 0.3};
}

inline BalloonSlot balloonCarrying(const TaskItem& item, std::int64_t skin = 0,
                                   QUuid id = QUuid::createUuid()) {
    // Keeps just the item's id, so the item itself has to be added to the state separately.
    return BalloonSlot{id, skin, item.id, 0.3};
}

inline ReminderRule everyHour() {
    return ReminderRule{ReminderMode::interval, {1, 2, 3, 4, 5, 6, 7}, {}, 540, 1080, 60};
}

} // namespace Fixtures
