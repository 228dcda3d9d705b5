#pragma once

#include "AppStore/AppStore.h"
#include "EditorCoordinator/EditorCoordinator.h"
#include "Fixtures.h"
#include "FlightScene/FlightScene.h"
#include "Models/Clock.h"
#include "OverlayController/OverlayController.h"
#include "OverlayController/SkyPanel.h"
#include "Platform/FixedPointer.h"
#include "Platform/FixedScreens.h"
#include "Platform/HeadlessOverlayWindows.h"
#include "Platform/HeadlessSpaces.h"
#include "Platform/PlatformServices.h"
#include "Platform/PointerMonitors.h"
#include "Platform/SystemEvents.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

// Desktop floating over screens, a pointer and a clock the test controls, on a window system
// that has a compositing manager unless the test takes it away.
namespace OverlayFixtures {

constexpr double frame = 1.0 / 30;

// The main screen, 1440 × 900 with a 25-point top bar: its visible frame is (0, 0, 1440, 875).
inline ScreenInfo mainScreen() {
    return FixedScreens::screen(Rect(0, 0, 1440, 900), QStringLiteral("eDP-1"), 25, 0);
}

// A taller screen to the right of the main one, lower down.
inline ScreenInfo sideScreen() {
    return FixedScreens::screen(Rect(1440, -300, 1920, 1200), QStringLiteral("HDMI-1"));
}

inline TaskItem reminderItem(const QString& title, bool enabled = true) {
    TaskItem item = Fixtures::todo(title);
    item.kind = ItemKind::reminder;
    item.reminder = Fixtures::everyHour();
    item.isEnabled = enabled;
    return item;
}

// Given: three empty balloons, one carrying a to-do due in two days, and a reminder; no
// long-term task, so the demo airship flies.
class Sky {
public:
    explicit Sky(QList<ScreenInfo> screenList = {mainScreen()}, int extraBalloons = 0) {
        todo = Fixtures::todo(QStringLiteral("周五交方案"), clock.now() + 172800);
        reminder = reminderItem(QStringLiteral("喝口水"));
        QList<BalloonSlot> slots{Fixtures::emptyBalloon(0), Fixtures::emptyBalloon(1),
                                 Fixtures::emptyBalloon(2), Fixtures::balloonCarrying(todo, 3)};
        for (int i = 0; i < extraBalloons; ++i)
            slots.append(Fixtures::emptyBalloon(i % 24));
        empty = slots.at(0);
        carrying = slots.at(3);
        store = std::make_unique<AppStore>(directory.filePath(QStringLiteral("state.json")),
                                           AppState(slots, {todo, reminder}, false), clock);

        auto fixedScreens = std::make_unique<FixedScreens>(std::move(screenList));
        screens = fixedScreens.get();
        auto fixedPointer = std::make_unique<FixedPointer>(Point{720, 450});
        pointer = fixedPointer.get();
        auto headless = std::make_unique<HeadlessOverlayWindows>(*screens);
        headless->compositing = true;
        windows = headless.get();
        platform.screens = std::move(fixedScreens);
        platform.pointer = std::move(fixedPointer);
        platform.spaces = std::make_unique<HeadlessSpaces>();
        platform.systemEvents = std::make_unique<SystemEvents>();
        platform.overlayWindows = std::move(headless);
        platform.pointerMonitors = std::make_unique<PointerMonitors>();
        monitors = platform.pointerMonitors.get();

        editor = std::make_unique<EditorCoordinator>(*store, *platform.screens, *platform.pointer,
                                                     *platform.spaces, clock);
        overlay = std::make_unique<OverlayController>(*store, *editor, false, platform, clock);
        overlay->presentRefusal = [this](const RefusalAlert& alert) { refusals.append(alert); };
        overlay->log = [this](const QString& line) { logged.append(line); };
    }

    ~Sky() {
        // The presenter holds the coordinator, the coordinator the store.
        overlay.reset();
        editor.reset();
        store.reset();
    }

    void turnOn() { overlay->setDesktopEnabled(true); }
    // One frame after `seconds` of real time.
    void tick(double seconds = frame) {
        clock.advance(seconds);
        overlay->tick();
    }
    // Lets the store's queued notifications and queued rebuilds reach the presenter.
    static void settle() { QCoreApplication::processEvents(); }
    // The pointer moves there, as the global mouse monitor hears it.
    void movePointer(Point to) {
        pointer->setLocation(to);
        Q_EMIT monitors->globalMouseMoved();
    }

    FlightBody body(const QUuid& id) const { return overlay->world().bodies().value(id); }
    const OverlayController::Surface& surface(int index = 0) const {
        return overlay->surfaces().at(std::size_t(index));
    }
    FlightScene& scene(int index = 0) const { return *surface(index).scene; }
    SkyPanel& panel(int index = 0) const { return *surface(index).panel; }

    // Carries a body to a global point (the scene's own gesture callbacks) and lets it go there.
    void carry(const QUuid& id, Point to, int screen = 0) {
        FlightScene& s = scene(screen);
        s.onGrab(id);
        s.onDrag(id, to);
        s.onDrop(id);
    }

    QTemporaryDir directory;
    ManualClock clock;
    PlatformServices platform;
    FixedScreens* screens = nullptr;
    FixedPointer* pointer = nullptr;
    HeadlessOverlayWindows* windows = nullptr;
    PointerMonitors* monitors = nullptr;
    TaskItem todo;
    TaskItem reminder;
    BalloonSlot empty;
    BalloonSlot carrying;
    std::unique_ptr<AppStore> store;
    std::unique_ptr<EditorCoordinator> editor;
    std::unique_ptr<OverlayController> overlay;
    QList<RefusalAlert> refusals;
    QStringList logged;
};

} // namespace OverlayFixtures
