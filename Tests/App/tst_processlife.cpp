/*
 * Runs the built program as child processes and judges it from outside, by exit codes, files,
 * sockets and error output. Each test makes its own paths under one temporary directory and
 * launches through a shared helper, which points the runtime and temp folders of the child there
 * too. Where a test needs a finished launch, it waits for the diagnostics file instead of
 * sleeping. The binary's path is read once, before the tests.
 */
#include "FileModes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

// The program's whole run, on Qt's offscreen platform: one Nubiro per state file among many
// starts at once, the end of a run by a signal, and a start that cannot take the lock.
namespace {
using FileModes::modeOf;

// Sockets are neither regular files nor folders, so entryList leaves them out without
// QDir::System. The names come sorted, so two listings can be compared directly.
QStringList socketsIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("nubiro-*.socket")}, QDir::System);
}
} // namespace

class ProcessLifeTest : public QObject {
    Q_OBJECT
private:
    // Returns without waiting for the process to be up. The caller owns it, and destroying a
    // QProcess kills a child that still runs, so a failed check leaves none behind.
    std::unique_ptr<QProcess> start(const QStringList& arguments) const {
        auto app = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Sockets of this test only, so they can be counted.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        // Should the runtime folder be passed over, the fallback lands here too, not in /tmp.
        environment.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("tmp")));
        app->setProcessEnvironment(environment);
        // Standard output passes through to the test's own, while standard error stays readable
        // here for the check on the refused start.
        app->setProcessChannelMode(QProcess::ForwardedOutputChannel);
        app->start(binary, arguments);
        return app;
    }
    QString runtime() const { return directory.filePath(QStringLiteral("runtime")); }
    QString path(const QString& name) const { return directory.filePath(name); }

    QString binary;
    QTemporaryDir directory;

private Q_SLOTS:
    void initTestCase() {
        binary = qEnvironmentVariable("NUBIRO_BINARY");
        // A skip in initTestCase skips every test of the class.
        if (binary.isEmpty())
            QSKIP("NUBIRO_BINARY is not set");
        QVERIFY(directory.isValid());
        QVERIFY(QDir().mkpath(runtime()));
        QVERIFY(QDir().mkpath(path(QStringLiteral("tmp"))));
        // mkpath leaves the mode to the umask; a runtime folder is expected to be 0700.
        QVERIFY(QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner));
    }

    void ofManyStartsAtOnceExactlyOneRuns() {
        constexpr int starts = 50;
        const QString qa = path(QStringLiteral("crowd"));
        std::vector<std::unique_ptr<QProcess>> apps;
        for (int i = 0; i < starts; ++i) {
            // All share one state folder, but each has its own numbered diagnostics file, so a
            // file's name tells which process wrote it.
            apps.push_back(
                start({QStringLiteral("--qa-directory"), qa, QStringLiteral("--diagnostics"),
                       path(QStringLiteral("crowd-out/%1.json").arg(i))}));
        }
        // Every other start asks the one that runs to show itself and ends.
        const auto ended = [&] {
            return int(std::count_if(apps.begin(), apps.end(), [](const auto& app) {
                return app->state() == QProcess::NotRunning;
            }));
        };
        // With 50 starts this waits for 49 ends. Had all 50 ended, the wait would stop at once and
        // the check on running below would fail.
        QTRY_VERIFY_WITH_TIMEOUT(ended() >= starts - 1, 60000);
        int running = -1;
        for (int i = 0; i < starts; ++i) {
            if (apps[i]->state() != QProcess::NotRunning) {
                running = i;
                continue;
            }
            // The exit code means something only after a normal exit, so the status comes first.
            QCOMPARE(apps[i]->exitStatus(), QProcess::NormalExit);
            QCOMPARE(apps[i]->exitCode(), 0);
        }
        QVERIFY2(running >= 0, "no Nubiro runs");
        // Written at launch, by the one that runs only.
        const QString out = path(QStringLiteral("crowd-out"));
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(out).isEmpty(), 20000);
        QCOMPARE(QDir(out).entryList(QDir::Files),
                 QStringList{QStringLiteral("%1.json").arg(running)});
        // What the one that runs made is the user's alone.
        QCOMPARE(modeOf(qa), mode_t(0700));
        QCOMPARE(modeOf(qa + QStringLiteral("/state.json")), mode_t(0600));
        apps[running]->terminate();
        QVERIFY(apps[running]->waitForFinished(20000));
    }

    void aSignalEndsTheRunThroughItsShutdown_data() {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGTERM: the session ends") << int(SIGTERM);
        QTest::newRow("SIGINT: Ctrl+C in a terminal") << int(SIGINT);
        QTest::newRow("SIGHUP: the terminal closes") << int(SIGHUP);
    }

    // The runtime folder is shared with the other tests, so sockets are compared with a listing
    // taken before the start.
    void aSignalEndsTheRunThroughItsShutdown() {
        QFETCH(int, number);
        const QString qa = path(QStringLiteral("signal-%1").arg(number));
        const QString diagnostics = qa + QStringLiteral("-diagnostics.json");
        const QStringList socketsBefore = socketsIn(runtime());
        auto app = start(
            {QStringLiteral("--qa-directory"), qa, QStringLiteral("--diagnostics"), diagnostics});
        QVERIFY(app->waitForStarted());
        // Written at launch: by then the lock and the socket are there.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(diagnostics), 20000);
        QVERIFY(QFile::exists(qa + QStringLiteral("/state.json.lock")));
        QCOMPARE(socketsIn(runtime()).size(), socketsBefore.size() + 1);
        // With the launch's file gone, one found after the exit must have been written during
        // shutdown.
        QVERIFY(QFile::remove(diagnostics));

        QCOMPARE(::kill(pid_t(app->processId()), number), 0);
        QVERIFY(app->waitForFinished(20000));
        // A process killed by a signal's default action would report CrashExit, so this shows that
        // the signal was handled.
        QCOMPARE(app->exitStatus(), QProcess::NormalExit);
        QCOMPARE(app->exitCode(), 0);
        QVERIFY2(QFile::exists(diagnostics), "the last diagnostics were not written");
        QVERIFY(!QFile::exists(qa + QStringLiteral("/state.json.lock")));
        QCOMPARE(socketsIn(runtime()), socketsBefore);
    }

    // A regular file stands where the parent folder should be, so creating plain/qa fails whatever
    // the user's permissions. The message names plain, the folder that could not be made.
    void aStartThatCannotTakeTheLockSaysWhyAndFails() {
        QFile plain(path(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        auto app = start({QStringLiteral("--qa-directory"), path(QStringLiteral("plain/qa")),
                          QStringLiteral("--qa-duration"), QStringLiteral("1")});
        QVERIFY(app->waitForFinished(20000));
        QCOMPARE(app->exitStatus(), QProcess::NormalExit);
        QCOMPARE(app->exitCode(), 1);
        const QString error = QString::fromUtf8(app->readAllStandardError());
        QVERIFY2(error.contains(QStringLiteral("Nubiro 无法启动：无法创建文件夹“%1”：")
                                    .arg(path(QStringLiteral("plain")))),
                 qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(ProcessLifeTest)
#include "tst_processlife.moc"
