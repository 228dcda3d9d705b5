#pragma once

#include "Fixtures.h"
#include "Models/AppState.h"
#include "Models/BalloonSlot.h"

// The sky both presenters' tests start from.
namespace PresenterFixtures {

inline TaskItem reminderItem(const QString& title, bool enabled = true) {
    TaskItem item = Fixtures::todo(title);
    item.kind = ItemKind::reminder;
    item.reminder = Fixtures::everyHour();
    item.isEnabled = enabled;
    return item;
}

// Three empty balloons, one carrying a to-do due in two days, and a reminder; no long-term task,
// so the demo airship flies. `extraBalloons` more empty ones follow. The presenters' test
// harnesses derive from it.
struct GivenSky {
    TaskItem todo;
    TaskItem reminder;
    BalloonSlot empty;
    BalloonSlot carrying;

    AppState givenState(Date now, int extraBalloons = 0) {
        todo = Fixtures::todo(QStringLiteral("周五交方案"), now + 172800);
        reminder = reminderItem(QStringLiteral("喝口水"));
        QList<BalloonSlot> slots{Fixtures::emptyBalloon(0), Fixtures::emptyBalloon(1),
                                 Fixtures::emptyBalloon(2), Fixtures::balloonCarrying(todo, 3)};
        for (int i = 0; i < extraBalloons; ++i)
            slots.append(Fixtures::emptyBalloon(i % BalloonSlot::skinCount));
        empty = slots.at(0);
        carrying = slots.at(3);
        return AppState(slots, {todo, reminder}, false);
    }
};

} // namespace PresenterFixtures
