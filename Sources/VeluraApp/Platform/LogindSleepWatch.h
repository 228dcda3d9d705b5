#pragma once

#include "Platform/SystemLog.h"

#include <QDBusConnection>
#include <QObject>

class SystemEvents;

// Reports logind's PrepareForSleep: true as willSleep, false as didWake. Only logind itself (the
// owner of org.freedesktop.login1) is listened to: anyone may send a signal of that name.
class LogindSleepWatch final : public QObject {
    Q_OBJECT
public:
    // `bus` is the system bus in the app and a private bus in tests.
    LogindSleepWatch(SystemEvents& events, const QDBusConnection& bus, const SystemLog::Sink& log,
                     QObject* parent = nullptr);
    ~LogindSleepWatch() override;

    // False without a bus to listen on: the system then never reports sleep.
    bool isListening() const;

private Q_SLOTS:
    void prepareForSleep(bool start);

private:
    SystemEvents& m_events;
    QDBusConnection m_bus;
    bool m_listening = false;
};
