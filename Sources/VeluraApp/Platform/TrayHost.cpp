/*
 * Finds the tray's icon colour in two steps: the owner of the tray selection is the tray's window,
 * and a property on that window holds the colours. A step that brings no answer ends the search
 * with no colour. Nothing but the atoms is kept between calls, so a new tray or theme shows at the
 * next call.
 */
#include "Platform/TrayHost.h"

#include "Platform/X11Connection.h"

#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

std::optional<QColor> TrayHost::foreground() {
    xcb_connection_t* c = X11Connection::current();
    if (!c)
        return std::nullopt;
    // The selection's name ends in the screen number: _NET_SYSTEM_TRAY_S0 for screen 0.
    const xcb_atom_t selection = X11Connection::atom(
        c, "_NET_SYSTEM_TRAY_S" + QByteArray::number(X11Connection::screenNumber()));
    const xcb_atom_t colors = X11Connection::atom(c, "_NET_SYSTEM_TRAY_COLORS");
    if (selection == XCB_ATOM_NONE || colors == XCB_ATOM_NONE)
        return std::nullopt;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    if (!owner)
        return std::nullopt;
    const xcb_window_t tray = owner->owner;
    std::free(owner);
    if (tray == XCB_WINDOW_NONE)
        return std::nullopt;
    // The length is in 32-bit units: 12 covers four colours of three channels.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, tray, colors, XCB_ATOM_CARDINAL, 0, 12), nullptr);
    if (!reply)
        return std::nullopt;
    std::optional<QColor> result;
    // Four colours of red, green and blue in 16 bits each; the first is for ordinary icons.
    if (reply->format == 32 && xcb_get_property_value_length(reply) >= 3 * 4) {
        // Each channel fills a 32-bit item but only its low 16 bits count, hence the narrowing
        // below.
        std::uint32_t rgb[3];
        std::memcpy(rgb, xcb_get_property_value(reply), sizeof rgb);
        result =
            QColor::fromRgba64(std::uint16_t(rgb[0]), std::uint16_t(rgb[1]), std::uint16_t(rgb[2]));
    }
    std::free(reply);
    return result;
}
