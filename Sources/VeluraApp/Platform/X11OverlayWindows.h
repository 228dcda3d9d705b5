#pragma once

#include "Platform/OverlayWindows.h"

#include <memory>

class Screens;
class X11CompositorWatch;

// The overlay's windows on an X server: the SHAPE extension's input region decides where clicks
// go, the EWMH hints keep the windows out of the way, and the server's window tree answers where
// a click would land.
class X11OverlayWindows final : public OverlayWindows {
public:
    explicit X11OverlayWindows(const Screens& screens);
    ~X11OverlayWindows() override;

    bool compositorAvailable() const override;
    void watchCompositor(bool watching) override;
    void prepareToShow(QWidget& window) override;
    void setPassesMouseThrough(QWidget& window, bool passes) override;
    bool isOccluded(const QWidget& window) const override;
    std::int64_t windowNumber(const QWidget& window) const override;
    QList<std::int64_t> windowsAt(const QList<Point>& points) const override;

private:
    const Screens& m_screens;
    std::unique_ptr<X11CompositorWatch> m_compositorWatch; // made when first asked for
};
