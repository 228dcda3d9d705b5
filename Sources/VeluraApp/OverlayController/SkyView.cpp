#include "OverlayController/SkyView.h"

#include "FlightScene/FlightScene.h"

#include <QBackingStore>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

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
    // Straight into the window's backing store, one rectangle of the update at a time. Behind the
    // widget's own painter the update's many-rectangle region clips every sprite, which sends
    // each one down Qt's slow path, split across a helper thread; inside a plain rectangle Qt
    // blits it here at once. The backing store has been cleared where it is painted.
    QBackingStore* store = backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    QPaintEngine* engine = device ? device->paintEngine() : nullptr;
    if (!engine || device->devType() != QInternal::Image) {
        FlightSceneView::paintEvent(event);
        return;
    }
    scene().setDevicePixelRatio(devicePixelRatioF());
    // Qt hands the region to the engine too, which would intersect it with every rectangle.
    const QRegion systemClip = engine->systemClip();
    engine->setSystemClip(QRegion());
    {
        QPainter painter(device);
        painter.translate(mapTo(window(), QPoint()));
        scene().paintRectangles(painter, event->region());
    }
    engine->setSystemClip(systemClip);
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
