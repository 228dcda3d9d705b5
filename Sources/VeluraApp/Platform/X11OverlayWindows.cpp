#include "Platform/X11OverlayWindows.h"

#include "Platform/Screens.h"
#include "Platform/X11CompositorWatch.h"
#include "Platform/X11Connection.h"

#include <QGuiApplication>
#include <QHash>
#include <QPointF>
#include <QRegion>
#include <QScreen>
#include <QWidget>

#include <xcb/shape.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

constexpr std::uint32_t wmStateIconic = 3;
// Frames, decorations and clients nest a few levels deep; nothing we look for lies deeper.
constexpr int maxDepth = 6;

bool hasShape(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    return shape && shape->present;
}

QList<xcb_atom_t> atomList(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_ATOM_ATOM, 0, 1024), nullptr));
    QList<xcb_atom_t> atoms;
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return atoms;
    const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < count; ++i)
        atoms.append(data[i]);
    return atoms;
}

// One window of the tree as a click sees it: where it is (relative to its parent) and which
// parts of it take input.
struct Node {
    xcb_window_t id = XCB_WINDOW_NONE;
    bool viewable = false;
    QRect outer;                  // with the border, parent coordinates
    QPoint inner;                 // origin of the inside, parent coordinates
    std::optional<QRegion> input; // inside coordinates; none = the whole window
    bool client = false;          // has WM_STATE: a window the user thinks of as one
};

// The children of `parent`, bottom to top, with what a hit test needs; asked in one batch.
std::vector<Node> childrenOf(xcb_connection_t* c, xcb_window_t parent, bool shape) {
    std::vector<Node> nodes;
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr));
    if (!tree)
        return nodes;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    const xcb_atom_t wmState = X11Connection::atom(c, "WM_STATE");

    std::vector<xcb_get_window_attributes_cookie_t> attributes(count);
    std::vector<xcb_get_geometry_cookie_t> geometries(count);
    std::vector<xcb_shape_get_rectangles_cookie_t> shapes(count);
    std::vector<xcb_get_property_cookie_t> states(count);
    for (int i = 0; i < count; ++i) {
        attributes[i] = xcb_get_window_attributes(c, children[i]);
        geometries[i] = xcb_get_geometry(c, children[i]);
        if (shape)
            shapes[i] = xcb_shape_get_rectangles(c, children[i], XCB_SHAPE_SK_INPUT);
        states[i] = xcb_get_property(c, 0, children[i], wmState, XCB_ATOM_ANY, 0, 0);
    }
    for (int i = 0; i < count; ++i) {
        Node node;
        node.id = children[i];
        Reply<xcb_get_window_attributes_reply_t> attribute(
            xcb_get_window_attributes_reply(c, attributes[i], nullptr));
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometries[i], nullptr));
        Reply<xcb_get_property_reply_t> state(xcb_get_property_reply(c, states[i], nullptr));
        if (shape) {
            Reply<xcb_shape_get_rectangles_reply_t> rectangles(
                xcb_shape_get_rectangles_reply(c, shapes[i], nullptr));
            if (rectangles) {
                QRegion region;
                const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(rectangles.get());
                const int n = xcb_shape_get_rectangles_rectangles_length(rectangles.get());
                for (int k = 0; k < n; ++k)
                    region += QRect(r[k].x, r[k].y, r[k].width, r[k].height);
                node.input = region;
            }
        }
        if (!attribute || !geometry)
            continue;
        node.viewable = attribute->map_state == XCB_MAP_STATE_VIEWABLE;
        const int border = geometry->border_width;
        node.outer = QRect(geometry->x, geometry->y, geometry->width + 2 * border,
                           geometry->height + 2 * border);
        node.inner = QPoint(geometry->x + border, geometry->y + border);
        node.client = state && state->type != XCB_ATOM_NONE;
        nodes.push_back(node);
    }
    return nodes;
}

bool takesInput(const Node& node, QPoint inParent) {
    if (!node.viewable || !node.outer.contains(inParent))
        return false;
    return !node.input || node.input->contains(inParent - node.inner);
}

class HitTester {
public:
    HitTester(xcb_connection_t* c, bool shape)
        : m_connection(c)
        , m_shape(shape) {}

    // The window a button press at `point` (root coordinates) is delivered to, reported as the
    // client window holding it; a frame or decoration hit outside any client reports itself.
    std::int64_t windowAt(xcb_window_t root, QPoint point) {
        xcb_window_t parent = root;
        QPoint local = point;
        xcb_window_t topLevel = XCB_WINDOW_NONE;
        for (int depth = 0; depth < maxDepth; ++depth) {
            const std::vector<Node>& children = childrenCached(parent);
            const Node* hit = nullptr;
            for (auto it = children.crbegin(); it != children.crend(); ++it) {
                if (takesInput(*it, local)) {
                    hit = &*it;
                    break;
                }
            }
            if (!hit)
                break;
            if (topLevel == XCB_WINDOW_NONE)
                topLevel = hit->id;
            if (hit->client)
                return hit->id;
            local -= hit->inner;
            parent = hit->id;
        }
        return topLevel;
    }

private:
    const std::vector<Node>& childrenCached(xcb_window_t parent) {
        auto found = m_tree.find(parent);
        if (found == m_tree.end())
            found = m_tree.insert(parent, childrenOf(m_connection, parent, m_shape));
        return *found;
    }

    xcb_connection_t* m_connection;
    bool m_shape;
    QHash<xcb_window_t, std::vector<Node>> m_tree;
};

} // namespace

X11OverlayWindows::X11OverlayWindows(const Screens& screens)
    : m_screens(screens) {}

X11OverlayWindows::~X11OverlayWindows() = default;

bool X11OverlayWindows::compositorAvailable() const {
    xcb_connection_t* c = X11Connection::current();
    if (!c)
        return false;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(X11Connection::screenNumber());
    const xcb_atom_t selection = X11Connection::atom(c, name.constData());
    if (selection == XCB_ATOM_NONE)
        return false;
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

void X11OverlayWindows::watchCompositor(bool watching) {
    if (!m_compositorWatch) {
        xcb_connection_t* c = X11Connection::current();
        if (!c || !watching)
            return;
        // Read when it fires: the owner may set or change the callback at any time.
        m_compositorWatch = std::make_unique<X11CompositorWatch>(c, [this] {
            if (onCompositorLost)
                onCompositorLost();
        });
    }
    m_compositorWatch->setWatching(watching);
}

void X11OverlayWindows::prepareToShow(QWidget& window) {
    xcb_connection_t* c = X11Connection::current();
    if (!c)
        return;
    const auto id = xcb_window_t(window.winId());
    // Qt merges its own states into what it finds here when it maps the window.
    const xcb_atom_t netWmState = X11Connection::atom(c, "_NET_WM_STATE");
    QList<xcb_atom_t> states = atomList(c, id, netWmState);
    for (const char* name :
         {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_STICKY"}) {
        const xcb_atom_t state = X11Connection::atom(c, name);
        if (state != XCB_ATOM_NONE && !states.contains(state))
            states.append(state);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, netWmState, XCB_ATOM_ATOM, 32,
                        std::uint32_t(states.size()), states.constData());
    // The compositors that draw shadows read this one.
    const std::uint32_t noShadow = 0;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, X11Connection::atom(c, "_COMPTON_SHADOW"),
                        XCB_ATOM_CARDINAL, 32, 1, &noShadow);
    xcb_flush(c);
}

void X11OverlayWindows::setPassesMouseThrough(QWidget& window, bool passes) {
    xcb_connection_t* c = X11Connection::current();
    if (!c || !hasShape(c))
        return;
    const auto id = xcb_window_t(window.winId());
    if (passes)
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                             id, 0, 0, 0, nullptr);
    else // no mask: the input region is the whole window again
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, id, 0, 0, XCB_PIXMAP_NONE);
    xcb_flush(c);
}

bool X11OverlayWindows::isOccluded(const QWidget& window) const {
    xcb_connection_t* c = X11Connection::current();
    if (!c || !window.testAttribute(Qt::WA_WState_Created))
        return false;
    const auto id = xcb_window_t(window.winId());
    // What "occluded" means here: the window manager keeps a window we showed from sight. It is
    // minimised (WM_STATE iconic, or _NET_WM_STATE_HIDDEN), or it sits in a frame the window
    // manager unmapped (another desktop, for a window manager that ignores stickiness). Covered
    // by other windows does not count, and neither does a window just mapped that the window
    // manager has not taken on yet. (Being on the active desktop is the Spaces service's: our
    // panels are sticky, on every desktop.)
    const auto attributesCookie = xcb_get_window_attributes(c, id);
    const xcb_atom_t wmState = X11Connection::atom(c, "WM_STATE");
    const auto stateCookie = xcb_get_property(c, 0, id, wmState, wmState, 0, 1);
    const QList<xcb_atom_t> netStates = atomList(c, id, X11Connection::atom(c, "_NET_WM_STATE"));
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, attributesCookie, nullptr));
    Reply<xcb_get_property_reply_t> state(xcb_get_property_reply(c, stateCookie, nullptr));
    if (attributes && attributes->map_state == XCB_MAP_STATE_UNVIEWABLE)
        return true; // mapped inside a frame the window manager has hidden
    if (netStates.contains(X11Connection::atom(c, "_NET_WM_STATE_HIDDEN")))
        return true;
    if (state && state->format == 32 && xcb_get_property_value_length(state.get()) >= 4) {
        const auto* value = static_cast<const std::uint32_t*>(xcb_get_property_value(state.get()));
        return value[0] == wmStateIconic;
    }
    return false;
}

std::int64_t X11OverlayWindows::windowNumber(const QWidget& window) const {
    return std::int64_t(window.winId());
}

QList<std::int64_t> X11OverlayWindows::windowsAt(const QList<Point>& points) const {
    QList<std::int64_t> hits;
    xcb_connection_t* c = X11Connection::current();
    if (!c) {
        hits.fill(0, points.size());
        return hits;
    }
    // The server counts device pixels; Qt's coordinates are scaled by the device pixel ratio.
    const QScreen* primary = QGuiApplication::primaryScreen();
    const double ratio = primary ? primary->devicePixelRatio() : 1;
    const ScreenGeometry geometry = m_screens.geometry();
    const xcb_window_t root = X11Connection::rootWindow(c);
    HitTester tester(c, hasShape(c));
    for (const Point& point : points) {
        const QPointF qt = geometry.toQt(point) * ratio;
        hits.append(
            tester.windowAt(root, QPoint(int(std::floor(qt.x())), int(std::floor(qt.y())))));
    }
    return hits;
}
