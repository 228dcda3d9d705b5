#include "OverlayController/SkyView.h"

#include <QPaintEvent>

SkyView::SkyView(FlightScene& scene, QWidget* parent)
    : FlightSceneView(scene, parent) {
    // Moves without a button held arrive too. (A first click needs nothing special here: X
    // delivers it to a window of an inactive application like any other.)
    setMouseTracking(true);
}

void SkyView::redraw(const QRegion& region) {
    if (m_isPaused)
        m_heldBack += region;
    else
        update(region);
}

void SkyView::paintEvent(QPaintEvent* event) {
    // The backing store has been cleared where it is painted.
    if (!paintIntoBackingStore(event->region()))
        FlightSceneView::paintEvent(event);
}

void SkyView::setPaused(bool paused) {
    if (paused == m_isPaused)
        return;
    m_isPaused = paused;
    if (!paused && !m_heldBack.isEmpty()) {
        update(m_heldBack);
        m_heldBack = QRegion();
    }
}
