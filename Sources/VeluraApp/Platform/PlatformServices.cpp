#include "Platform/PlatformServices.h"

#include "Platform/HeadlessHotKey.h"
#include "Platform/HeadlessSpaces.h"
#include "Platform/LinuxSystemEvents.h"
#include "Platform/Pointer.h"
#include "Platform/QtPointer.h"
#include "Platform/QtScreens.h"
#include "Platform/Screens.h"
#include "Platform/SystemEvents.h"
#include "Platform/SystemLog.h"
#include "Platform/X11Connection.h"
#include "Platform/X11HotKey.h"
#include "Platform/X11Spaces.h"

#include <QDBusConnection>
#include <QGuiApplication>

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
    services.pointer = std::make_unique<QtPointer>(*services.screens);
    if (isX11())
        services.hotKey = std::make_unique<X11HotKey>();
    else
        services.hotKey = std::make_unique<HeadlessHotKey>();
    if (isX11())
        services.spaces = std::make_unique<X11Spaces>();
    else
        services.spaces = std::make_unique<HeadlessSpaces>();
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
