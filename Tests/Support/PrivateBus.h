#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

// A D-Bus daemon of the test's own, standing in for the system bus: the machine's services are
// never asked.
class PrivateBus {
public:
    static bool available() {
        return !QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty();
    }

    ~PrivateBus() { stop(); }

    // Starts the daemon; its address, or empty when it did not come up within `timeoutMs`.
    QString start(int timeoutMs) {
        if (!m_socketDir.isValid())
            return {};
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address"),
                        QStringLiteral("--address=unix:dir=") + m_socketDir.path()});
        if (!m_daemon.waitForStarted(timeoutMs))
            return {};
        while (!m_daemon.canReadLine()) {
            if (!m_daemon.waitForReadyRead(timeoutMs))
                return {};
        }
        return QString::fromUtf8(m_daemon.readLine()).trimmed();
    }

    void stop() {
        if (m_daemon.state() == QProcess::NotRunning)
            return;
        m_daemon.terminate();
        m_daemon.waitForFinished(3000);
    }

private:
    QTemporaryDir m_socketDir;
    QProcess m_daemon;
};
