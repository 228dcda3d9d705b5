#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>

// Drives a real X display from outside, as a user would: xdotool for windows, keys and the
// mouse, the X utilities for what they show.
namespace XDriver {

// Runs a program to its end; its standard output, trimmed (empty when it did not finish).
inline QString output(const QString& program, const QStringList& arguments, int timeoutMs = 5000) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

inline QString run(const QStringList& arguments, int timeoutMs = 5000) {
    return output(QStringLiteral("xdotool"), arguments, timeoutMs);
}

// Polls until `ready` holds or the time is up.
inline bool waitFor(const std::function<bool()>& ready, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!ready()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(100);
    }
    return true;
}

// The X server's screen, whatever size the test's display was given.
inline QSize screenSize() {
    const QStringList size = run({QStringLiteral("getdisplaygeometry")}).split(QLatin1Char(' '));
    return QSize(size.value(0).toInt(), size.value(1).toInt());
}

inline QStringList windowsNamed(const QString& pattern) {
    const QString out = run({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"), pattern});
    return out.isEmpty() ? QStringList{} : out.split(QLatin1Char('\n'));
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

inline Geometry geometryOf(const QString& window) {
    Geometry g;
    const QString out =
        run({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        const QStringList pair = line.split(QLatin1Char('='));
        if (pair.size() != 2)
            continue;
        const int value = pair.at(1).toInt();
        if (pair.at(0) == QLatin1String("X"))
            g.x = value;
        else if (pair.at(0) == QLatin1String("Y"))
            g.y = value;
        else if (pair.at(0) == QLatin1String("WIDTH"))
            g.width = value;
        else if (pair.at(0) == QLatin1String("HEIGHT"))
            g.height = value;
    }
    return g;
}

} // namespace XDriver
