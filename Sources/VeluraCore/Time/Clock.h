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
        : wall(start)
        , monotonic(uptime) {}
    Date now() const override { return wall; }
    double uptime() const override { return monotonic; }

    void advance(double seconds) {
        wall = wall + seconds;
        monotonic += seconds;
    }
    void setNow(Date date) { wall = date; }

private:
    Date wall;
    double monotonic;
};
