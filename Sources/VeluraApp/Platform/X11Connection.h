#pragma once

#include <cstdint>

class QByteArray;
struct xcb_connection_t;

// Small helpers over Qt's own XCB connection, shared by the X11 services.
namespace X11Connection {
// Qt's connection to the display; null off X11 (the offscreen platform has none either).
xcb_connection_t* current();
// The screen number of the display Qt opened (":0.1" is screen 1).
int screenNumber();
// The root window of the screen Qt opened.
std::uint32_t rootWindow(xcb_connection_t* connection);
// The atom of `name`, created when missing and kept for later calls; 0 (None) when the server
// does not answer.
std::uint32_t atom(xcb_connection_t* connection, const char* name);
// Adds property changes to what this client hears of `window`. The event mask is per client, and
// Qt has already chosen ours: it is added to, never replaced.
void selectPropertyChanges(xcb_connection_t* connection, std::uint32_t window);
// The X event type of what a native event filter was handed, whether or not it came through
// SendEvent; 0 for anything that is not an XCB event.
std::uint8_t eventType(const QByteArray& nativeType, const void* message);
} // namespace X11Connection
