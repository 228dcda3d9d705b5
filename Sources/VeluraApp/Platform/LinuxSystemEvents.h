#pragma once

#include "Platform/SystemEvents.h"
#include "Platform/SystemLog.h"

#include <memory>

class ClockChangeWatch;
class LogindSleepWatch;
class QDBusConnection;
class X11DesktopWatch;
class X11ScreenSaverWatch;
struct xcb_connection_t;

// The system's notifications on Linux, one watch per source: logind for the machine's sleep,
// the X server for the screens' sleep and the current desktop, a timerfd for the clock.
class LinuxSystemEvents final : public SystemEvents {
    Q_OBJECT
public:
    // `sleepBus` carries logind's signals (the system bus); `x11` is Qt's display connection, or
    // null off X11, where screens and desktops are not reported. Failures go to `log`, once each.
    LinuxSystemEvents(const QDBusConnection& sleepBus, xcb_connection_t* x11, SystemLog::Sink log,
                      QObject* parent = nullptr);
    ~LinuxSystemEvents() override;

private:
    std::unique_ptr<LogindSleepWatch> m_sleepWatch;
    std::unique_ptr<ClockChangeWatch> m_clockWatch;
    std::unique_ptr<X11ScreenSaverWatch> m_screenSaverWatch;
    std::unique_ptr<X11DesktopWatch> m_desktopWatch;
};
