#pragma once

#include "OverlayRoutes.h"

#include "AppStore/AppStore.h"
#include "EditorCoordinator/EditorCoordinator.h"
#include "FlightScene/FlightArt.h"
#include "FlightScene/FlightScene.h"
#include "OverlayController/OverlayController.h"
#include "OverlayController/SkyPanel.h"
#include "Platform/FixedPointer.h"
#include "Platform/FixedScreens.h"
#include "Platform/HeadlessOverlayWindows.h"
#include "Platform/HeadlessSpaces.h"
#include "Platform/PlatformServices.h"
#include "Platform/PointerMonitors.h"
#include "Platform/SystemEvents.h"
#include "Platform/WindowStacking.h"
#include "PresenterFixtures.h"
#include "Time/Clock.h"

#include <QCoreApplication>
#include <QRandomGenerator>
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

// The platform of a display that is not there: fixed screens, a pointer the test moves, one
// desktop, no system news, and window answers from the windows' own flags, with a compositing
// manager unless `compositing` is false.
inline PlatformServices headlessPlatform(QList<ScreenInfo> screens, Point pointer,
                                         bool compositing = true) {
    PlatformServices platform;
    auto fixedScreens = std::make_unique<FixedScreens>(std::move(screens));
    auto windows = std::make_unique<HeadlessOverlayWindows>(*fixedScreens);
    windows->compositing = compositing;
    platform.overlayWindows = std::move(windows);
    platform.screens = std::move(fixedScreens);
    platform.pointer = std::make_unique<FixedPointer>(pointer);
    platform.spaces = std::make_unique<HeadlessSpaces>();
    platform.systemEvents = std::make_unique<SystemEvents>();
    platform.pointerMonitors = std::make_unique<PointerMonitors>();
    platform.windowStacking = std::make_unique<WindowStacking>();
    return platform;
}

// Given the presenters' sky and desktop floating off.
class Sky : public PresenterFixtures::GivenSky {
public:
    explicit Sky(QList<ScreenInfo> screenList = {mainScreen()}, int extraBalloons = 0)
        : platform(headlessPlatform(std::move(screenList), Point{720, 450})) {
        store = std::make_unique<AppStore>(directory.filePath(QStringLiteral("state.json")),
                                           givenState(clock.now(), extraBalloons), clock, random);
        screens = static_cast<FixedScreens*>(platform.screens.get());
        pointer = static_cast<FixedPointer*>(platform.pointer.get());
        windows = static_cast<HeadlessOverlayWindows*>(platform.overlayWindows.get());
        monitors = platform.pointerMonitors.get();
        editor = std::make_unique<EditorCoordinator>(*store, *platform.screens, *platform.pointer,
                                                     *platform.spaces, clock);
        overlay = std::make_unique<OverlayController>(*store, *editor, art, false, platform, clock);
        // As the app routes them while desktop floating is on.
        connectEditorToOverlay(*editor, *overlay);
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

    // Carries a body to a global point (the scene's own gesture signals) and lets it go there.
    void carry(const QUuid& id, Point to, int screen = 0) {
        FlightScene& s = scene(screen);
        s.onGrab(id);
        Q_EMIT s.dragged(id, to);
        Q_EMIT s.dropped(id);
    }

    QTemporaryDir directory;
    ManualClock clock;
    QRandomGenerator random{1};
    PlatformServices platform;
    FixedScreens* screens = nullptr;
    FixedPointer* pointer = nullptr;
    HeadlessOverlayWindows* windows = nullptr;
    PointerMonitors* monitors = nullptr;
    FlightArt art;
    std::unique_ptr<AppStore> store;
    std::unique_ptr<EditorCoordinator> editor;
    std::unique_ptr<OverlayController> overlay;
    QList<RefusalAlert> refusals;
    QStringList logged;
};

} // namespace OverlayFixtures
