#include "FlightScene/FlightSceneView.h"

#include "FlightScene/FlightScene.h"
#include "GlassTheme/MenuLook.h"

#include <QBackingStore>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QWheelEvent>

namespace {

// Flips against the current height: in a widget 600 high, an event at y 150 becomes 450.
Point scenePoint(const QPointF& position, const QWidget& widget) {
    return Point{position.x(), widget.height() - position.y()};
}

} // namespace

FlightSceneView::FlightSceneView(FlightScene& scene, QWidget* parent)
    : QWidget(parent)
    , m_scene(scene) {
    resize(static_cast<int>(scene.size().width), static_cast<int>(scene.size().height));
    // The right button opens the scene's own menus, never a parent's.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // A member pointer to a virtual calls the subclass's redraw.
    connect(&m_scene, &FlightScene::needsDisplay, this, &FlightSceneView::redraw);
    // Turns null once the view is destroyed, so a copy of the callback still held elsewhere then
    // answers with no choice.
    QPointer<FlightSceneView> self(this);
    m_scene.popUpMenu = [self](const QStringList& titles, Point at) -> std::optional<int> {
        if (!self)
            return std::nullopt;
        QMenu menu(self);
        MenuLook::apply(&menu); // the same rounded menus as the sheets'
        // The index travels with the action, so equal titles still give distinct answers.
        for (int index = 0; index < titles.size(); ++index)
            menu.addAction(titles[index])->setData(index);
        const QPoint local(static_cast<int>(at.x), static_cast<int>(self->height() - at.y));
        const QAction* chosen = menu.exec(self->mapToGlobal(local));
        if (!chosen)
            return std::nullopt;
        return chosen->data().toInt();
    };
}

FlightSceneView::~FlightSceneView() {
    // Now, not in QObject's destructor: by then the subclass's redraw is gone.
    m_scene.disconnect(this);
    m_scene.popUpMenu = nullptr;
}

void FlightSceneView::redraw(const QRegion& region) {
    update(region);
}

QImage FlightSceneView::snapshotImage() const {
    const double ratio = devicePixelRatioF();
    QImage image(static_cast<int>(width() * ratio), static_cast<int>(height() * ratio),
                 QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, which then works in view points: rect() covers the whole
    // image.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    m_scene.paint(painter, rect());
    return image;
}

bool FlightSceneView::paintIntoBackingStore(const QRegion& region, const QImage* backdrop,
                                            QPoint backdropOrigin) {
    // Behind the widget's own painter the update's many-rectangle region clips every sprite,
    // which sends each one down Qt's slow path, split across a helper thread; inside a plain
    // rectangle Qt blits it here at once.
    QBackingStore* store = backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    QPaintEngine* engine = device ? device->paintEngine() : nullptr;
    if (!engine || device->devType() != QInternal::Image)
        return false;
    m_scene.setDevicePixelRatio(devicePixelRatioF());
    // Qt hands the region to the engine too, which would intersect it with every rectangle.
    const QRegion systemClip = engine->systemClip();
    engine->setSystemClip(QRegion());
    {
        QPainter painter(device);
        painter.translate(mapTo(window(), QPoint()));
        m_scene.paintRectangles(painter, region, backdrop, backdropOrigin);
    }
    engine->setSystemClip(systemClip);
    return true;
}

void FlightSceneView::paintEvent(QPaintEvent* event) {
    m_scene.setDevicePixelRatio(devicePixelRatioF());
    QPainter painter(this);
    // The scene gets just the bounding rectangle; the clip confines its drawing to the region's
    // separate pieces.
    painter.setClipRegion(event->region());
    m_scene.paint(painter, event->rect());
}

void FlightSceneView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_scene.didChangeSize(Size{static_cast<double>(width()), static_cast<double>(height())});
    update();
}

void FlightSceneView::mousePressEvent(QMouseEvent* event) {
    const Point at = scenePoint(event->position(), *this);
    if (event->button() == Qt::LeftButton)
        m_scene.mouseDown(at, event->modifiers().testFlag(Qt::ControlModifier));
    else if (event->button() == Qt::RightButton)
        m_scene.rightMouseDown(at);
    event->accept();
}

void FlightSceneView::mouseMoveEvent(QMouseEvent* event) {
    // Asks which buttons are held, since a move event names none as its cause.
    if (event->buttons().testFlag(Qt::LeftButton))
        m_scene.mouseDragged(scenePoint(event->position(), *this));
    event->accept();
}

void FlightSceneView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_scene.mouseUp(scenePoint(event->position(), *this));
    event->accept();
}

void FlightSceneView::wheelEvent(QWheelEvent* event) {
    // Null for devices that report only angle steps; the last argument is false then and both
    // deltas are 0.
    const QPoint pixels = event->pixelDelta();
    m_scene.scrollWheel(scenePoint(event->position(), *this), pixels.x(), pixels.y(),
                        !pixels.isNull());
    event->accept();
}
