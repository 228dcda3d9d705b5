#pragma once

#include "AppStore/AppStore.h"
#include "Fixtures.h"
#include "Time/Clock.h"

#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

// A real store on a temporary file with a manual clock, and helpers to host a sheet the way its
// window does and to type into it.
namespace SheetFixtures {

inline Date startOfTests() {
    return Date{800000000.0};
}

// n empty balloons, then the given items; to-dos among them ride balloons of their own.
inline AppState stateWith(int emptyBalloons, const QList<TaskItem>& items = {}) {
    QList<BalloonSlot> slots;
    for (int i = 0; i < emptyBalloons; ++i) {
        slots.append(Fixtures::emptyBalloon(i % BalloonSlot::skinCount));
    }
    for (const TaskItem& item : items) {
        if (item.kind == ItemKind::todo && item.isOpen()) {
            slots.append(Fixtures::balloonCarrying(item, slots.size() % BalloonSlot::skinCount));
        }
    }
    return AppState(slots, items, false);
}

inline TaskItem longTerm(const QString& title, QUuid id = QUuid::createUuid()) {
    TaskItem item = Fixtures::todo(title, std::nullopt, id);
    item.kind = ItemKind::longTerm;
    return item;
}

struct StoreHarness {
    QTemporaryDir dir;
    ManualClock clock{startOfTests()};
    QRandomGenerator random{1};
    std::unique_ptr<AppStore> store;
    int closes = 0;

    explicit StoreHarness(const AppState& state) {
        store = std::make_unique<AppStore>(dir.filePath(QStringLiteral("state.json")), state, clock,
                                           random);
    }

    // A store whose every save fails: its folder would have to be made inside a plain file.
    static std::unique_ptr<StoreHarness> failing(const AppState& state) {
        auto harness = std::unique_ptr<StoreHarness>(new StoreHarness);
        QFile blocker(harness->dir.filePath(QStringLiteral("blocker")));
        blocker.open(QIODevice::WriteOnly);
        blocker.close();
        harness->store =
            std::make_unique<AppStore>(harness->dir.filePath(QStringLiteral("blocker/state.json")),
                                       state, harness->clock, harness->random);
        harness->store->clearError();
        return harness;
    }

    // Counts the sheet's close requests, as its window would take them.
    template <typename Sheet>
    void countCloses(Sheet& sheet) {
        QObject::connect(&sheet, &Sheet::closeRequested, &sheet, [this] { ++closes; });
    }

private:
    StoreHarness() = default;
};

// Shows a sheet as its window does (frameless, translucent, at its size) and makes it active,
// so that its keys work.
inline bool host(QWidget& sheet, QSize size) {
    sheet.setWindowFlag(Qt::FramelessWindowHint);
    sheet.setAttribute(Qt::WA_TranslucentBackground);
    sheet.resize(size);
    sheet.show();
    sheet.activateWindow();
    return QTest::qWaitForWindowActive(&sheet);
}

// Types text the way an input method commits it (QTest::keyClicks cannot type Chinese).
inline void commitText(QWidget* target, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(target, &event);
}

} // namespace SheetFixtures
