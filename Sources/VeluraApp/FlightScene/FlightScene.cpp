/*
 * Each render copies the state of a flight world into retained nodes, then works out which parts
 * of the view changed and announces them in one needsDisplay signal. Painting comes later and only
 * reads: it sorts the visible layers by z and draws them from what the last preparation left
 * behind. Hit tests run against the same nodes, and the pointer methods keep a single recorded
 * press that ends in a drop, a release or a menu. Scene coordinates run y up while view areas run
 * y down, so each crossing subtracts y from the scene height.
 */
#include "FlightScene/FlightScene.h"

#include "FlightScene/FlightArt.h"
#include "FlightScene/FlightWriting.h"
#include "World/FlightWorld.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Radians, about 37 degrees either way.
constexpr double maxPlaneRotation = 0.65;
const QColor teal(48, 176, 199);
const QColor brown(162, 132, 94);

QString nodeName(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

// The art is held by reference, so it has to outlive the scene. Plane and ring stay hidden until a
// render brings them in.
FlightScene::FlightScene(Size size, FlightArt& art)
    : m_artwork(art)
    , m_sceneSize(size) {
    m_planeRootNode.zPosition = planeZ;
    m_planeRootNode.isHidden = true;
    m_ringNode.zPosition = ringZ;
    m_ringNode.isHidden = true;
}

FlightScene::~FlightScene() = default;

void FlightScene::render(const FlightWorld& world, const QHash<QUuid, TaskItem>& items, Date now,
                         double elapsed) {
    render(world.bodies(), world.plane(), world.suctionCenter(), items, now, elapsed);
}

// The steps depend on their order: nodes of vanished bodies go first, the remaining ones and the
// plane are brought up to date, and only then does prepareDrawing compare everything with what was
// drawn before.
void FlightScene::render(const QHash<QUuid, FlightBody>& bodies,
                         const std::optional<PlaneFlight>& plane,
                         std::optional<Point> suctionCenter, const QHash<QUuid, TaskItem>& items,
                         Date now, double elapsed) {
    const Vector origin{screenFrame.origin.x, screenFrame.origin.y};
    // Looked up once per render and shared by all nodes.
    const QByteArray zoneId = QTimeZone::systemTimeZoneId();

    m_ringNode.isHidden = !suctionCenter.has_value();
    if (suctionCenter) {
        m_ringNode.position = *suctionCenter - origin;
        // Swings between 0.93 and 1.07, so the ring's radius of 58 runs from about 54 to 62
        // points.
        const double pulse = 1 + 0.07 * std::sin(4 * elapsed);
        m_ringNode.xScale = pulse;
        m_ringNode.yScale = pulse;
    }

    for (auto it = m_flightOrder.begin(); it != m_flightOrder.end();) {
        const QUuid id = it->id;
        if (bodies.contains(id)) {
            ++it;
            continue;
        }
        // The node reports the area it leaves while it still exists. The table holds bare
        // pointers, so its entry is removed before erase destroys the node.
        it->node->discard(m_dirtyAreas);
        m_flightTable.remove(id);
        m_drawnZ.remove(id);
        it = m_flightOrder.erase(it);
    }

    bool turning = false;
    for (auto it = bodies.constBegin(); it != bodies.constEnd(); ++it) {
        const FlightBody& body = it.value();
        FlyingNode* node = m_flightTable.value(it.key());
        if (!node) {
            // Nodes live behind unique_ptr, so the pointers in the table stay valid when the
            // vector grows or closes a gap.
            m_flightOrder.push_back(Flight{it.key(), std::make_unique<FlyingNode>()});
            node = m_flightOrder.back().node.get();
            m_flightTable.insert(it.key(), node);
            node->name = nodeName(it.key());
        }
        node->position = body.position - origin;
        // Nearer bodies lie higher: a depth of 0 gives 100, a depth of 0.5 gives 60. A recalled or
        // dragged body jumps to 500, above both the plane at 300 and the ring at 450.
        node->zPosition = body.isRecalled || body.isDragged ? liftedZ : 100 - 80 * body.depth();
        // Stays empty when the body carries no item id or the id is not among the items; configure
        // is called either way.
        std::optional<TaskItem> item;
        if (body.itemId) {
            if (const auto found = items.constFind(*body.itemId); found != items.constEnd())
                item = *found;
        }
        node->configure(body, item, m_artwork, now, elapsed, zoneId);
        turning = turning || node->isTurning();

        const Size base = baseSize(body.kind);
        const Size box{base.width * body.scale, base.height * body.scale};
        // Built around the body's centre in global coordinates, as screenFrame is, so the origin
        // is not subtracted here. A base of 100 by 200 at scale 0.5 gives a box of 50 by 100.
        const Rect bounds(body.position.x - box.width / 2, body.position.y - box.height / 2,
                          box.width, box.height);
        node->isHidden = !bounds.intersects(screenFrame);
    }

    // The plane's transform must be set before prepareDrawing reads it for the sprites and the
    // rope.
    renderPlane(plane, elapsed);
    const bool turnsPutOff = prepareDrawing();
    // A visible ring pulses with elapsed time, so it alone keeps the scene from settling.
    m_settled = !turning && !turnsPutOff && m_ringNode.isHidden;
}

// A plane without a title is treated like no plane at all. Its sprites are only hidden through the
// root here; prepareDrawing then discards them and marks their areas.
void FlightScene::renderPlane(const std::optional<PlaneFlight>& plane, double elapsed) {
    if (!plane || plane->title.isEmpty()) {
        m_planeRootNode.isHidden = true;
        m_shownPlaneId.reset();
        return;
    }
    const double d = plane->direction;
    m_planeDirection = d;
    m_shownPlaneId = plane->id;
    m_planeRootNode.isHidden = false;
    m_planeRootNode.position = plane->position - Vector{screenFrame.origin.x, screenFrame.origin.y};
    // The absolute dx measures the climb against the horizontal whichever way the plane flies, and
    // the direction then gives the tilt its sign. A velocity of (100, 100) with direction 1 gives
    // 0.785, which is clamped to 0.65.
    m_planeRootNode.zRotation =
        std::clamp(std::atan2(plane->velocity.dy, std::abs(plane->velocity.dx)) * d,
                   -maxPlaneRotation, maxPlaneRotation);

    // While the artwork yields no picture the texture stays null, and the next render with a plane
    // asks again.
    if (m_airplaneNode.texture.isNull())
        m_airplaneNode.texture = m_artwork.texture(QStringLiteral("airplane")).value_or(QImage());
    const Size natural = m_airplaneNode.texture.isNull()
                             ? Size{200, 100}
                             : Size{static_cast<double>(m_airplaneNode.texture.width()),
                                    static_cast<double>(m_airplaneNode.texture.height())};
    const double k = std::min(110 / natural.height, 200 / natural.width);
    m_airplaneNode.size = Size{natural.width * k, natural.height * k};
    // The direction mirrors the picture and also its place, so the airplane stays ahead of the
    // banner: at x 170 for direction 1, at -170 for -1.
    m_airplaneNode.xScale = d;
    m_airplaneNode.position = Point{170 * d, 0};

    // At most 3 either way, and still while paused. The banner takes 0.4 of it, up to 1.2 points,
    // and the slogan 0.25, so the two drift slightly against each other.
    const double bob = plane->isPaused ? 0 : 3 * std::sin(3 * elapsed);

    if (m_bannerNode.texture.isNull())
        m_bannerNode.texture = m_artwork.texture(QStringLiteral("ribbon")).value_or(QImage());
    m_bannerNode.size = Size{310, 98};
    m_bannerNode.position = Point{-105 * d, 0.4 * bob};
    m_bannerNode.xScale = d;
    m_bannerNode.zRotation = 0.004 * bob;

    // Only the position follows the direction. The slogan is not given a mirrored xScale as the
    // banner is, since its letters would then read backwards.
    m_sloganNode.position = Point{-100 * d, 0.25 * bob};
    // Writing is rasterized only when the title changes. The title is recorded only on success, so
    // a failed attempt keeps the previous picture and is repeated at the next render.
    if (plane->title != m_shownPlaneTitle) {
        if (const auto written =
                FlightWriting::rasterize(plane->title, 260, 17, 2, QFont::DemiBold)) {
            m_sloganNode.texture = written->image;
            m_sloganNode.size = written->size;
            m_shownPlaneTitle = plane->title;
        }
    }
}

// Brings each node's drawing up to date, gathers the old and new areas of whatever changed and
// sends them out together. It also runs outside render, after a change of size or pixel ratio,
// using the state the nodes already have.
bool FlightScene::prepareDrawing() {
    const double height = m_sceneSize.height;
    // Sway turns every node a little all the time; a frame redraws at most a few of them for
    // that, taking turns from where the last frame stopped.
    int turnBudget = turnsPerFrame;
    const std::size_t count = m_flightOrder.size();
    std::size_t nextTurnStart = m_turnStart;
    for (std::size_t step = 0; step < count; ++step) {
        // Walks all nodes once, beginning at the saved start: with 5 nodes and a start of 3 the
        // order is 3, 4, 0, 1, 2. The remainder also brings a start left over from a longer list
        // back into range.
        const std::size_t index = (m_turnStart + step) % count;
        const QUuid& id = m_flightOrder[index].id;
        FlyingNode* node = m_flightOrder[index].node.get();
        const int budgetBefore = turnBudget;
        const auto z = m_drawnZ.constFind(id);
        // A node that was never drawn has no entry yet and takes this branch as well.
        if (z == m_drawnZ.constEnd() || *z != node->zPosition) {
            // A change of stacking redraws what lies around the node.
            m_dirtyAreas.push_back(node->drawnArea());
            m_drawnZ.insert(id, node->zPosition);
            node->prepare(height, m_pixelRatio, m_dirtyAreas, &turnBudget);
            m_dirtyAreas.push_back(node->drawnArea());
        } else {
            node->prepare(height, m_pixelRatio, m_dirtyAreas, &turnBudget);
        }
        // True just for the node that used up the last turn. The next frame begins with its
        // successor, so nodes late in the list get their turns too; with turns to spare the start
        // stays where it was.
        if (budgetBefore > 0 && turnBudget == 0)
            nextTurnStart = (index + 1) % count;
    }
    m_turnStart = count ? nextTurnStart % count : 0;

    // Left as a null line while the plane is hidden. That differs from a rope drawn before, so its
    // old area is marked once and then no more.
    QLineF rope;
    QRect newRopeArea;
    if (m_planeRootNode.isHidden) {
        m_airplaneNode.discard(m_dirtyAreas);
        m_bannerNode.discard(m_dirtyAreas);
        m_sloganNode.discard(m_dirtyAreas);
    } else {
        const QTransform root = m_planeRootNode.transform();
        const double rotation = m_planeRootNode.zRotation;
        const double opacity = m_planeRootNode.alpha;
        m_bannerNode.prepare(root, rotation, opacity, height, m_pixelRatio, m_dirtyAreas);
        m_airplaneNode.prepare(root, rotation, opacity, height, m_pixelRatio, m_dirtyAreas);
        m_sloganNode.prepare(root, rotation, opacity, height, m_pixelRatio, m_dirtyAreas);
        // For direction 1 the banner ends at x 50 and an airplane 200 wide begins at 70, so a rope
        // from 40 to 90 reaches under both. The direction mirrors it with the sprites.
        const QPointF from = root.map(QPointF(40 * m_planeDirection, 0));
        const QPointF to = root.map(QPointF(90 * m_planeDirection, 4));
        rope = QLineF(from.x(), height - from.y(), to.x(), height - to.y());
        // The rope may run in any direction, hence normalized. The margin of 2 takes in the pen's
        // width and the smoothed edge, and keeps a level rope's area from being empty.
        newRopeArea =
            QRectF(rope.p1(), rope.p2()).normalized().toAlignedRect().adjusted(-2, -2, 2, 2);
    }
    if (rope != m_ropeLine) {
        m_dirtyAreas.push_back(m_ropeArea);
        m_dirtyAreas.push_back(newRopeArea);
        m_ropeLine = rope;
        m_ropeArea = newRopeArea;
    }

    QRect newRingArea;
    if (!m_ringNode.isHidden) {
        // The outline is 2 * scale wide and half of it, at most 1.07, lies outside the radius; the
        // added 2 covers that.
        const double radius = ringRadius * m_ringNode.xScale + 2;
        const QPointF centre(m_ringNode.position.x, height - m_ringNode.position.y);
        newRingArea = QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius)
                          .toAlignedRect()
                          .adjusted(-1, -1, 1, 1);
    }
    // A visible ring is marked even when its rounded area is unchanged, because the pulse still
    // alters what lies inside. Once it hides, the old area is marked a single time.
    if (newRingArea != m_ringArea || !m_ringNode.isHidden) {
        m_dirtyAreas.push_back(m_ringArea);
        m_dirtyAreas.push_back(newRingArea);
        m_ringArea = newRingArea;
    }

    const QRegion changed = DirtyRegion::united(m_dirtyAreas);
    // Emptied before the signal, so a receiver that leads back into this method starts with a
    // clean list.
    m_dirtyAreas.clear();
    if (!changed.isEmpty())
        Q_EMIT needsDisplay(changed);
    // Spent to the last: a node may have been left waiting for its turn.
    return turnBudget <= 0;
}

// Collects what is visible and touches the bounds, lowest first. Nodes use their creation index as
// order, the plane takes the node count and the ring the count plus one; drawLayers tells the
// plane from the ring by that number.
std::vector<FlightScene::Layer> FlightScene::layersWithin(const QRect& bounds) const {
    std::vector<Layer> layers;
    layers.reserve(m_flightOrder.size() + 2);
    for (std::size_t index = 0; index < m_flightOrder.size(); ++index) {
        const FlyingNode* node = m_flightOrder[index].node.get();
        const QRect area = node->drawnArea();
        if (!node->isHidden && area.intersects(bounds))
            layers.push_back({node->zPosition, index, node, area});
    }
    if (!m_planeRootNode.isHidden) {
        const QRect area = m_ropeArea | m_bannerNode.drawnArea() | m_airplaneNode.drawnArea() |
                           m_sloganNode.drawnArea();
        if (area.intersects(bounds))
            layers.push_back({planeZ, m_flightOrder.size(), nullptr, area});
    }
    if (!m_ringNode.isHidden && m_ringArea.intersects(bounds))
        layers.push_back({ringZ, m_flightOrder.size() + 1, nullptr, m_ringArea});
    // Stable, so layers with equal z keep their creation order and do not swap places between
    // frames.
    std::stable_sort(layers.begin(), layers.end(),
                     [](const Layer& a, const Layer& b) { return a.z < b.z; });
    return layers;
}

// The layers must come from layersWithin with m_flightOrder unchanged since, as they hold bare
// node pointers and orders counted from its size.
void FlightScene::drawLayers(QPainter& painter, const std::vector<Layer>& layers, const QRect& rect,
                             bool cleared) const {
    // Whatever lies outside `rect` is clipped away: it is not handed to the painter at all, since
    // every call costs it a walk through its state and the clip.
    const double height = m_sceneSize.height;
    bool first = cleared;
    for (const Layer& layer : layers) {
        if (!layer.area.intersects(rect))
            continue;
        if (layer.node && first) {
            // Over nothing, blending comes to copying: copy, without reading what lies beneath.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            layer.node->paint(painter);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        } else if (layer.node) {
            layer.node->paint(painter);
        } else if (layer.order == m_flightOrder.size()) {
            // The rope is drawn before the sprites, so that banner and airplane cover its ends.
            if (m_ropeArea.intersects(rect)) {
                painter.setOpacity(m_planeRootNode.alpha);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(QPen(brown, 1));
                painter.drawLine(m_ropeLine);
                painter.setRenderHint(QPainter::Antialiasing, false);
            }
            for (const SceneNode* sprite : {&m_bannerNode, &m_airplaneNode, &m_sloganNode}) {
                if (sprite->drawnArea().intersects(rect))
                    sprite->paint(painter);
            }
        } else {
            const double scale = m_ringNode.xScale;
            const QPointF centre(m_ringNode.position.x, height - m_ringNode.position.y);
            QColor stroke = teal;
            stroke.setAlphaF(0.7f);
            QColor fill = teal;
            fill.setAlphaF(0.08f);
            // An earlier layer may have left another opacity on the painter.
            painter.setOpacity(1);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(stroke, 2 * scale));
            painter.setBrush(fill);
            painter.drawEllipse(centre, ringRadius * scale, ringRadius * scale);
            painter.setRenderHint(QPainter::Antialiasing, false);
        }
        // Reached only by a layer that touched the rectangle. From then on something may lie
        // beneath, so later nodes have to blend.
        first = false;
    }
}

void FlightScene::paint(QPainter& painter, const QRect& dirty) const {
    const std::vector<Layer> layers = layersWithin(dirty);
    painter.save();
    painter.setClipRect(dirty, Qt::IntersectClip);
    // Nothing is known about what the device already holds, so even the first layer is blended.
    drawLayers(painter, layers, dirty, false);
    painter.restore();
}

void FlightScene::paintRectangles(QPainter& painter, const QRegion& dirty, const QImage* backdrop,
                                  QPoint backdropOrigin) const {
    // Sorted once for the whole region.
    const std::vector<Layer> layers = layersWithin(dirty.boundingRect());
    // With a backdrop the work goes on even without layers, since the picture must still replace
    // what was there.
    if (layers.empty() && !backdrop)
        return;
    for (const QRect& rect : dirty) {
        painter.setClipRect(rect);
        if (backdrop) {
            // Layers drawn for the previous rectangle may have changed the opacity, which would
            // make the copied backdrop translucent.
            painter.setOpacity(1);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(backdropOrigin, *backdrop);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        // The first node may be copied only over a transparent device; copied over a backdrop, its
        // transparent pixels would wipe the picture out.
        drawLayers(painter, layers, rect, !backdrop);
        ++m_paintedRectangles;
    }
}

void FlightScene::setDevicePixelRatio(double ratio) {
    // Written this way round, the test turns away NaN along with zero and negative ratios. An
    // unchanged ratio costs nothing, so a view can pass it before every paint.
    if (!(ratio > 0) || ratio == m_pixelRatio)
        return;
    m_pixelRatio = ratio;
    invalidateAll();
    prepareDrawing();
}

// Only records the area; the next prepareDrawing announces it. Sizes are rounded up, so a width of
// 100.5 marks 101.
void FlightScene::invalidateAll() {
    m_dirtyAreas.push_back(QRect(0, 0, static_cast<int>(std::ceil(m_sceneSize.width)),
                                 static_cast<int>(std::ceil(m_sceneSize.height))));
}

std::optional<FlightScene::Object> FlightScene::hitObject(Point global) const {
    const Point p{global.x - screenFrame.origin.x, global.y - screenFrame.origin.y};
    const QPointF scenePoint(p.x, p.y);

    // Where the point lies in the view, to pass over nodes drawn elsewhere without turning it
    // into each one's coordinates. What a node draws covers its artwork to within a pixel or two
    // of rounding and of turning in steps.
    constexpr int hitMargin = 4;
    const QPointF viewPoint(p.x, m_sceneSize.height - p.y);

    const Flight* best = nullptr;
    for (const Flight& flight : m_flightOrder) {
        const FlyingNode* node = flight.node.get();
        // Nodes that have nearly faded out let the pointer through.
        if (node->isHidden || !(node->alpha > 0.1))
            continue;
        if (!QRectF(node->drawnArea().adjusted(-hitMargin, -hitMargin, hitMargin, hitMargin))
                 .contains(viewPoint))
            continue;
        // A transform that squeezes the node to nothing, such as a scale of zero, has no inverse,
        // and such a node cannot be hit.
        bool invertible = false;
        const QTransform toImage = node->imageToScene().inverted(&invertible);
        if (!invertible)
            continue;
        const QPointF local = toImage.map(scenePoint);
        if (!m_artwork.contains(node->appearance(), Point{local.x(), local.y()}, node->image.size))
            continue;
        if (!best || node->zPosition > best->node->zPosition)
            best = &flight;
    }

    // Minus infinity lets the plane win when no body was hit. A body at z 100 also gives way to
    // it, while a lifted one at 500 keeps the hit and the plane is not tested.
    const double bestZ = best ? best->node->zPosition : -std::numeric_limits<double>::infinity();
    if (!m_planeRootNode.isHidden && m_shownPlaneId && bestZ < planeZ) {
        const QTransform root = m_planeRootNode.transform();
        const auto hits = [&](const SceneNode& sprite, const QString& name) {
            bool invertible = false;
            // Qt applies the left factor first: from the sprite into the root, then into the
            // scene. The inverse takes the point back the other way.
            const QTransform toSprite = (sprite.transform() * root).inverted(&invertible);
            if (!invertible)
                return false;
            const QPointF local = toSprite.map(scenePoint);
            return m_artwork.contains(name, Point{local.x(), local.y()}, sprite.size);
        };
        if (hits(m_airplaneNode, QStringLiteral("airplane")) ||
            hits(m_bannerNode, QStringLiteral("ribbon")))
            return Object{*m_shownPlaneId, ObjectKind::plane};
    }
    if (!best)
        return std::nullopt;
    return Object{best->id, ObjectKind::body};
}

// The press is copied and cleared before the signals, so a receiver calling this again finds
// nothing to end and no second drop is sent. Without a press it sends nothing.
void FlightScene::cancelPointerGesture() {
    const std::optional<Object> ended = m_press;
    m_press.reset();
    m_moved = false;
    if (!ended)
        return;
    if (ended->isPlane())
        Q_EMIT planeReleased();
    else
        Q_EMIT dropped(ended->id);
}

void FlightScene::mouseDown(Point at, bool control) {
    const Point global{at.x + screenFrame.origin.x, at.y + screenFrame.origin.y};
    const std::optional<Object> hit = hitObject(global);
    if (!hit)
        return;
    if (control) {
        showContextMenu(at);
        return;
    }
    // A press still recorded lost its release: end it before the new one begins.
    cancelPointerGesture();
    const QUuid id = hit->id;
    const bool isPlane = hit->isPlane();
    if (isPlane) {
        Q_EMIT planePressed();
    } else {
        // The copy keeps the callable alive should it replace onGrab while running. If it refuses
        // the body, no press is recorded and the later drag and release events do nothing.
        const auto grab = onGrab;
        if (!grab || !grab(id))
            return;
    }
    m_press = *hit;
    m_pressPoint = at;
    m_moved = false;
    m_grabOffset = Vector{};
    if (!isPlane) {
        // Keeps the body from jumping to the pointer. A node at (100, 100) pressed at (90, 95)
        // gives (10, 5), so dragging to (150, 150) asks for (160, 155) plus the frame's origin.
        if (const FlyingNode* node = m_flightTable.value(id))
            m_grabOffset = node->position - at;
    }
}

void FlightScene::mouseDragged(Point at) {
    if (!m_press)
        return;
    // Once set, this holds until the press ends, so carrying a body back to where it was pressed
    // is still a drag and not a click.
    if (distance(at, m_pressPoint) >= dragThreshold)
        m_moved = true;
    if (!m_moved || m_press->isPlane())
        return;
    // A copy: a receiver may end the press, and the id with it, before the next one runs.
    const QUuid id = m_press->id;
    Q_EMIT dragged(id,
                   Point{at.x + screenFrame.origin.x, at.y + screenFrame.origin.y} + m_grabOffset);
}

void FlightScene::mouseUp(Point) {
    if (!m_press)
        return;
    // Both are copied first because cancelPointerGesture clears them. It also sends the drop or
    // release, which therefore comes before selected.
    const bool wasMoved = m_moved;
    const Object ended = *m_press;
    cancelPointerGesture();
    if (!wasMoved || ended.isPlane())
        Q_EMIT selected(ended);
}

void FlightScene::rightMouseDown(Point at) {
    showContextMenu(at);
}

void FlightScene::scrollWheel(Point at, double dx, double dy, bool precise) {
    // Opens the menu while a press is held, provided the scroll came with pixel deltas and moved
    // more than one pixel in total.
    if (m_press && precise && std::abs(dx) + std::abs(dy) > 1)
        showContextMenu(at);
}

void FlightScene::didChangeSize(Size size) {
    m_sceneSize = size;
    // The view's y runs from its top: everything drawn moves with the height.
    invalidateAll();
    prepareDrawing();
    Q_EMIT resized(size);
}

void FlightScene::showContextMenu(Point at) {
    if (!popUpMenu)
        return;
    // A held object comes before whatever lies under the pointer.
    std::optional<Object> target = pressedObject();
    if (!target)
        target = hitObject(Point{at.x + screenFrame.origin.x, at.y + screenFrame.origin.y});
    if (!target)
        return;
    const auto entriesFor = contextActions;
    const QList<ContextAction> entries = entriesFor ? entriesFor(*target) : QList<ContextAction>();
    if (entries.isEmpty())
        return;

    // Ends the press once a menu is certain to be asked for, so receivers hear the drop or release
    // before menuBegan.
    cancelPointerGesture();
    Q_EMIT menuBegan(*target);
    QStringList titles;
    for (const ContextAction& entry : entries)
        titles.append(entry.title);
    std::optional<int> menuChoice;
    // Read again after the signals, whose receivers may have cleared it. The copy also keeps the
    // callable alive if the view goes away and resets popUpMenu while the menu is open.
    const auto popUp = popUpMenu;
    if (popUp)
        menuChoice = popUp(titles, at);
    // Sent with or without a choice, and before the chosen action runs.
    Q_EMIT menuEnded(*target);
    if (menuChoice && *menuChoice >= 0 && *menuChoice < entries.size()) {
        // The entries are a local list, so the action stays valid while it runs, whatever it does
        // to contextActions.
        const ContextAction& chosen = entries[*menuChoice];
        if (chosen.action)
            chosen.action();
    }
}
