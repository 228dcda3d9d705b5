/*
 * Reads the window manager's list of windows from a root window property and signals when that
 * property is touched. The signal carries no list: a listener that wants it calls order(), which
 * asks the server anew and waits for the answer, since nothing is cached here.
 */
#include "Platform/X11WindowStacking.h"

#include "Platform/X11Connection.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {
// Far more windows than any desktop manages; the property is read in one go.
constexpr std::uint32_t maxWindows = 4096;
} // namespace

X11WindowStacking::X11WindowStacking(xcb_connection_t* connection, QObject* parent)
    : WindowStacking(parent)
    , m_connection(connection)
    , m_root(X11Connection::rootWindow(connection))
    , m_atom(X11Connection::atom(connection, "_NET_CLIENT_LIST_STACKING")) {
    X11Connection::selectPropertyChanges(m_connection, m_root);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

// The QAbstractNativeEventFilter base takes itself out of the application's filters when
// destroyed.
X11WindowStacking::~X11WindowStacking() = default;

QList<std::int64_t> X11WindowStacking::order() const {
    QList<std::int64_t> windows;
    if (m_atom == XCB_ATOM_NONE)
        return windows;
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, m_root, m_atom, XCB_ATOM_WINDOW, 0, maxWindows),
            nullptr),
        &std::free);
    // A missing property has type None, so it gives the same empty list as a failed request.
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32)
        return windows;
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes hold 3 window ids.
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_window_t));
    windows.reserve(count);
    for (int i = 0; i < count; ++i)
        windows.append(std::int64_t(ids[i]));
    return windows;
}

bool X11WindowStacking::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (X11Connection::eventType(eventType, message) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
    // Deletion is signalled too, as the event's state is not looked at; order() then comes back
    // empty.
    if (change->window == m_root && change->atom == m_atom && m_atom != XCB_ATOM_NONE)
        Q_EMIT changed();
    return false;
}
