/*
 * Answers questions about overlay windows from a list of the windows it was told of and a
 * mouse-through flag for each. prepareToShow and setPassesMouseThrough fill these records, and
 * windowsAt searches them for the window that takes the mouse at a point.
 */
#include "Platform/HeadlessOverlayWindows.h"

#include "Platform/Screens.h"

#include <QWidget>

HeadlessOverlayWindows::HeadlessOverlayWindows(const Screens& screens)
    : m_screens(screens) {}

void HeadlessOverlayWindows::prepareToShow(QWidget& window) {
    if (!m_windows.contains(&window))
        m_windows.append(&window);
}

void HeadlessOverlayWindows::setPassesMouseThrough(QWidget& window, bool passes) {
    ++inputRegionRequests;
    m_passing.insert(&window, passes);
    if (!m_windows.contains(&window))
        m_windows.append(&window);
}

bool HeadlessOverlayWindows::passesMouseThrough(const QWidget& window) const {
    // A window with no recorded flag counts as taking the mouse.
    return m_passing.value(&window, false);
}

bool HeadlessOverlayWindows::isOccluded(const QWidget& window) const {
    return window.isMinimized();
}

std::int64_t HeadlessOverlayWindows::windowNumber(const QWidget& window) const {
    return std::int64_t(window.winId());
}

QList<std::int64_t> HeadlessOverlayWindows::windowsAt(const QList<Point>& points) const {
    const ScreenGeometry geometry = m_screens.geometry();
    QList<std::int64_t> hits;
    for (const Point& point : points) {
        std::int64_t hit = 0;
        // Searched from the back, so the window listed last wins; showing one again does not move
        // it up. A destroyed window leaves a null QPointer, which is skipped.
        for (auto it = m_windows.crbegin(); it != m_windows.crend(); ++it) {
            const QWidget* window = *it;
            if (!window || !window->isVisible() || passesMouseThrough(*window))
                continue;
            if (geometry.toGlobal(QRectF(window->geometry())).contains(point)) {
                hit = windowNumber(*window);
                break;
            }
        }
        hits.append(hit);
    }
    return hits;
}
