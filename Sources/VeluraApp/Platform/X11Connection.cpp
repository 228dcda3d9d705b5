#include "Platform/X11Connection.h"

#include <QByteArray>
#include <QGuiApplication>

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

std::uint32_t X11Connection::rootWindow(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

std::uint32_t X11Connection::atom(xcb_connection_t* connection, const char* name) {
    auto cookie = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t result = reply->atom;
    std::free(reply);
    return result;
}

std::uint8_t X11Connection::eventType(const QByteArray& nativeType, const void* message) {
    if (nativeType != "xcb_generic_event_t")
        return 0;
    return static_cast<const xcb_generic_event_t*>(message)->response_type & ~sentEventBit;
}
