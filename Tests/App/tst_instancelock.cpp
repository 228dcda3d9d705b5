#include "AppMain/InstanceLock.h"

#include "FileModes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

// One Nubiro per state file: the lock beside it, and the socket a later start talks through.
class InstanceLockTest : public QObject {
    Q_OBJECT
private:
    QString stateFile(const QString& folder) const {
        return directory.filePath(folder + QStringLiteral("/state.json"));
    }

    QTemporaryDir directory;

private Q_SLOTS:
    void theLockLiesBesideTheStateFile() {
        InstanceLock lock(stateFile(QStringLiteral("beside")));
        QVERIFY(lock.claim());
        const QString expected =
            QFileInfo(directory.filePath(QStringLiteral("beside"))).canonicalFilePath() +
            QStringLiteral("/state.json.lock");
        QCOMPARE(lock.lockPath(), expected);
        QVERIFY(QFile::exists(expected));
    }

    void aFirstStartMakesAFolderOnlyTheUserCanEnter() {
        const mode_t saved = ::umask(022);
        InstanceLock lock(directory.filePath(QStringLiteral("new/VeluraTodo/state.json")));
        ::umask(saved);
        QVERIFY(lock.claim());
        QCOMPARE(FileModes::modeOf(directory.filePath(QStringLiteral("new"))), mode_t(0700));
        QCOMPARE(FileModes::modeOf(directory.filePath(QStringLiteral("new/VeluraTodo"))),
                 mode_t(0700));
    }

    void aSecondStartOnTheSameFileIsTurnedAway() {
        InstanceLock first(stateFile(QStringLiteral("same")));
        QVERIFY(first.claim());
        InstanceLock second(stateFile(QStringLiteral("same")));
        QVERIFY(!second.claim());
        // Another test directory has a lock of its own.
        InstanceLock other(stateFile(QStringLiteral("other")));
        QVERIFY(other.claim());
    }

    void aFolderReachedThroughALinkIsTheSameFolder() {
        const QString real = directory.filePath(QStringLiteral("real"));
        QDir().mkpath(real);
        const QString link = directory.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(real, link));
        InstanceLock first(real + QStringLiteral("/state.json"));
        QVERIFY(first.claim());
        InstanceLock second(link + QStringLiteral("/state.json"));
        QVERIFY(!second.claim());
        QCOMPARE(second.serverName(), first.serverName());
    }

    void theLockOfACrashedRunIsTakenOver() {
        const QString state = stateFile(QStringLiteral("crashed"));
        QDir().mkpath(QFileInfo(state).absolutePath());
        // A process that is gone by now left its lock behind.
        QProcess gone;
        gone.start(QStringLiteral("true"));
        QVERIFY(gone.waitForStarted());
        const qint64 pid = gone.processId();
        QVERIFY(gone.waitForFinished());
        QFile stale(state + QStringLiteral(".lock"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write(QByteArray::number(pid) + "\nnubiro\n" + QSysInfo::machineHostName().toUtf8() +
                    "\n");
        stale.close();

        InstanceLock lock(state);
        QVERIFY(lock.claim());
    }

    void aLiveLockDoesNotGoStaleWithAge() {
        const QString state = stateFile(QStringLiteral("old"));
        InstanceLock first(state);
        QVERIFY(first.claim());
        // Untouched for a day, still held by a running process.
        QFile file(first.lockPath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-1),
                                 QFileDevice::FileModificationTime));
        file.close();
        InstanceLock second(state);
        QVERIFY(!second.claim());
    }

    void aLaterStartAsksTheHolderToShowItself() {
        const QString state = stateFile(QStringLiteral("asked"));
        InstanceLock holder(state);
        QVERIFY(holder.claim());
        holder.listen();
        int shown = 0;
        holder.onShowRequested = [&] { ++shown; };

        InstanceLock later(state);
        QVERIFY(!later.claim());
        QVERIFY(later.askHolderToShow());
        QTRY_COMPARE(shown, 1);
    }

    void onlyTheUserCanTalkToTheHolder() {
        InstanceLock holder(stateFile(QStringLiteral("private")));
        QVERIFY(holder.claim());
        holder.listen();
        const QFileInfo socket(holder.serverName());
        QVERIFY(socket.exists());
        QVERIFY(socket.absolutePath().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                            QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(socket.permissions() & others, QFileDevice::Permissions());
    }

    void anUnansweredRequestGivesUp() {
        const QString state = stateFile(QStringLiteral("silent"));
        InstanceLock holder(state);
        QVERIFY(holder.claim()); // holds the lock but never listens
        InstanceLock later(state);
        QVERIFY(!later.claim());
        QVERIFY(!later.askHolderToShow(300));
    }

    void somethingElseOnTheSocketShowsNothing() {
        const QString state = stateFile(QStringLiteral("noise"));
        InstanceLock holder(state);
        QVERIFY(holder.claim());
        holder.listen();
        int shown = 0;
        holder.onShowRequested = [&] { ++shown; };
        QLocalSocket socket;
        socket.connectToServer(holder.serverName());
        QVERIFY(socket.waitForConnected(1000));
        socket.write("quit\n");
        QVERIFY(socket.waitForBytesWritten(1000));
        QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(shown, 0);
    }
};

QTEST_GUILESS_MAIN(InstanceLockTest)
#include "tst_instancelock.moc"
