#pragma once

#include "Platform/SystemLog.h"

#include <memory>

class ClockTimer;
class SystemEvents;

// Reports every setting of the wall clock as systemClockDidChange, from a timer that the kernel
// cancels when the clock is set. Needs no display.
class ClockChangeWatch final {
public:
    ClockChangeWatch(SystemEvents& events, std::unique_ptr<ClockTimer> timer, SystemLog::Sink log);
    ~ClockChangeWatch();
    ClockChangeWatch(const ClockChangeWatch&) = delete;
    ClockChangeWatch& operator=(const ClockChangeWatch&) = delete;

    // False once the timer could not be made, armed or read: clock changes go unreported.
    bool isWatching() const;

private:
    void timerReadable();
    void giveUp();

    SystemEvents& m_events;
    std::unique_ptr<ClockTimer> m_timer;
    SystemLog::Sink m_log;
    bool m_watching = true;
};
