#include "Platform/X11Spaces.h"

#include "Platform/X11Connection.h"

#include <QWidget>

#include <xcb/xcb.h>

namespace {
constexpr std::uint32_t allDesktops = 0xFFFFFFFF;
} // namespace

bool X11Spaces::isOnActiveSpace(const QWidget&) const {
    // Every window we make is sticky.
    return true;
}

void X11Spaces::joinAllSpaces(QWidget& window) {
    xcb_connection_t* connection = X11Connection::current();
    if (!connection)
        return;
    const auto id = xcb_window_t(window.winId());
    const xcb_atom_t desktop = X11Connection::atom(connection, "_NET_WM_DESKTOP");
    if (desktop == XCB_ATOM_NONE)
        return;
    // Read by the window manager when the window is mapped.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1,
                        &allDesktops);
    if (window.isVisible()) {
        // A mapped window has to ask the window manager instead.
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = desktop;
        event.data.data32[0] = allDesktops;
        event.data.data32[1] = 1; // source: a normal application
        xcb_send_event(connection, 0, X11Connection::rootWindow(connection),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    }
    xcb_flush(connection);
}
