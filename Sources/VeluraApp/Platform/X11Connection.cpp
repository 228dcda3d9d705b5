/*
 * Lets the X11 classes share the connection Qt already holds, so what they select and what Qt
 * selects belong to the same X client. Callers take the connection, then use it to find the root
 * window, look up atoms and ask for property events; their native event filters later decode what
 * arrives. Apart from a table of atoms, nothing is kept between calls.
 */
#include "Platform/X11Connection.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QHash>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {
// The top bit of an event's type only says it came through SendEvent.
constexpr std::uint8_t sentEventBit = 0x80;
} // namespace

xcb_connection_t* X11Connection::current() {
    if (!qGuiApp)
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

int X11Connection::screenNumber() {
    // Qt keeps the number to itself; DISPLAY says it (":0.1" is screen 1).
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (!xcb_parse_display(nullptr, &host, &display, &screen))
        return 0;
    std::free(host);
    return screen;
}

std::uint32_t X11Connection::rootWindow(xcb_connection_t* connection) {
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Stops on the last screen when the number is too high: with two screens, number 5 moves once
    // and yields screen 1.
    for (int skip = screenNumber(); skip > 0 && screens.rem > 1; --skip)
        xcb_screen_next(&screens);
    return screens.data ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

std::uint32_t X11Connection::atom(xcb_connection_t* connection, const char* name) {
    // The frame loop asks for the same few atoms every frame: one round trip per name is enough.
    static xcb_connection_t* internedOn = nullptr;
    static QHash<QByteArray, xcb_atom_t> interned;
    if (connection != internedOn) {
        // Atom numbers hold for one server only, so a different connection starts the table
        // afresh.
        interned.clear();
        internedOn = connection;
    }
    const QByteArray key(name);
    if (const auto found = interned.constFind(key); found != interned.constEnd())
        return *found;
    auto cookie = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    // A failed request is not stored, so the next call asks again.
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t result = reply->atom;
    std::free(reply);
    interned.insert(key, result);
    return result;
}

void X11Connection::selectPropertyChanges(xcb_connection_t* connection, std::uint32_t window) {
    // This waits for the server; a window that is gone gives no reply, and nothing is selected.
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr);
    if (!attributes)
        return;
    const std::uint32_t mask = attributes->your_event_mask;
    std::free(attributes);
    if (mask & XCB_EVENT_MASK_PROPERTY_CHANGE)
        return;
    const std::uint32_t wanted = mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &wanted);
    xcb_flush(connection);
}

std::uint8_t X11Connection::eventType(const QByteArray& nativeType, const void* message) {
    if (nativeType != "xcb_generic_event_t")
        return 0;
    // A property change sent through SendEvent arrives as 156 (128 + 28) and comes out as 28,
    // XCB_PROPERTY_NOTIFY.
    return static_cast<const xcb_generic_event_t*>(message)->response_type & ~sentEventBit;
}
