#pragma once

#include "Platform/OverlayWindows.h"

#include <QHash>
#include <QPointer>

class Screens;

// No window system to ask: the overlay windows' own flags stand in for it. Without a display
// there is no compositing manager either, unless a test says so.
class HeadlessOverlayWindows final : public OverlayWindows {
public:
    explicit HeadlessOverlayWindows(const Screens& screens);

    bool compositing = false;
    // Whether the compositing manager is watched; nothing is ever reported (a test calls
    // onCompositorLost itself).
    bool watchingCompositor = false;
    // Input-region changes asked for so far.
    int inputRegionRequests = 0;

    bool compositorAvailable() const override { return compositing; }
    void watchCompositor(bool watching) override { watchingCompositor = watching; }
    void prepareToShow(QWidget& window) override;
    void setPassesMouseThrough(QWidget& window, bool passes) override;
    bool isOccluded(const QWidget& window) const override;
    std::int64_t windowNumber(const QWidget& window) const override;
    // The most recently prepared visible window that takes the mouse at the point.
    QList<std::int64_t> windowsAt(const QList<Point>& points) const override;

    bool passesMouseThrough(const QWidget& window) const;

private:
    const Screens& m_screens;
    QList<QPointer<QWidget>> m_windows; // in the order they were first prepared
    QHash<const QWidget*, bool> m_passing;
};
