/*
 * Follows one root window property and turns a change of its value into a signal on the shared
 * SystemEvents. The constructor subscribes, takes a first reading and joins the application's
 * native event filters. From then on a matching event hands the new value to m_currentDesktop,
 * whose answer decides whether the signal goes out.
 */
#include "Platform/X11DesktopWatch.h"

#include "Platform/SystemEvents.h"
#include "Platform/X11Connection.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

X11DesktopWatch::X11DesktopWatch(SystemEvents& events, xcb_connection_t* connection)
    : m_events(events)
    , m_connection(connection)
    , m_root(X11Connection::rootWindow(connection))
    , m_atom(X11Connection::atom(connection, "_NET_CURRENT_DESKTOP"))
    , m_currentDesktop(m_root, m_atom, std::nullopt) {
    // Listening first, so a switch between reading and listening is not lost.
    X11Connection::selectPropertyChanges(m_connection, m_root);
    // The result is dropped: the first reading is the starting point and is not announced.
    m_currentDesktop.moveTo(readDesktop());
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool X11DesktopWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (X11Connection::eventType(eventType, message) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
    if (!m_currentDesktop.concerns(change->window, change->atom))
        return false;
    // The event carries no value, so it has to be read back; a deleted property is known to be
    // empty without asking.
    const auto desktop = change->state == XCB_PROPERTY_DELETE ? std::nullopt : readDesktop();
    if (m_currentDesktop.moveTo(desktop))
        Q_EMIT m_events.activeSpaceDidChange();
    return false;
}

std::optional<std::uint32_t> X11DesktopWatch::readDesktop() const {
    if (m_atom == XCB_ATOM_NONE)
        return std::nullopt;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, m_atom, XCB_ATOM_CARDINAL, 0, 1),
        nullptr);
    if (!reply)
        return std::nullopt;
    std::optional<std::uint32_t> desktop;
    // A property that does not exist comes back with format 0, which leaves the desktop unknown.
    if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
        std::uint32_t value = 0;
        std::memcpy(&value, xcb_get_property_value(reply), sizeof value);
        desktop = value;
    }
    std::free(reply);
    return desktop;
}
