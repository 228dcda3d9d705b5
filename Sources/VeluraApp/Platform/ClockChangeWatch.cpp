/*
 * Turns what a ClockTimer reads into systemClockDidChange on the shared SystemEvents object. The
 * constructor arms the timer and only then hooks onReadable; each wake-up goes through
 * timerReadable, which ignores it, re-arms and emits, or gives up for good.
 */
#include "Platform/ClockChangeWatch.h"

#include "Platform/ClockTimer.h"
#include "Platform/SystemEvents.h"

ClockChangeWatch::ClockChangeWatch(SystemEvents& events, std::unique_ptr<ClockTimer> timer,
                                   SystemLog::Sink log)
    : m_events(events)
    , m_timer(std::move(timer))
    , m_log(std::move(log)) {
    if (!m_timer->arm()) {
        giveUp();
        return;
    }
    m_timer->onReadable = [this] { timerReadable(); };
}

ClockChangeWatch::~ClockChangeWatch() = default;

bool ClockChangeWatch::isWatching() const {
    return m_watching;
}

void ClockChangeWatch::timerReadable() {
    // Once giveUp has run there is no way back, so a late wake-up is dropped unread.
    if (!m_watching)
        return;
    switch (m_timer->read()) {
    case ClockTimer::Reading::nothing:
        return;
    case ClockTimer::Reading::expired:
    case ClockTimer::Reading::clockSet:
        // Armed again first, so a setting made by whoever reacts is not missed.
        if (!m_timer->arm())
            giveUp();
        // Emitted even if re-arming just failed: this change did happen, and only later ones go
        // unreported.
        Q_EMIT m_events.systemClockDidChange();
        return;
    case ClockTimer::Reading::failed:
        // A descriptor that stays readable would wake us forever.
        giveUp();
        return;
    }
}

void ClockChangeWatch::giveUp() {
    m_watching = false;
    m_timer->stop();
    if (m_log)
        m_log(QStringLiteral("System clock changes are not reported: %1").arg(m_timer->failure()));
}
