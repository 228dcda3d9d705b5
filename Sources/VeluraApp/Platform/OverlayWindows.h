#pragma once

#include "World/Geometry.h"

#include <QList>

#include <cstdint>
#include <functional>

class QWidget;

// What desktop floating needs from the window system beyond Qt: see-through windows over the
// whole desktop that let the mouse through wherever nothing is drawn, and the window system's own
// answers about them, so what is reported shows what the user gets.
class OverlayWindows {
public:
    virtual ~OverlayWindows() = default;

    // A compositing manager runs: without one a transparent window shows black, not the desktop.
    virtual bool compositorAvailable() const = 0;
    // While watching, `onCompositorLost` runs when the compositing manager goes away (a new one
    // taking over is no loss). Watched only while the sky floats.
    virtual void watchCompositor(bool watching) = 0;
    std::function<void()> onCompositorLost;
    // Called before every show of an overlay window (the window manager forgets these hints when
    // a window is hidden): keep it off the taskbar and pager, on every desktop, without a shadow.
    virtual void prepareToShow(QWidget& window) = 0;
    // The window's input region: none, so every click reaches what lies beneath, or all of it.
    virtual void setPassesMouseThrough(QWidget& window, bool passes) = 0;
    // Shown by us but kept from sight by the window manager (minimised, or parked off the
    // current desktop).
    virtual bool isOccluded(const QWidget& window) const = 0;
    virtual std::int64_t windowNumber(const QWidget& window) const = 0;
    // For each global point, the window a mouse-down there would reach; 0 for the bare desktop.
    virtual QList<std::int64_t> windowsAt(const QList<Point>& points) const = 0;
};
