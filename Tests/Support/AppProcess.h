#pragma once

#include "Fixtures.h"
#include "Models/StateJson.h"
#include "XDriver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

// Nubiro itself as a process on the test's X display, and what a user sees of it there.
namespace AppProcess {

inline QProcessEnvironment environment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without a session bus Qt puts the status item into the X tray, where there is one.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return environment;
}

inline std::unique_ptr<QProcess> start(const QStringList& arguments) {
    auto app = std::make_unique<QProcess>();
    app->setProcessEnvironment(environment());
    app->setProcessChannelMode(QProcess::ForwardedChannels);
    app->start(qEnvironmentVariable("NUBIRO_BINARY"), arguments);
    return app;
}

// The visible windows of one process titled "Nubiro", the large one (the preview) or the
// small ones (a sheet, an alert), bottom to top as xdotool lists them.
inline QStringList windowsOf(const QProcess& app, bool large) {
    const QString out = XDriver::run({QStringLiteral("search"), QStringLiteral("--all"),
                                      QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                      QString::number(app.processId()), QStringLiteral("--name"),
                                      QStringLiteral("^Nubiro$")});
    QStringList found;
    for (const QString& id : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The search ignores case, and the status item's window is called "nubiro".
        if (XDriver::run({QStringLiteral("getwindowname"), id}) != QLatin1String("Nubiro"))
            continue;
        if ((XDriver::geometryOf(id).width >= 700) == large)
            found.append(id);
    }
    return found;
}

inline QString windowOf(const QProcess& app, bool large) {
    return windowsOf(app, large).value(0);
}

inline QString previewOf(const QProcess& app) {
    return windowOf(app, true);
}

// Desktop floating's panels of one process that are mapped, one per screen.
inline QStringList panelsOf(const QProcess& app) {
    const QString out = XDriver::run({QStringLiteral("search"), QStringLiteral("--all"),
                                      QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                      QString::number(app.processId()), QStringLiteral("--name"),
                                      QStringLiteral("^Nubiro · ")});
    return out.isEmpty() ? QStringList{} : out.split(QLatin1Char('\n'));
}

// A window's short name (icon text): an alert's carries its whole message.
inline QString iconNameOf(const QString& window) {
    return XDriver::output(QStringLiteral("xprop"),
                           {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_ICON_NAME")});
}

// Without an event loop a process's end is only noticed when asked for.
inline bool hasEnded(QProcess& app) {
    return app.state() == QProcess::NotRunning || app.waitForFinished(0);
}

inline bool finishes(QProcess& app, int timeoutMs) {
    const bool ended = app.state() == QProcess::NotRunning || app.waitForFinished(timeoutMs);
    return ended && app.exitStatus() == QProcess::NormalExit;
}

// Presses keys in a window until `done` holds: the window manager may hand the keyboard to the
// window a moment late.
inline bool pressUntil(const QString& window, const QString& keys,
                       const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        XDriver::run({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        XDriver::run({QStringLiteral("key"), keys});
        if (XDriver::waitFor(done, 2500))
            return true;
    }
    return false;
}

// Ten empty balloons and nothing else: a test folder without the sample reminder, whose test
// flight 5 s after launch would bring the preview forward by itself.
inline void seed(const QString& folder) {
    QList<BalloonSlot> slots;
    for (int i = 0; i < 10; ++i)
        slots << Fixtures::emptyBalloon(i);
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/state.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(*StateJson::encode(AppState(slots, {}, false)));
}

} // namespace AppProcess
