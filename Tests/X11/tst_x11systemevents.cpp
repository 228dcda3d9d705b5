#include "Platform/LinuxSystemEvents.h"
#include "Platform/PlatformServices.h"
#include "Platform/SystemEvents.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

// The X server's side of the system's notifications, on the test's own Xvfb with openbox:
// desktop switches and the screen saver. logind is not here (its bus is the test's own, see
// tst_logindsleep).
namespace {
constexpr int waitMs = 3000;
// Long enough for openbox to have answered a request that should change nothing.
constexpr int quietMs = 300;

struct ToolRun {
    bool finished = false;
    int exitCode = -1;
    QString output;
};

ToolRun run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    ToolRun result;
    result.finished = process.waitForFinished(waitMs);
    result.exitCode = process.exitCode();
    result.output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return result;
}

bool setDesktop(int desktop) {
    const ToolRun done =
        run(QStringLiteral("xdotool"), {QStringLiteral("set_desktop"), QString::number(desktop)});
    return done.finished && done.exitCode == 0;
}
} // namespace

class X11SystemEventsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QVERIFY(PlatformServices::isX11());
        // The window manager names the current desktop once it runs; a watch started before
        // would take its arrival for a switch.
        QTRY_VERIFY_WITH_TIMEOUT(
            run(QStringLiteral("xdotool"), {QStringLiteral("get_desktop")}).output ==
                QLatin1String("0"),
            waitMs);
        m_services = PlatformServices::create();
        QVERIFY(m_services.systemEvents);
        QCOMPARE(m_services.systemEvents->metaObject(), &LinuxSystemEvents::staticMetaObject);
    }

    void aDesktopSwitchIsReportedOnce() {
        SystemEvents& events = *m_services.systemEvents;
        QSignalSpy changed(&events, &SystemEvents::activeSpaceDidChange);

        QVERIFY(setDesktop(1));
        QVERIFY(changed.wait(waitMs));
        QVERIFY(!changed.wait(quietMs));
        QCOMPARE(changed.count(), 1);

        // Rewriting the property with the desktop it already names is no switch.
        const ToolRun rewrite = run(QStringLiteral("xprop"),
                                    {QStringLiteral("-root"), QStringLiteral("-f"),
                                     QStringLiteral("_NET_CURRENT_DESKTOP"), QStringLiteral("32c"),
                                     QStringLiteral("-set"), QStringLiteral("_NET_CURRENT_DESKTOP"),
                                     QStringLiteral("1")});
        QVERIFY(rewrite.finished && rewrite.exitCode == 0);
        QVERIFY(!changed.wait(quietMs));
        QCOMPARE(changed.count(), 1);

        QVERIFY(setDesktop(0));
        QVERIFY(changed.wait(waitMs));
        QVERIFY(!changed.wait(quietMs));
        QCOMPARE(changed.count(), 2);
    }

    void qtStillSeesTheRootWindowsPropertyChanges() {
        // Qt follows the work area through the same events the desktop watch looks at.
        QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        QSignalSpy available(screen, &QScreen::availableGeometryChanged);
        // A panel of 40 pixels at the bottom of whatever screen the display has.
        const QSize size = screen->geometry().size();
        const int height = size.height() - 40;
        QStringList area;
        for (int desktop = 0; desktop < 4; ++desktop)
            area << QStringLiteral("0, 0, %1, %2").arg(size.width()).arg(height);
        const ToolRun set =
            run(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("-f"), QStringLiteral("_NET_WORKAREA"),
                 QStringLiteral("32c"), QStringLiteral("-set"), QStringLiteral("_NET_WORKAREA"),
                 area.join(QStringLiteral(", "))});
        QVERIFY(set.finished && set.exitCode == 0);
        QVERIFY(available.wait(waitMs));
        QCOMPARE(screen->availableGeometry().height(), height);
    }

    void theScreenSaverPutsTheScreensToSleepAndWakesThem() {
        const ToolRun extensions =
            run(QStringLiteral("xdpyinfo"), {QStringLiteral("-queryExtensions")});
        if (!extensions.output.contains(QLatin1String("MIT-SCREEN-SAVER")))
            QSKIP("this X server has no MIT-SCREEN-SAVER extension");
        SystemEvents& events = *m_services.systemEvents;
        QSignalSpy asleep(&events, &SystemEvents::screensDidSleep);
        QSignalSpy awake(&events, &SystemEvents::screensDidWake);

        QCOMPARE(
            run(QStringLiteral("xset"), {QStringLiteral("s"), QStringLiteral("activate")}).exitCode,
            0);
        QVERIFY(asleep.wait(waitMs));
        QCOMPARE(awake.count(), 0);

        QCOMPARE(
            run(QStringLiteral("xset"), {QStringLiteral("s"), QStringLiteral("reset")}).exitCode,
            0);
        QVERIFY(awake.wait(waitMs));
        QVERIFY(!asleep.wait(quietMs));
        QCOMPARE(asleep.count(), 1);
        QCOMPARE(awake.count(), 1);
    }

private:
    PlatformServices m_services;
};

QTEST_MAIN(X11SystemEventsTest)
#include "tst_x11systemevents.moc"
