#include "FlightPreviewController/PreviewCanvas.h"

#include "FlightPreviewController/PreviewWindow.h"
#include "FlightScene/FlightScene.h"

#include <QPaintEvent>
#include <QPainter>

PreviewCanvas::PreviewCanvas(FlightScene& scene, QWidget* parent)
    : FlightSceneView(scene, parent) {
    // Everything under the canvas is its own to paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewCanvas::paintEvent(QPaintEvent* event) {
    auto* window = qobject_cast<PreviewWindow*>(this->window());
    if (!window) {
        FlightSceneView::paintEvent(event);
        return;
    }
    const QImage& background = window->backgroundLayer();
    const QPoint origin = -mapTo(window, QPoint());
    if (paintIntoBackingStore(event->region(), &background, origin))
        return;
    // Drawn elsewhere (a grab of the window, say): through the widget's own painter.
    scene().setDevicePixelRatio(devicePixelRatioF());
    QPainter painter(this);
    scene().paintRectangles(painter, event->region(), &background, origin);
}
