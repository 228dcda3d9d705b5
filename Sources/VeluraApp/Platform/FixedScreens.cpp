/*
 * Serves a screen list held in memory, whose first entry is both the main screen and the reference
 * for the geometry.
 */
#include "Platform/FixedScreens.h"

#include <utility>

FixedScreens::FixedScreens(QList<ScreenInfo> screens, QObject* parent)
    : Screens(parent)
    , m_screens(std::move(screens)) {}

std::optional<ScreenInfo> FixedScreens::mainScreen() const {
    if (m_screens.isEmpty())
        return std::nullopt;
    return m_screens.first();
}

ScreenGeometry FixedScreens::geometry() const {
    // The main screen's lower-left corner is the origin, so its top edge is the height.
    return ScreenGeometry(m_screens.isEmpty() ? 0 : m_screens.first().frame.maxY());
}

void FixedScreens::setScreens(QList<ScreenInfo> screens) {
    m_screens = std::move(screens);
    // Sent after the swap, so a listener that asks back sees the new layout; an identical list is
    // announced too.
    Q_EMIT screensChanged();
}

ScreenInfo FixedScreens::screen(const Rect& frame, const QString& name, double topBar,
                                double bottomDock) {
    ScreenInfo info;
    info.frame = frame;
    // With y upwards the dock raises the lower edge: a frame 1000 high at y 0, topBar 25 and
    // bottomDock 70 gives y 70 and height 905.
    info.visibleFrame = Rect{Point{frame.minX(), frame.minY() + bottomDock},
                             Size{frame.width(), frame.height() - topBar - bottomDock}};
    info.name = name;
    info.number = ScreenInfo::numberForName(name);
    return info;
}
