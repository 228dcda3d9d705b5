/*
 * Chooses the implementation behind each platform interface and hands them over as one movable
 * bundle. create() asks two independent questions: isX11() decides the hot key, spaces, overlay
 * windows, pointer monitors and stacking, while isHeadless() decides only the system events. Both
 * depend on the running Qt platform, so the application object must exist first.
 */
#include "Platform/PlatformServices.h"

#include "Platform/HeadlessHotKey.h"
#include "Platform/HeadlessOverlayWindows.h"
#include "Platform/HeadlessSpaces.h"
#include "Platform/LinuxSystemEvents.h"
#include "Platform/OverlayWindows.h"
#include "Platform/Pointer.h"
#include "Platform/PointerMonitors.h"
#include "Platform/QtPointer.h"
#include "Platform/QtScreens.h"
#include "Platform/Screens.h"
#include "Platform/SystemEvents.h"
#include "Platform/SystemLog.h"
#include "Platform/WindowStacking.h"
#include "Platform/X11Connection.h"
#include "Platform/X11HotKey.h"
#include "Platform/X11OverlayWindows.h"
#include "Platform/X11PointerMonitors.h"
#include "Platform/X11Spaces.h"
#include "Platform/X11WindowStacking.h"

#include <QDBusConnection>
#include <QGuiApplication>

// Defaulted here because the header only forward-declares the services, and deleting through
// unique_ptr needs their complete types.
PlatformServices::PlatformServices() = default;
PlatformServices::PlatformServices(PlatformServices&&) noexcept = default;
PlatformServices& PlatformServices::operator=(PlatformServices&&) noexcept = default;
PlatformServices::~PlatformServices() = default;

bool PlatformServices::isX11() {
    return X11Connection::current() != nullptr;
}

bool PlatformServices::isHeadless() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

PlatformServices PlatformServices::create() {
    PlatformServices services;
    // Qt's screen list and cursor work on every platform, the offscreen one included.
    services.screens = std::make_unique<QtScreens>();
    // The pointer keeps a reference to the screens object, so screens must be made first and not
    // replaced on its own later. Moving the bundle is fine: the object itself stays where it is on
    // the heap.
    services.pointer = std::make_unique<QtPointer>(*services.screens);
    if (isX11()) {
        services.hotKey = std::make_unique<X11HotKey>();
        services.spaces = std::make_unique<X11Spaces>();
        services.overlayWindows = std::make_unique<X11OverlayWindows>(*services.screens);
        services.pointerMonitors = std::make_unique<X11PointerMonitors>();
        services.windowStacking = std::make_unique<X11WindowStacking>(X11Connection::current());
    } else {
        services.hotKey = std::make_unique<HeadlessHotKey>();
        services.spaces = std::make_unique<HeadlessSpaces>();
        services.overlayWindows = std::make_unique<HeadlessOverlayWindows>(*services.screens);
        services.pointerMonitors = std::make_unique<PointerMonitors>();
        services.windowStacking = std::make_unique<WindowStacking>();
    }
    // Not the opposite of isX11(): on Wayland both are false, giving the headless hot key together
    // with LinuxSystemEvents and a null X connection.
    if (isHeadless()) {
        // Offscreen tests hear nothing from the machine they run on.
        services.systemEvents = std::make_unique<SystemEvents>();
    } else {
        // Sleep and clock changes come without X; screens and desktops only from an X server.
        services.systemEvents = std::make_unique<LinuxSystemEvents>(
            QDBusConnection::systemBus(), X11Connection::current(), SystemLog::write);
    }
    return services;
}
