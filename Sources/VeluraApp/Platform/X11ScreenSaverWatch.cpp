/*
 * Turns the X server's screen saver notifications into sleep and wake signals on a SystemEvents
 * object. The constructor looks up the extension, reads the starting state, asks for notify events
 * on the root window and installs the filter. From then on nativeEventFilter compares each
 * notification with m_screensAsleep and signals only a real change.
 */
#include "Platform/X11ScreenSaverWatch.h"

#include "Platform/SystemEvents.h"
#include "Platform/X11Connection.h"

#include <QCoreApplication>

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>

X11ScreenSaverWatch::X11ScreenSaverWatch(SystemEvents& events, xcb_connection_t* connection,
                                         const SystemLog::Sink& log)
    : m_events(events) {
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection, &xcb_screensaver_id);
    if (!extension || !extension->present) {
        if (log)
            log(QStringLiteral("Screen sleep is not reported: the X server has no "
                               "MIT-SCREEN-SAVER extension"));
        return;
    }
    // The server assigns event numbers at run time, so the code to match is the extension's base
    // plus the offset of its notify event.
    m_notifyEvent = std::uint8_t(extension->first_event + XCB_SCREENSAVER_NOTIFY);
    const xcb_window_t root = X11Connection::rootWindow(connection);
    // Screens already blank when we start wake up later; that wake is news too.
    if (auto* info = xcb_screensaver_query_info_reply(
            connection, xcb_screensaver_query_info(connection, root), nullptr)) {
        m_screensAsleep = info->state == XCB_SCREENSAVER_STATE_ON;
        std::free(info);
    }
    xcb_screensaver_select_input(connection, root, XCB_SCREENSAVER_EVENT_NOTIFY_MASK);
    xcb_flush(connection);
    m_watching = true;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool X11ScreenSaverWatch::isWatching() const {
    return m_watching;
}

bool X11ScreenSaverWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (X11Connection::eventType(eventType, message) != m_notifyEvent)
        return false;
    const auto* notify = static_cast<const xcb_screensaver_notify_event_t*>(message);
    // A repeated "on" while asleep and a cycle notification match neither branch, so they signal
    // nothing.
    if (notify->state == XCB_SCREENSAVER_STATE_ON && !m_screensAsleep) {
        m_screensAsleep = true;
        Q_EMIT m_events.screensDidSleep();
    } else if (notify->state == XCB_SCREENSAVER_STATE_OFF && m_screensAsleep) {
        m_screensAsleep = false;
        Q_EMIT m_events.screensDidWake();
    }
    // False lets Qt and other filters see the event too.
    return false;
}
