/*
 * Notices the compositing manager's departure by following the owner of its X selection through
 * XFixes. Only a constructor that passes every step sets m_available, which setWatching() requires
 * before it asks the server for events; nativeEventFilter() then picks out the losses and calls
 * m_onLost.
 */
#include "Platform/X11CompositorWatch.h"

#include "Platform/X11Connection.h"

#include <QByteArray>
#include <QCoreApplication>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <utility>

namespace {
constexpr std::uint32_t ownerChanges = XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                       XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                       XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE;
} // namespace

X11CompositorWatch::X11CompositorWatch(xcb_connection_t* connection, std::function<void()> onLost)
    : m_connection(connection)
    , m_onLost(std::move(onLost)) {
    // xcb caches this reply and keeps ownership of it, so it is not freed, unlike the version
    // reply.
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (!extension || !extension->present)
        return;
    // The server answers a client's XFixes requests only once it has said which version it
    // speaks (Qt has asked already; asking again is harmless).
    if (auto* version = xcb_xfixes_query_version_reply(
            connection, xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, 0),
            nullptr)) {
        std::free(version);
    } else {
        return;
    }
    // A compositing manager owns the selection named for its screen, such as _NET_WM_CM_S0 for
    // screen 0.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(X11Connection::screenNumber());
    m_selection = X11Connection::atom(connection, name.constData());
    if (m_selection == XCB_ATOM_NONE)
        return;
    m_root = X11Connection::rootWindow(connection);
    // The server assigns each extension's event base at run time, so the code to match is computed
    // here.
    m_notifyEvent = std::uint8_t(extension->first_event + XCB_XFIXES_SELECTION_NOTIFY);
    m_available = true;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11CompositorWatch::~X11CompositorWatch() {
    // Sends a request if still watching, so the connection must outlive this object.
    setWatching(false);
}

void X11CompositorWatch::setWatching(bool watching) {
    if (!m_available || watching == m_watching)
        return;
    m_watching = watching;
    xcb_xfixes_select_selection_input(m_connection, m_root, m_selection,
                                      watching ? ownerChanges : 0);
    // xcb buffers requests; without the flush this one could sit unsent.
    xcb_flush(m_connection);
}

bool X11CompositorWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!m_watching || X11Connection::eventType(eventType, message) != m_notifyEvent)
        return false;
    const auto* notify = static_cast<const xcb_xfixes_selection_notify_event_t*>(message);
    // A replacement manager arrives as a non-zero owner and is ignored; no owner means the
    // selection was given up or its holder went away.
    if (notify->selection != m_selection || notify->owner != XCB_WINDOW_NONE)
        return false;
    if (m_onLost)
        m_onLost();
    return false;
}
