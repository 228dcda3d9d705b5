#include "XDriver.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A start that cannot take the state file's lock, on a real display: it says why in an alert,
// waits for the user to read it, and ends with a failure status.
class StartRefusalTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theReasonIsShownBeforeTheStartFails() {
        QTemporaryDir directory;
        // A file where the data folder would have to be made.
        QFile plain(directory.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QProcess app;
        app.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        app.start(
            qEnvironmentVariable("NUBIRO_BINARY"),
            {QStringLiteral("--qa-directory"), directory.filePath(QStringLiteral("plain/qa"))});
        QVERIFY(app.waitForStarted());

        // Found by its short name (icon text), which carries the alert's whole message.
        QString alert;
        QString name;
        QVERIFY2(XDriver::waitFor(
                     [&] {
                         const QString out = XDriver::run(
                             {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                              QStringLiteral("--pid"), QString::number(app.processId()),
                              QStringLiteral("--name"), QStringLiteral("^Nubiro$")});
                         alert = out.section(QLatin1Char('\n'), 0, 0);
                         name = alert.isEmpty()
                                    ? QString()
                                    : XDriver::output(QStringLiteral("xprop"),
                                                      {QStringLiteral("-id"), alert,
                                                       QStringLiteral("_NET_WM_ICON_NAME")});
                         return name.contains(QStringLiteral("Nubiro 无法启动"));
                     },
                     20000),
                 qPrintable(name));
        QVERIFY2(name.contains(QStringLiteral("无法创建文件夹")), qPrintable(name));
        // It waits for the user.
        QVERIFY(!app.waitForFinished(500));

        for (int attempt = 0; attempt < 3 && app.state() != QProcess::NotRunning; ++attempt) {
            XDriver::run({QStringLiteral("windowactivate"), QStringLiteral("--sync"), alert});
            XDriver::run({QStringLiteral("key"), QStringLiteral("Return")});
            app.waitForFinished(3000);
        }
        QCOMPARE(app.state(), QProcess::NotRunning);
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 1);
        QVERIFY(QString::fromUtf8(app.readAllStandardError())
                    .contains(QStringLiteral("Nubiro 无法启动：无法创建文件夹")));
    }
};

QTEST_GUILESS_MAIN(StartRefusalTest)
#include "tst_startrefusal.moc"
