#pragma once

#include "Models/Date.h"

// The two readings of time the program uses: the wall clock (deadlines, creation stamps) and the
// monotonic uptime (frame timing). Everything that reads time takes a Clock, so tests can advance
// time instead of sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Date now() const = 0;
    virtual double uptime() const = 0; // seconds, monotonic

    static Clock& system();
};

// A clock that only moves when told to.
class ManualClock : public Clock {
public:
    explicit ManualClock(Date start = Date{800000000.0}, double uptime = 1000.0)
        : m_now(start)
        , m_uptime(uptime) {}
    Date now() const override { return m_now; }
    double uptime() const override { return m_uptime; }

    void advance(double seconds) {
        m_now = m_now + seconds;
        m_uptime += seconds;
    }
    void setNow(Date date) { m_now = date; }

private:
    Date m_now;
    double m_uptime;
};
