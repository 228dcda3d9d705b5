#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>

class FlightScene;

// A raster widget showing one FlightScene: paints what changed, turns Qt's pointer events (y
// down) into the scene's entry points (y up) and runs its context menus.
class FlightSceneView : public QWidget {
    Q_OBJECT
public:
    explicit FlightSceneView(FlightScene& scene, QWidget* parent = nullptr);
    ~FlightSceneView() override;

    FlightScene& scene() const { return m_scene; }

    // The scene as drawn now, at the widget's device pixel ratio, on a transparent background.
    QImage snapshotImage() const;

protected:
    // The scene changed within `region` (view points).
    virtual void redraw(const QRegion& region);
    // Paints `region` straight into the window's backing store, one rectangle at a time, over
    // `backdrop` (see FlightScene::paintRectangles) or, without one, where the backing store
    // has been cleared; false when there is no such store to paint into.
    bool paintIntoBackingStore(const QRegion& region, const QImage* backdrop = nullptr,
                               QPoint backdropOrigin = QPoint());
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    FlightScene& m_scene;
};
