#include "Platform/PlatformServices.h"

#include "Platform/HeadlessHotKey.h"
#include "Platform/HeadlessSpaces.h"
#include "Platform/Pointer.h"
#include "Platform/QtPointer.h"
#include "Platform/QtScreens.h"
#include "Platform/Screens.h"
#include "Platform/SystemEvents.h"
#include "Platform/X11HotKey.h"
#include "Platform/X11Spaces.h"

#include <QGuiApplication>

PlatformServices::PlatformServices() = default;
PlatformServices::PlatformServices(PlatformServices&&) noexcept = default;
PlatformServices& PlatformServices::operator=(PlatformServices&&) noexcept = default;
PlatformServices::~PlatformServices() = default;

bool PlatformServices::isX11() {
    if (!qGuiApp)
        return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && x11->connection();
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
    // Sleep, desktop and clock notifications are not listened to yet.
    services.systemEvents = std::make_unique<SystemEvents>();
    return services;
}
