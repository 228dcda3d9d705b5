#include "AppProcess.h"
#include "Platform/HotKey.h"
#include "Platform/OverlayWindows.h"
#include "Platform/PlatformServices.h"
#include "XDriver.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

// The alerts on a desktop of its own (Xvfb and openbox, no tray, no compositing manager unless
// the test starts one): a refused desktop start shows the preview, then the alert, and the run
// goes on beneath it; a dismissed alert leaves the run alone; and a compositing manager that
// goes away while the sky floats takes the sky off at once and says why, once.
namespace {
using AppProcess::finishes;
using AppProcess::hasEnded;
using AppProcess::iconNameOf;
using AppProcess::panelsOf;
using AppProcess::pressUntil;
using AppProcess::previewOf;
using AppProcess::windowsOf;
using XDriver::waitFor;

const QString refused = QStringLiteral("暂时无法开启桌面漂浮");

// The process's alerts: its small windows named after the refusal.
QStringList alertsOf(const QProcess& app) {
    QStringList alerts;
    for (const QString& window : windowsOf(app, false)) {
        if (iconNameOf(window).contains(refused))
            alerts.append(window);
    }
    return alerts;
}

// The clients as the window manager stacks them, bottom to top, as decimal ids (xdotool's).
QStringList stacking() {
    const QString out =
        XDriver::output(QStringLiteral("xprop"),
                        {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QStringList ids;
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto match = hex.globalMatch(out); match.hasNext();)
        ids.append(QString::number(match.next().captured().toULongLong(nullptr, 16)));
    return ids;
}

QDateTime modified(const QString& path) {
    return QFileInfo(path).lastModified();
}
} // namespace

class AlertsTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QProcess> startSeeded(const QString& name, QStringList extra) {
        const QString folder = directory.filePath(name);
        AppProcess::seed(folder);
        return AppProcess::start(
            QStringList{QStringLiteral("--qa-directory"), folder, QStringLiteral("--desktop")} +
            extra);
    }

    // Waits for the one alert of `app` and returns it.
    QString awaitAlert(const QProcess& app) {
        QString alert;
        waitFor(
            [&] {
                alert = alertsOf(app).value(0);
                return !alert.isEmpty();
            },
            10000);
        return alert;
    }

    void endAll() {
        for (QProcess* process : {app.get(), &compositor}) {
            if (process && process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
    }

    PlatformServices platform;
    QTemporaryDir directory;
    QProcess compositor;
    std::unique_ptr<QProcess> app;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(QFile::exists(qEnvironmentVariable("NUBIRO_BINARY")),
                 "NUBIRO_BINARY names no program");
        QVERIFY2(PlatformServices::isX11(), "not on an X display");
        platform = PlatformServices::create();
        QVERIFY(!platform.overlayWindows->compositorAvailable());
    }

    void cleanup() { endAll(); }

    void aRefusedStartShowsThePreviewThenTheAlertAndGoesOn_data() {
        QTest::addColumn<bool>("keysHeldElsewhere");
        QTest::addColumn<QString>("why");
        QTest::newRow("no compositing manager") << false << QStringLiteral("窗口合成器");
        QTest::newRow("the keys held by another program") << true << QStringLiteral("错误码：10");
    }
    void aRefusedStartShowsThePreviewThenTheAlertAndGoesOn() {
        QFETCH(bool, keysHeldElsewhere);
        QFETCH(QString, why);
        if (keysHeldElsewhere) {
            QCOMPARE(platform.hotKey->installHandler(), 0);
            QCOMPARE(platform.hotKey->registerKey(), 0);
        }
        const QString diagnostics =
            directory.filePath(QStringLiteral("refused-%1.json").arg(int(keysHeldElsewhere)));
        app = startSeeded(QStringLiteral("refused-%1").arg(int(keysHeldElsewhere)),
                          {QStringLiteral("--qa-duration"), QStringLiteral("4"),
                           QStringLiteral("--diagnostics"), diagnostics});
        const QString alert = awaitAlert(*app);
        if (keysHeldElsewhere) {
            platform.hotKey->unregisterKey();
            platform.hotKey->removeHandler();
        }
        QVERIFY2(!alert.isEmpty(), "no alert");
        QVERIFY2(iconNameOf(alert).contains(why), qPrintable(iconNameOf(alert)));
        QCOMPARE(alertsOf(*app).size(), 1);

        // The preview came first, the alert over it.
        const QString preview = previewOf(*app);
        QVERIFY2(!preview.isEmpty(), "the refusal left no sky");
        const QStringList order = stacking();
        QVERIFY2(order.indexOf(alert) > order.indexOf(preview), qPrintable(order.join(' ')));

        // Start-up went on beneath the alert: the diagnostics of the launch, then every 2 s.
        QVERIFY(QFile::exists(diagnostics));
        const QDateTime launch = modified(diagnostics);
        QVERIFY2(waitFor([&] { return modified(diagnostics) > launch; }, 4000),
                 "no diagnostics while the alert was up");
        QVERIFY(!hasEnded(*app));
        QCOMPARE(alertsOf(*app), QStringList{alert});
        // Wide enough to read in a few lines.
        QVERIFY(XDriver::geometryOf(alert).width >= 380);
        // And the run ends at its duration, the alert still open.
        QVERIFY2(finishes(*app, 10000), "the run did not end at its duration");
        QCOMPARE(app->exitCode(), 0);
    }

    void aDismissedAlertLeavesTheRunAndThePreview() {
        app = startSeeded(QStringLiteral("dismissed"), {});
        const QString alert = awaitAlert(*app);
        QVERIFY2(!alert.isEmpty(), "no alert");
        QVERIFY(
            pressUntil(alert, QStringLiteral("Return"), [&] { return alertsOf(*app).isEmpty(); }));
        QVERIFY2(!app->waitForFinished(1500), "dismissing the alert ended the run");
        const QString preview = previewOf(*app);
        QVERIFY(!preview.isEmpty());
        // Without a tray the preview is the last window: closing it ends the run.
        QVERIFY(pressUntil(preview, QStringLiteral("alt+F4"), [&] { return hasEnded(*app); }));
        QVERIFY(finishes(*app, 10000));
        QCOMPARE(app->exitCode(), 0);
    }

    void aCompositorThatGoesAwayTakesTheSkyOffAndSaysWhyOnce() {
        compositor.start(QStringLiteral("xcompmgr"), {});
        QVERIFY(compositor.waitForStarted());
        QVERIFY(waitFor([&] { return platform.overlayWindows->compositorAvailable(); }, 5000));
        app = startSeeded(QStringLiteral("lost"), {});
        QVERIFY2(waitFor([&] { return !panelsOf(*app).isEmpty(); }, 10000), "no sky floats");
        QVERIFY(previewOf(*app).isEmpty());
        QVERIFY(alertsOf(*app).isEmpty());

        // As when it crashes. The panels go as soon as the server says so: the time allowed
        // here is the polling's, under load.
        compositor.kill();
        QVERIFY(compositor.waitForFinished(3000));
        QVERIFY2(waitFor([&] { return panelsOf(*app).isEmpty(); }, 2000),
                 "the panels stayed on a desktop without a compositing manager");
        QVERIFY2(waitFor([&] { return !previewOf(*app).isEmpty(); }, 3000), "no preview");
        const QString alert = awaitAlert(*app);
        QVERIFY2(iconNameOf(alert).contains(QStringLiteral("窗口合成器")),
                 qPrintable(iconNameOf(alert)));

        // Back again: nothing changes until the user starts floating again.
        compositor.start(QStringLiteral("xcompmgr"), {});
        QVERIFY(compositor.waitForStarted());
        QVERIFY(waitFor([&] { return platform.overlayWindows->compositorAvailable(); }, 5000));
        QThread::msleep(1500);
        QVERIFY(panelsOf(*app).isEmpty());
        QCOMPARE(alertsOf(*app), QStringList{alert});
        QVERIFY(!previewOf(*app).isEmpty());
        QVERIFY(!hasEnded(*app));
    }
};

QTEST_MAIN(AlertsTest)
#include "tst_alerts.moc"
