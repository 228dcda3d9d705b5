/*
 * Subscribes to logind's PrepareForSleep signal on the given bus and passes it on as willSleep or
 * didWake of the shared SystemEvents. All the setup happens in the constructor, which logs a
 * reason when reports cannot be expected. m_listening records whether the subscription was made
 * and decides whether the destructor has one to undo.
 */
#include "Platform/LogindSleepWatch.h"

#include "Platform/SystemEvents.h"

#include <QDBusConnectionInterface>
#include <QDBusError>

namespace {
const QString logindService = QStringLiteral("org.freedesktop.login1");
const QString logindPath = QStringLiteral("/org/freedesktop/login1");
const QString logindInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString prepareForSleepSignal = QStringLiteral("PrepareForSleep");
} // namespace

LogindSleepWatch::LogindSleepWatch(SystemEvents& events, const QDBusConnection& bus,
                                   const SystemLog::Sink& log, QObject* parent)
    : QObject(parent)
    , m_events(events)
    , m_bus(bus) {
    if (!m_bus.isConnected()) {
        if (log)
            log(QStringLiteral("Sleep and wake are not reported: no system bus (%1)")
                    .arg(m_bus.lastError().message()));
        // m_listening is still false, so isListening() tells the owner and the destructor skips
        // the disconnect.
        return;
    }
    // Naming the service makes QtDBus deliver only what its current owner sends, following the
    // name when logind restarts; the signature "b" comes from the slot.
    m_listening = m_bus.connect(logindService, logindPath, logindInterface, prepareForSleepSignal,
                                this, SLOT(prepareForSleep(bool)));
    if (!m_listening) {
        if (log)
            log(QStringLiteral("Sleep and wake are not reported: %1")
                    .arg(m_bus.lastError().message()));
        return;
    }
    // Still listening: logind may be started later.
    QDBusConnectionInterface* daemon = m_bus.interface();
    // This check only feeds the log: m_listening stays true whatever the answer, and without a
    // sink the bus is not asked at all.
    if (log && daemon && !daemon->isServiceRegistered(logindService).value())
        log(QStringLiteral("Sleep and wake are not reported: logind is not on the system bus"));
}

LogindSleepWatch::~LogindSleepWatch() {
    // A disconnect has to repeat the names and slot given to connect in order to match that
    // subscription.
    if (m_listening)
        m_bus.disconnect(logindService, logindPath, logindInterface, prepareForSleepSignal, this,
                         SLOT(prepareForSleep(bool)));
}

bool LogindSleepWatch::isListening() const {
    return m_listening;
}

void LogindSleepWatch::prepareForSleep(bool start) {
    // The signals belong to m_events, which is held by reference and so must outlive this watch.
    if (start)
        Q_EMIT m_events.willSleep();
    else
        Q_EMIT m_events.didWake();
}
