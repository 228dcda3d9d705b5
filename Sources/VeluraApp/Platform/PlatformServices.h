#pragma once

#include <memory>

class HotKey;
class OverlayWindows;
class Pointer;
class PointerMonitors;
class Screens;
class Spaces;
class SystemEvents;
class WindowStacking;

// The platform services the windows need, chosen once at start-up: the X11 ones on an X display,
// the headless ones otherwise (offscreen tests). The system's notifications are Linux's own
// except on the headless platforms.
struct PlatformServices {
    std::unique_ptr<Screens> screens;
    std::unique_ptr<Pointer> pointer;
    std::unique_ptr<Spaces> spaces;
    std::unique_ptr<HotKey> hotKey;
    std::unique_ptr<SystemEvents> systemEvents;
    std::unique_ptr<OverlayWindows> overlayWindows;
    std::unique_ptr<PointerMonitors> pointerMonitors;
    std::unique_ptr<WindowStacking> windowStacking;

    PlatformServices();
    PlatformServices(PlatformServices&&) noexcept;
    PlatformServices& operator=(PlatformServices&&) noexcept;
    ~PlatformServices();

    static PlatformServices create();
    // True on a live X11 connection; the offscreen platform reports the X11 interface without
    // a connection, which counts as not X11.
    static bool isX11();
    // True on Qt's test platforms (offscreen, minimal), which show nothing on a real display.
    static bool isHeadless();
};
