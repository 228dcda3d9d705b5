/*
 * Creates one watch per source of system notifications and hands each this object to report
 * through; the watches are members, so they are destroyed before the SystemEvents base they refer
 * to.
 */
#include "Platform/LinuxSystemEvents.h"

#include "Platform/ClockChangeWatch.h"
#include "Platform/LinuxClockTimer.h"
#include "Platform/LogindSleepWatch.h"
#include "Platform/X11DesktopWatch.h"
#include "Platform/X11ScreenSaverWatch.h"

LinuxSystemEvents::LinuxSystemEvents(const QDBusConnection& sleepBus, xcb_connection_t* x11,
                                     SystemLog::Sink log, QObject* parent)
    : SystemEvents(parent)
    , m_sleepWatch(std::make_unique<LogindSleepWatch>(*this, sleepBus, log))
    , m_clockWatch(
          std::make_unique<ClockChangeWatch>(*this, std::make_unique<LinuxClockTimer>(), log)) {
    // The sleep and clock watches already exist here; without X the other two pointers stay null.
    if (!x11)
        return;
    m_screenSaverWatch = std::make_unique<X11ScreenSaverWatch>(*this, x11, log);
    m_desktopWatch = std::make_unique<X11DesktopWatch>(*this, x11);
}

LinuxSystemEvents::~LinuxSystemEvents() = default;
