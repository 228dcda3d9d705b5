#pragma once

// Only for the platform layer's own sources: the X connection Qt opened.
#include <xcb/xcb.h>

#include <QByteArray>

// Qt's connection to the X server, shared by the X11 services. None on other platforms, and on
// the offscreen one, which offers the X11 interface without a connection.
namespace X11Connection {
xcb_connection_t* connection();
xcb_window_t rootWindow();
// The screen number of the display Qt opened (":0.1" is screen 1).
int screenNumber();
// Interned once per name and kept; XCB_ATOM_NONE when the server does not answer.
xcb_atom_t atom(const QByteArray& name);
} // namespace X11Connection
