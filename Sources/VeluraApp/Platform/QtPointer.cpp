/*
 * Reads the pointer's position and buttons afresh on each call and stores neither. The position
 * goes from Qt's cursor through the geometry of m_screens, which is held by reference and must
 * outlive this object. The buttons come from a query to the X server, or from Qt when there is no
 * XCB connection.
 */
#include "Platform/QtPointer.h"

#include "Platform/Screens.h"
#include "Platform/X11Connection.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointF>

#include <xcb/xcb.h>

#include <cstdlib>

QtPointer::QtPointer(const Screens& screens)
    : m_screens(screens) {}

Point QtPointer::location() const {
    return m_screens.geometry().toGlobal(QPointF(QCursor::pos()));
}

int QtPointer::pressedMouseButtons() const {
    xcb_connection_t* connection = X11Connection::current();
    if (!connection) {
        const Qt::MouseButtons qt = QGuiApplication::mouseButtons();
        return (qt.testFlag(Qt::LeftButton) ? leftButton : 0) |
               (qt.testFlag(Qt::RightButton) ? rightButton : 0) |
               (qt.testFlag(Qt::MiddleButton) ? middleButton : 0);
    }
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(
        connection, xcb_query_pointer(connection, X11Connection::rootWindow(connection)), nullptr);
    // A failed query reads as no button pressed.
    if (!reply)
        return 0;
    const std::uint16_t mask = reply->mask;
    std::free(reply);
    // X numbers the buttons left 1, middle 2, right 3, so mask 3 is the right button and mask 2
    // the middle one.
    return ((mask & XCB_BUTTON_MASK_1) ? leftButton : 0) |
           ((mask & XCB_BUTTON_MASK_3) ? rightButton : 0) |
           ((mask & XCB_BUTTON_MASK_2) ? middleButton : 0);
}
