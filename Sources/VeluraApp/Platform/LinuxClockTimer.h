#pragma once

#include "Platform/ClockTimer.h"

#include <memory>

class QSocketNotifier;

// A timerfd on CLOCK_REALTIME armed with TFD_TIMER_CANCEL_ON_SET: every setting of the clock
// makes its read fail with ECANCELED.
class LinuxClockTimer final : public ClockTimer {
public:
    LinuxClockTimer();
    ~LinuxClockTimer() override;
    LinuxClockTimer(const LinuxClockTimer&) = delete;
    LinuxClockTimer& operator=(const LinuxClockTimer&) = delete;

    bool arm() override;
    Reading read() override;
    QString failure() const override { return m_failure; }
    void stop() override;

private:
    void noteFailure(const char* call);

    int m_descriptor = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QString m_failure;
};
