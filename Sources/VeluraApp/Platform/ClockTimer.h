#pragma once

#include <QString>

#include <functional>

// A kernel timer that wakes us when the wall clock is set. Behind an interface so tests can
// play a clock set without changing the real clock.
class ClockTimer {
public:
    enum class Reading {
        nothing,  // woken without news (a spurious wake-up)
        expired,  // the far-future expiry was reached: the clock can only have been set there
        clockSet, // the wall clock was set; the timer has to be armed again
        failed,   // the timer cannot be read
    };

    virtual ~ClockTimer() = default;
    // Arms the timer from the current wall clock; false when the timer could not be made or the
    // kernel refused.
    virtual bool arm() = 0;
    virtual Reading read() = 0;
    // Why the last call failed, for the system log.
    virtual QString failure() const = 0;
    // No more onReadable calls: a timer that cannot be read would otherwise wake us forever.
    virtual void stop() = 0;

    // Called on the main thread whenever read() has news.
    std::function<void()> onReadable;
};
