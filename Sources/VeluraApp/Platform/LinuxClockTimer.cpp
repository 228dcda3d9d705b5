/*
 * Wraps a timerfd whose expiry lies so far ahead that it normally becomes readable only because
 * the clock was set. The constructor makes the descriptor and a notifier that forwards to
 * onReadable; the owner then calls arm, and read after each wake-up. Failed calls leave their
 * reason in m_failure.
 */
#include "Platform/LinuxClockTimer.h"

#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace {
// Far enough ahead never to expire by itself; the kernel clamps what it cannot represent.
constexpr std::time_t farFuture = std::time_t(100) * 365 * 24 * 3600;
} // namespace

LinuxClockTimer::LinuxClockTimer() {
    m_descriptor = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_descriptor < 0) {
        noteFailure("timerfd_create");
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(qintptr(m_descriptor), QSocketNotifier::Read);
    // The notifier is also the connection's context object, so the lambda goes with it and cannot
    // run on a destroyed timer.
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] {
        if (onReadable)
            onReadable();
    });
}

LinuxClockTimer::~LinuxClockTimer() {
    // The notifier must not outlive the descriptor it watches.
    m_notifier.reset();
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool LinuxClockTimer::arm() {
    if (m_descriptor < 0)
        return false; // the creation's failure stays the reason
    // The kernel cancels on a clock set only for an absolute expiry on the real-time clock, so the
    // offset is added to the current time on every call.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    itimerspec expiry{};
    expiry.it_value.tv_sec = now.tv_sec + farFuture;
    if (timerfd_settime(m_descriptor, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &expiry,
                        nullptr) != 0) {
        noteFailure("timerfd_settime");
        return false;
    }
    return true;
}

void LinuxClockTimer::stop() {
    // Only disabled: this may run inside the notifier's own signal.
    if (m_notifier)
        m_notifier->setEnabled(false);
}

ClockTimer::Reading LinuxClockTimer::read() {
    std::uint64_t expirations = 0;
    // A timerfd hands over its expiry count as one 8-byte integer. The descriptor is non-blocking,
    // so a wake-up with nothing to read returns EAGAIN instead of stalling the event loop.
    const ssize_t got = ::read(m_descriptor, &expirations, sizeof expirations);
    if (got == ssize_t(sizeof expirations))
        return Reading::expired;
    if (got < 0 && errno == ECANCELED)
        return Reading::clockSet;
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return Reading::nothing;
    if (got >= 0)
        m_failure = QStringLiteral("read: %1 of 8 bytes").arg(got);
    else
        noteFailure("read");
    return Reading::failed;
}

void LinuxClockTimer::noteFailure(const char* call) {
    // Copied first, since building the strings below may overwrite errno.
    const int error = errno;
    m_failure = QStringLiteral("%1: %2").arg(QLatin1String(call),
                                             QString::fromLocal8Bit(std::strerror(error)));
}
