#pragma once

#include "Platform/SystemLog.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>

struct xcb_connection_t;
class SystemEvents;

// Reports the X server's screen saver (MIT-SCREEN-SAVER) turning on as screensDidSleep and off
// as screensDidWake. Without the extension screens never report sleep.
class X11ScreenSaverWatch final : public QAbstractNativeEventFilter {
public:
    X11ScreenSaverWatch(SystemEvents& events, xcb_connection_t* connection,
                        const SystemLog::Sink& log);

    bool isWatching() const;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    SystemEvents& m_events;
    std::uint8_t m_notifyEvent = 0;
    bool m_watching = false;
    // Only a change of state is news: the server also reports the saver's cycling.
    bool m_screensAsleep = false;
};
