#pragma once

#include <cstdint>

class QByteArray;
struct xcb_connection_t;

// Small helpers over Qt's own XCB connection, shared by the X11 services.
namespace X11Connection {
// Qt's connection to the display; null off X11 (the offscreen platform has none either).
xcb_connection_t* current();
// The root window of the default screen.
std::uint32_t rootWindow(xcb_connection_t* connection);
// The atom of `name`, created when missing; 0 (None) when the server does not answer.
std::uint32_t atom(xcb_connection_t* connection, const char* name);
// The X event type of what a native event filter was handed, whether or not it came through
// SendEvent; 0 for anything that is not an XCB event.
std::uint8_t eventType(const QByteArray& nativeType, const void* message);
} // namespace X11Connection
