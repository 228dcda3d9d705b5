#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>

// Driving another program's windows on the test's X display with xdotool.
namespace XDriving {

// Runs xdotool; what it printed, trimmed, or nothing when it took longer than `timeoutMs`.
inline QString xdotool(const QStringList& arguments, int timeoutMs = 5000) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(timeoutMs))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The visible windows whose name matches the pattern.
inline QStringList visibleWindows(const QString& pattern) {
    const QString out = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--name"), pattern});
    return out.isEmpty() ? QStringList{} : out.split(QLatin1Char('\n'));
}

// Polls until `ready` holds or the time is up, without serving this process's event loop (the
// windows polled for are another program's).
inline bool waitFor(const std::function<bool()>& ready, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!ready()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

} // namespace XDriving
