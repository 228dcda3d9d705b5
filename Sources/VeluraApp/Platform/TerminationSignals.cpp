/*
 * Carries a signal from its handler to the event loop through a pipe: onSignal writes to writeEnd,
 * the notifier sees m_readEnd become readable, and drain() empties it and emits received().
 */
#include "Platform/TerminationSignals.h"

#include <QSocketNotifier>
#include <QtGlobal>

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {
constexpr std::array<int, 3> endingSignals = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler, on whatever thread the signal lands.
volatile sig_atomic_t writeEnd = -1;

void onSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up: losing this byte loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = saved;
}
} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent) {
    Q_ASSERT(writeEnd < 0);
    int ends[2];
    // Non-blocking on both ends: the handler cannot stall on a full pipe, and drain()'s loop ends
    // once the pipe is empty. On failure the signals keep their present handling.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_readEnd = ends[0];
    writeEnd = ends[1];
    m_notifier = std::make_unique<QSocketNotifier>(qintptr(m_readEnd), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::drain);

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : endingSignals)
        ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    if (m_readEnd < 0)
        return;
    // Default handling comes back before the pipe closes, so later signals no longer reach
    // onSignal.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int number : endingSignals)
        ::sigaction(number, &action, nullptr);
    m_notifier.reset();
    ::close(writeEnd);
    writeEnd = -1;
    ::close(m_readEnd);
}

void TerminationSignals::drain() {
    std::array<char, 64> bytes{};
    while (::read(m_readEnd, bytes.data(), bytes.size()) > 0) {
    }
    // Signals that pile up before the read are merged: three waiting bytes give one received().
    Q_EMIT received();
}
