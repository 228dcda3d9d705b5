#pragma once

#include "FlightScene/FlyingNode.h"
#include "FlightScene/SceneNode.h"
#include "Models/Date.h"
#include "Models/TaskItem.h"
#include "World/FlightBody.h"
#include "World/Geometry.h"
#include "World/PlaneFlight.h"

#include <QHash>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class FlightArt;
class FlightWorld;
class QPainter;

// One entry of an object's context menu.
struct ContextAction {
    QString title;
    std::function<void()> action;
};

// The drawing of one flight world over one rectangle of the global screen space, and the turning
// of the pointer input it receives into object-level events for its presenter. All points are
// y up; a scene point is the global point minus `screenFrame.origin`. The scene never changes the
// world: every gesture goes upwards, as a signal or, where it needs an answer, a query.
class FlightScene : public QObject {
    Q_OBJECT
public:
    static constexpr double dragThreshold = 5; // points travelled before a press drags
    static constexpr double liftedZ = 500;     // recalled or dragged bodies
    static constexpr double planeZ = 300;
    static constexpr double ringZ = 450;
    static constexpr double ringRadius = 58;
    // Nodes turned again per frame only because their rotation changed.
    static constexpr int turnsPerFrame = 6;

    // What a pointer can land on: a flying body (balloon or airship) or the reminder plane.
    enum class ObjectKind { body, plane };
    struct Object {
        QUuid id;
        ObjectKind kind = ObjectKind::body;

        bool isPlane() const { return kind == ObjectKind::plane; }
        friend bool operator==(const Object&, const Object&) = default;
    };

    FlightScene(Size size, FlightArt& art);
    ~FlightScene() override;

    Rect screenFrame;

    // Whether a press on a body is taken; absent: never.
    std::function<bool(QUuid)> onGrab;
    // The entries of an object's context menu; absent or empty: no menu.
    std::function<QList<ContextAction>(Object)> contextActions;
    // Set by the view showing the scene: pops up a menu of `titles` at a scene point and returns
    // the chosen index once it has closed. Without it the scene is not shown and opens no menus.
    std::function<std::optional<int>(const QStringList& titles, Point at)> popUpMenu;

    Size size() const { return m_sceneSize; }
    FlightArt& art() const { return m_artwork; }

    void render(const FlightWorld& world, const QHash<QUuid, TaskItem>& items, Date now,
                double elapsed);
    // The same from the parts of a world that are drawn.
    void render(const QHash<QUuid, FlightBody>& bodies, const std::optional<PlaneFlight>& plane,
                std::optional<Point> suctionCenter, const QHash<QUuid, TaskItem>& items, Date now,
                double elapsed);

    std::optional<Object> hitObject(Point global) const;
    void cancelPointerGesture();

    // Pointer input in scene points.
    void mouseDown(Point at, bool control);
    void mouseDragged(Point at);
    void mouseUp(Point at);
    void rightMouseDown(Point at);
    void scrollWheel(Point at, double dx, double dy, bool precise);
    void didChangeSize(Size size);

    // Draws what the last render prepared, within `dirty` (view points, y down) and the
    // painter's clip.
    void paint(QPainter& painter, const QRect& dirty) const;
    // The same for each rectangle of `dirty` in turn, clipped to it alone (the painter's own
    // clip is replaced), on a device that is transparent there; or over `backdrop`, a picture
    // whose top-left corner lies at `backdropOrigin` (view points), copied in first.
    void paintRectangles(QPainter& painter, const QRegion& dirty, const QImage* backdrop = nullptr,
                         QPoint backdropOrigin = QPoint()) const;
    // Caches are made for this many device pixels per point.
    void setDevicePixelRatio(double ratio);
    double devicePixelRatio() const { return m_pixelRatio; }

    // What is shown, for presenters and tests.
    const QHash<QUuid, FlyingNode*>& flights() const { return m_flightTable; }
    const SceneNode& planeRoot() const { return m_planeRootNode; }
    const SceneNode& airplane() const { return m_airplaneNode; }
    const SceneNode& banner() const { return m_bannerNode; }
    const SceneNode& slogan() const { return m_sloganNode; }
    const SceneNode& suctionRing() const { return m_ringNode; }
    const std::optional<QUuid>& planeId() const { return m_shownPlaneId; }
    const QString& planeTitle() const { return m_shownPlaneTitle; }
    std::optional<Object> pressedObject() const { return m_press; }
    bool hasMoved() const { return m_moved; }
    // The last render left nothing of the scene's own in motion: no balloon halfway through its
    // turn, no turn put off to a later frame, no gathering ring pulsing. A world that stands
    // still then needs no more frames.
    bool isSettled() const { return m_settled; }
    // Rectangles painted one at a time so far.
    std::int64_t paintedRectangles() const { return m_paintedRectangles; }

Q_SIGNALS:
    void resized(Size size);
    // A click on a body, or any press on the plane, has ended; after its drop or release.
    void selected(const FlightScene::Object& object);
    // A taken body is carried to `to`, the global point where its centre belongs.
    void dragged(const QUuid& id, Point to);
    // A taken body's press has ended, by release, cancel or a menu opening.
    void dropped(const QUuid& id);
    void planePressed();
    void planeReleased();
    // Bracket the time an object's context menu is open.
    void menuBegan(const FlightScene::Object& object);
    void menuEnded(const FlightScene::Object& object);
    // The areas (view points, y down) that changed and need drawing again; once per frame at most.
    void needsDisplay(const QRegion& region);

private:
    // One thing to draw, in the order of drawing; no node: the plane or the ring.
    struct Layer {
        double z;
        std::size_t order;
        const FlyingNode* node;
        QRect area;
    };

    std::vector<Layer> layersWithin(const QRect& bounds) const;
    // `cleared`: the device is transparent within `rect`.
    void drawLayers(QPainter& painter, const std::vector<Layer>& layers, const QRect& rect,
                    bool cleared) const;
    void renderPlane(const std::optional<PlaneFlight>& plane, double elapsed);
    // Whether some node's turn may have been put off to a later frame.
    bool prepareDrawing();
    void showContextMenu(Point at);
    void invalidateAll();

    FlightArt& m_artwork;
    Size m_sceneSize;
    double m_pixelRatio = 1;

    std::optional<Object> m_press;
    Point m_pressPoint;
    Vector m_grabOffset;
    bool m_moved = false;

    struct Flight {
        QUuid id;
        std::unique_ptr<FlyingNode> node;
    };

    QHash<QUuid, FlyingNode*> m_flightTable;
    std::vector<Flight> m_flightOrder; // creation order: the walk of hit tests and equal z
    SceneNode m_planeRootNode;
    SceneNode m_airplaneNode;
    SceneNode m_bannerNode;
    SceneNode m_sloganNode;
    SceneNode m_ringNode;
    std::optional<QUuid> m_shownPlaneId;
    QString m_shownPlaneTitle;
    double m_planeDirection = 1;

    DirtyAreas m_dirtyAreas;
    std::size_t m_turnStart = 0; // the node that turns first in the next frame
    bool m_settled = true;
    mutable std::int64_t m_paintedRectangles = 0;
    QRect m_ringArea;
    QRect m_ropeArea;
    QLineF m_ropeLine; // view points
    QHash<QUuid, double> m_drawnZ;
};
