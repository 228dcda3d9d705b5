/*
 * Runs InstanceLock against real files, processes and local sockets in temporary folders. A case
 * usually plants files or links, builds one object as the holder, calls claim() for the lock alone
 * or start() for the lock and the socket, and then lets a second object play the later start. A
 * claimed lock lasts as long as its object, so scope decides who holds what at each check. The
 * cases share one temporary directory and the process environment; they therefore use different
 * subfolders, and cleanup() puts the two changed variables back after each case.
 */
#include "AppMain/InstanceLock.h"

#include "FileModes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {
using FileModes::modeOf;
using Permissions = QFileDevice::Permissions;

// A mask for the socket's mode: ANDed with the permissions it must leave nothing, so 0700 or 0600
// passes, while 0755 leaves the group's and the others' read and execute bits.
const Permissions othersAndGroup = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                   QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                   QFileDevice::WriteOther | QFileDevice::ExeOther;

// An account that is not ours, for folders and files another user left.
constexpr uid_t someoneElse = 65534;

// Replaces whatever the file held and reports a short write as a failure. Empty input counts as
// success, because 0 bytes written equals a size of 0; that is how an empty lock file gets
// planted. The folder must already exist.
bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// A process that is gone by now.
qint64 deadPid() {
    QProcess gone;
    gone.start(QStringLiteral("true"));
    gone.waitForFinished();
    return gone.processId();
}

// What the lock's file said in the days it was a QLockFile: PID, program, host, machine.
QByteArray lockText(qint64 pid, const QByteArray& program, const QByteArray& host,
                    const QByteArray& machine) {
    // Every field ends in a newline, the last one too: 42, "app", "pc" and "id" give
    // "42\napp\npc\nid\n".
    return QByteArray::number(pid) + '\n' + program + '\n' + host + '\n' + machine + '\n';
}

// Another program that holds the system's lock on `path` for `seconds`, or until it is killed;
// none when it could not take it.
std::unique_ptr<QProcess> holdElsewhere(const QString& path, const QString& seconds) {
    // The shell gets the path as $0 and the seconds as $1, so neither needs quoting inside the
    // script. It opens the file for appending, which leaves the planted text as it was, and "flock
    // -n" gives up at once if the lock is taken.
    auto holder = std::make_unique<QProcess>();
    holder->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The shell's descriptor passes to the sleep that takes its place: the sleep holds the lock.
    holder->start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("exec 9>>\"$0\" && flock -n 9 && echo held && exec sleep \"$1\""),
                   path, seconds});
    // "held" is printed only after flock succeeded, so reading it proves that the lock is in place
    // before the caller goes on. If flock fails, the && chain ends, the shell exits without output
    // and the wait returns false.
    if (!holder->waitForReadyRead(10000) || !holder->readAll().startsWith("held"))
        return nullptr;
    // The caller has to keep the pointer for as long as the lock should be held: destroying a
    // QProcess kills its program, and the lock goes with it.
    return holder;
}
// Makes `root`/tmp the temporary folder, open to every user like /tmp, where Qt's own runtime
// folder (made there when XDG_RUNTIME_DIR is of no use) has been taken by someone else, so only a
// folder of Nubiro's own is left; empty when that cannot be set up.
QString sharedTemporaryFolder(const QString& root) {
    // XDG_RUNTIME_DIR must already have the value the case wants, since the question put to Qt
    // below depends on it. TMPDIR stays changed until cleanup().
    const QString shared = root + QStringLiteral("/tmp");
    if (!QDir().mkpath(shared) || ::chmod(QFile::encodeName(shared).constData(), 01777) != 0)
        return {};
    qputenv("TMPDIR", QFile::encodeName(shared));
    // Asking has a side effect: Qt may create its fallback folder during this call. TMPDIR has to
    // be set first, or that folder would land in the machine's own temporary folder.
    const QString qtFallback = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // An empty answer means there is nothing to occupy. Otherwise the path must lie under `shared`
    // before anything is removed, rmdir takes away only an empty folder, and a plain file then
    // sits where Qt's folder was.
    if (!qtFallback.isEmpty() && (!qtFallback.startsWith(shared) || !QDir().rmdir(qtFallback) ||
                                  !write(qtFallback, "someone else's")))
        return {};
    return shared;
}
} // namespace

// One Nubiro per state file: the lock beside the file the saves write to, and the socket in a
// folder only the user can enter, through which a later start asks the running one to show
// itself.
class InstanceLockTest : public QObject {
    Q_OBJECT
private:
    // Only builds the path. Cases that plant a lock file create the folder themselves; others
    // leave that to InstanceLock.
    QString stateFile(const QString& folder) const {
        return directory.filePath(folder + QStringLiteral("/state.json"));
    }
    QString lockOf(const QString& folder) const { return stateFile(folder) + ".lock"; }

    // A folder of the test's own for a case that changes the environment.
    std::unique_ptr<QTemporaryDir> caseFolder() const {
        // Qt replaces the X's with random characters, so each data row gets a fresh folder. It is
        // deleted when the returned pointer goes out of scope.
        return std::make_unique<QTemporaryDir>(directory.filePath(QStringLiteral("case-XXXXXX")));
    }

    // Lives as long as the test object and is shared by all cases, so two cases using the same
    // folder name would meet each other's leftovers.
    QTemporaryDir directory;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(directory.isValid());
        QVERIFY(QDir(directory.path()).mkdir(QStringLiteral("runtime")));
        QVERIFY(QDir(directory.path()).mkdir(QStringLiteral("tmp")));
        // mkdir leaves the mode to the umask, and 022 would give 0755. A runtime folder has to be
        // 0700, so the mode is set explicitly.
        QVERIFY(::chmod(QFile::encodeName(directory.filePath("runtime")).constData(), 0700) == 0);
        // Qt Test calls cleanup() after each case but not before the first, which would otherwise
        // run with the machine's own variables.
        cleanup();
    }

    // Whatever a case did, the next one starts with a runtime and a temporary folder of the
    // test's own: nothing may land in the machine's.
    void cleanup() {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(directory.filePath("runtime")));
        qputenv("TMPDIR", QFile::encodeName(directory.filePath("tmp")));
    }

    void theLockLiesBesideTheStateFile() {
        InstanceLock lock(stateFile(QStringLiteral("beside")));
        QCOMPARE(lock.claim(), InstanceLock::Claim::claimed);
        // Resolved only after the claim, because canonicalFilePath() returns an empty string for a
        // folder that does not exist yet. The canonical form is needed in case the temporary
        // directory is itself reached through a link.
        const QString expected =
            QFileInfo(directory.filePath(QStringLiteral("beside"))).canonicalFilePath() +
            QStringLiteral("/state.json.lock");
        QCOMPARE(lock.lockPath(), expected);
        QVERIFY(QFile::exists(expected));
    }

    void aFirstStartMakesAFolderOnlyTheUserCanEnter() {
        // Under umask 022 an ordinary mkdir yields 0755, so 0700 shows that the mode was asked
        // for. The umask belongs to the whole process and is put back before the first check,
        // since a failing check leaves the function at once.
        const mode_t saved = ::umask(022);
        InstanceLock lock(directory.filePath(QStringLiteral("new/VeluraTodo/state.json")));
        ::umask(saved);
        QCOMPARE(lock.claim(), InstanceLock::Claim::claimed);
        // Both levels are checked: the parent was missing as well and must be just as closed as
        // the folder that holds the file.
        QCOMPARE(modeOf(directory.filePath(QStringLiteral("new"))), mode_t(0700));
        QCOMPARE(modeOf(directory.filePath(QStringLiteral("new/VeluraTodo"))), mode_t(0700));
    }

    void aSecondStartOnTheSameFileIsTurnedAway() {
        InstanceLock first(stateFile(QStringLiteral("same")));
        QCOMPARE(first.claim(), InstanceLock::Claim::claimed);
        // Both objects live in the same process, so the lock has to belong to the object. One that
        // belonged to the process would let the second claim through.
        InstanceLock second(stateFile(QStringLiteral("same")));
        QCOMPARE(second.claim(), InstanceLock::Claim::held);
        // Another test directory has a lock of its own.
        InstanceLock other(stateFile(QStringLiteral("other")));
        QCOMPARE(other.claim(), InstanceLock::Claim::claimed);
    }

    void oneFileIsOneInstanceHoweverItIsReached_data() {
        QTest::addColumn<QString>("firstLink");  // state.json of folder "a" leads here
        QTest::addColumn<QString>("secondLink"); // state.json of folder "b" leads here
        QTest::addColumn<bool>("fileExists");
        QTest::newRow("both folders link to one file")
            << QStringLiteral("../shared/real.json") << QStringLiteral("../shared/real.json")
            << true;
        QTest::newRow("one links to the other's link")
            << QStringLiteral("../shared/real.json") << QStringLiteral("../a/state.json") << true;
        // An empty first link means that a/state.json is the real file, and only b/state.json is a
        // link.
        QTest::newRow("a folder of its own that is the file's")
            << QString() << QStringLiteral("../a/state.json") << true;
        // Both links dangle here. Resolving them by canonical path alone would give nothing, yet
        // the two starts must still agree on one lock.
        QTest::newRow("a first start through both links")
            << QStringLiteral("../shared/real.json") << QStringLiteral("../shared/real.json")
            << false;
    }

    void oneFileIsOneInstanceHoweverItIsReached() {
        QFETCH(QString, firstLink);
        QFETCH(QString, secondLink);
        QFETCH(bool, fileExists);
        // The folder names a, b and shared are the same in every row, so each row needs a root of
        // its own.
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("a")));
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("b")));
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("shared")));
        const QString first = root.filePath(QStringLiteral("a/state.json"));
        const QString second = root.filePath(QStringLiteral("b/state.json"));
        // The file goes where the first link will lead, or to a/state.json itself when there is no
        // first link. Without a file only the folder "shared" exists.
        if (fileExists)
            QVERIFY(write(firstLink.isEmpty() ? first : root.filePath("shared/real.json"), "{}"));
        if (!firstLink.isEmpty())
            QVERIFY(QFile::link(firstLink, first));
        // Relative targets count from the folder the link is in: "../a/state.json" in b leads to
        // a/state.json, which may be a link again, making two hops.
        QVERIFY(QFile::link(secondLink, second));

        InstanceLock one(first);
        QCOMPARE(one.claim(), InstanceLock::Claim::claimed);
        InstanceLock other(second);
        QCOMPARE(other.claim(), InstanceLock::Claim::held);
        QCOMPARE(other.lockPath(), one.lockPath());
        // An equal server name is what lets the refused start reach the holder's socket; an equal
        // lock path alone would not be enough.
        QCOMPARE(other.serverName(), one.serverName());
    }

    void aFolderReachedThroughALinkIsTheSameFolder() {
        const QString real = directory.filePath(QStringLiteral("real"));
        QDir().mkpath(real);
        const QString link = directory.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(real, link));
        // Here the link is in the folder part of the path and state.json does not exist, so the
        // folder has to be resolved separately from the file.
        InstanceLock first(real + QStringLiteral("/state.json"));
        QCOMPARE(first.claim(), InstanceLock::Claim::claimed);
        InstanceLock second(link + QStringLiteral("/state.json"));
        QCOMPARE(second.claim(), InstanceLock::Claim::held);
        QCOMPARE(second.serverName(), first.serverName());
    }

    void aLockNobodyHoldsIsTakenOverWhateverItSays_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("mode"); // 0 = as written
        QTest::addColumn<bool>("rootsOwn");
        const QByteArray host = QSysInfo::machineHostName().toUtf8();
        const QByteArray machine = QSysInfo::machineUniqueId();
        QTest::newRow("empty: a power cut right after a start") << QByteArray() << 0 << false;
        // The contents differ from run to run: bounded(256) yields 0 to 255, so zero bytes,
        // newlines and invalid UTF-8 can all occur.
        QByteArray noise(512, '\0');
        for (char& byte : noise)
            byte = char(QRandomGenerator::global()->bounded(256));
        QTest::newRow("random bytes") << noise << 0 << false;
        QTest::newRow("another host's, without a machine id")
            << QByteArray::number(deadPid()) + "\nnubiro\nelsewhere.example\n"
            << 0 << false;
        QTest::newRow("a crashed run's")
            << lockText(deadPid(), "nubiro", host, machine) << 0 << false;
        QTest::newRow("a dead holder's, owned by root")
            << lockText(deadPid(), "nubiro", host, machine) << 0644 << true;
        // Mode 0444 denies writing even to the file's owner, unless that is root, so taking over
        // cannot rely on simply opening the old file for writing.
        QTest::newRow("a dead holder's, mode 0444")
            << lockText(deadPid(), "nubiro", host, machine) << 0444 << false;
        // The PID lives on in a process that holds nothing: this test itself.
        QTest::newRow("a live process that is not the holder")
            << lockText(QCoreApplication::applicationPid(),
                        QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8(),
                        host, machine)
            << 0 << false;
    }

    void aLockNobodyHoldsIsTakenOverWhateverItSays() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, mode);
        QFETCH(bool, rootsOwn);
        // The row's name becomes the folder, for example "random bytes" gives "random-bytes", so
        // no row finds the lock file of another.
        const QString folder = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
        QVERIFY(QDir(directory.path()).mkpath(folder));
        const QString left = lockOf(folder);
        QVERIFY(write(left, bytes));
        // The chown is tried only for the row that asks for it. It fails for ordinary users, and
        // the row is then skipped, not failed.
        if (rootsOwn && ::chown(QFile::encodeName(left).constData(), 0, 0) != 0)
            QSKIP("only root can leave a file owned by root");
        if (mode)
            QVERIFY(::chmod(QFile::encodeName(left).constData(), mode_t(mode)) == 0);

        {
            InstanceLock lock(stateFile(folder));
            QCOMPARE(lock.claim(), InstanceLock::Claim::claimed);
            // Taken over for real: the next start finds it held.
            InstanceLock next(stateFile(folder));
            QCOMPARE(next.claim(), InstanceLock::Claim::held);
        }
        // The block above has ended, so both objects are gone. The file must have been removed
        // with them, although it was there before the claim.
        QVERIFY(!QFile::exists(left));
    }

    void aLockHeldAtTheSystemLevelIsHeldWhateverItSays() {
        const QString folder = QStringLiteral("flocked");
        QVERIFY(QDir(directory.path()).mkpath(folder));
        // Says its writer is gone; the system knows better.
        QVERIFY(write(lockOf(folder), lockText(deadPid(), "nubiro", "elsewhere.example", "")));
        // The lock is held by another process, so the planted text and the system disagree, and
        // the system's answer has to win.
        auto holder = holdElsewhere(lockOf(folder), QStringLiteral("60"));
        QVERIFY(holder);
        InstanceLock lock(stateFile(folder));
        QCOMPARE(lock.claim(), InstanceLock::Claim::held);
        // Its death lets go, though the file stays behind.
        holder->kill();
        // kill() only sends the signal. Without this wait the claim below could still find the
        // lock held.
        QVERIFY(holder->waitForFinished());
        // The killed program had no chance to delete anything, so the file's existence alone must
        // not count as a held lock.
        QVERIFY(QFile::exists(lockOf(folder)));
        // The same object claims again after being refused: a `held` answer is not final.
        QCOMPARE(lock.claim(), InstanceLock::Claim::claimed);
    }

    void aLiveLockDoesNotGoStaleWithAge() {
        const QString state = stateFile(QStringLiteral("old"));
        InstanceLock first(state);
        QCOMPARE(first.claim(), InstanceLock::Claim::claimed);
        // Untouched for a day, still held by a running process.
        QFile file(first.lockPath());
        // setFileTime() needs an open file. Opening and closing it in the holder's own process
        // must not cost the lock; a POSIX record lock would be dropped by such a close, a flock is
        // not.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-1),
                                 QFileDevice::FileModificationTime));
        file.close();
        InstanceLock second(state);
        QCOMPARE(second.claim(), InstanceLock::Claim::held);
    }

    void aStartWaitsForAHolderThatIsLeaving() {
        const QString folder = QStringLiteral("leaving");
        QVERIFY(QDir(directory.path()).mkpath(folder));
        QVERIFY(write(lockOf(folder), QByteArray()));
        // Holds the lock for a moment, never listens, then lets go.
        auto holder = holdElsewhere(lockOf(folder), QStringLiteral("0.5"));
        QVERIFY(holder);
        InstanceLock lock(stateFile(folder));
        // claim() answers at once, so it must run within the half second for which the other
        // process sleeps.
        QCOMPARE(lock.claim(), InstanceLock::Claim::held);
        // start() keeps trying within its 10000 ms and gets the lock when the sleep ends. Nobody
        // listens on the socket in the meantime, so asking the holder cannot succeed.
        QCOMPARE(lock.start(10000), InstanceLock::Start::claimed);
        // Having claimed after a wait, start() must also be listening, which shows as a socket
        // file at serverName().
        QVERIFY(QFileInfo::exists(lock.serverName()));
        QVERIFY(holder->waitForFinished());
    }

    void theLockAndTheSocketGoWithTheirHolder() {
        const QString state = stateFile(QStringLiteral("gone"));
        QString lockPath;
        QString socket;
        {
            // The inner block ends the holder's life before the checks. Both paths are copied out
            // first, because they can't be asked for afterwards.
            InstanceLock holder(state);
            QCOMPARE(holder.start(), InstanceLock::Start::claimed);
            lockPath = holder.lockPath();
            socket = holder.serverName();
            QVERIFY(QFile::exists(lockPath));
            QVERIFY(QFileInfo::exists(socket));
        }
        QVERIFY(!QFile::exists(lockPath));
        QVERIFY(!QFileInfo::exists(socket));
        InstanceLock next(state);
        QCOMPARE(next.start(), InstanceLock::Start::claimed);
    }

    void aLaterStartAsksTheHolderToShowItself() {
        const QString state = stateFile(QStringLiteral("asked"));
        InstanceLock holder(state);
        QCOMPARE(holder.start(), InstanceLock::Start::claimed);
        int shown = 0;
        // The handler is set after start() has begun listening. That is early enough, as no later
        // start has asked yet.
        holder.onShowRequested = [&] { ++shown; };

        InstanceLock later(state);
        QCOMPARE(later.start(), InstanceLock::Start::holderAsked);
        // Holder and later start share one thread, so the request may still be waiting when
        // start() returns. QTRY_COMPARE runs the event loop until the count is 1 or its time is
        // up.
        QTRY_COMPARE(shown, 1);
    }

    void anUnansweredRequestGivesUpAndSaysWhy() {
        const QString state = stateFile(QStringLiteral("silent"));
        InstanceLock holder(state);
        QCOMPARE(holder.claim(), InstanceLock::Claim::claimed); // holds the lock, never listens
        InstanceLock later(state);
        // 300 ms keeps the case short: the lock is never released and no socket answers, so
        // start() uses up its time and fails.
        QCOMPARE(later.start(300), InstanceLock::Start::failed);
        // The expected words mean "did not respond". The message must also name the state file,
        // here state.json.
        QVERIFY2(later.failure().contains(QStringLiteral("没有回应")), qPrintable(later.failure()));
        QVERIFY(later.failure().contains(QFileInfo(state).fileName()));
    }

    void whereNoLockCanBeMadeTheStartFailsAndSaysWhy_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("reason");
        // "plain" is a file, so "plain/qa" can't be created; the expected text means "cannot
        // create the folder".
        QTest::newRow("a file where the folder would be")
            << QStringLiteral("plain/qa") << QStringLiteral("无法创建文件夹");
        // The folder exists with mode 0555, so no lock file can be added to it; the expected text
        // means "cannot lock".
        QTest::newRow("a folder we may not write to")
            << QStringLiteral("readonly") << QStringLiteral("无法锁定");
    }

    void whereNoLockCanBeMadeTheStartFailsAndSaysWhy() {
        QFETCH(QString, folder);
        QFETCH(QString, reason);
        // Both obstacles are set up for each row. Repeating this is harmless: the file is
        // rewritten and mkpath() accepts a folder that already exists.
        QVERIFY(write(directory.filePath(QStringLiteral("plain")), "not a folder"));
        const QString readOnly = directory.filePath(QStringLiteral("readonly"));
        QVERIFY(QDir().mkpath(readOnly));
        QVERIFY(::chmod(QFile::encodeName(readOnly).constData(), 0555) == 0);
        if (folder == QLatin1String("readonly") && ::geteuid() == 0)
            QSKIP("root writes into any folder");

        InstanceLock lock(stateFile(folder));
        // `impossible` differs from `held`: there is no holder to wait for or ask, and start()
        // reports it as failed.
        QCOMPARE(lock.claim(), InstanceLock::Claim::impossible);
        QCOMPARE(lock.start(), InstanceLock::Start::failed);
        QVERIFY2(lock.failure().startsWith(reason), qPrintable(lock.failure()));
    }

    void onlyTheUserCanTalkToTheHolder() {
        InstanceLock holder(stateFile(QStringLiteral("private")));
        QCOMPARE(holder.start(), InstanceLock::Start::claimed);
        const QFileInfo socket(holder.serverName());
        QVERIFY(socket.exists());
        // With a usable runtime folder the socket lies directly in it, not in a subfolder and not
        // in the temporary folder.
        QCOMPARE(socket.absolutePath(), qEnvironmentVariable("XDG_RUNTIME_DIR"));
        QCOMPARE(socket.permissions() & othersAndGroup, Permissions());
    }

    // Without a usable runtime folder, the socket goes into a folder of our own in the
    // temporary folder, never beside other users' files.
    void withoutARuntimeFolderTheSocketStaysPrivate_data() {
        QTest::addColumn<QByteArray>("runtime"); // XDG_RUNTIME_DIR, relative to the test folder
        // A null array stands for "unset"; the rows with text name a path below the case's own
        // folder.
        QTest::newRow("unset") << QByteArray();
        QTest::newRow("not a folder") << QByteArrayLiteral("plain");
        QTest::newRow("gone") << QByteArrayLiteral("no-such-folder/run");
    }

    void withoutARuntimeFolderTheSocketStaysPrivate() {
        QFETCH(QByteArray, runtime);
        const auto root = caseFolder();
        QVERIFY(write(root->filePath(QStringLiteral("plain")), "not a folder"));
        if (runtime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root->path()) + '/' + runtime);
        // Must follow the change to XDG_RUNTIME_DIR, because the helper asks Qt for the folder it
        // would use under that setting.
        const QString shared = sharedTemporaryFolder(root->path());
        QVERIFY(!shared.isEmpty());

        InstanceLock holder(stateFile(QStringLiteral("fallback-") +
                                      QString::fromLatin1(runtime).replace('/', '-')));
        QCOMPARE(holder.start(), InstanceLock::Start::claimed);
        // Sockets are listed only with the QDir::System filter. The list must be empty: the socket
        // belongs one level further down.
        QCOMPARE(QDir(shared).entryList({QStringLiteral("*.socket")}, QDir::System), QStringList());
        const QFileInfo socket(holder.serverName());
        QVERIFY2(socket.isAbsolute() && socket.exists(), qPrintable(holder.serverName()));
        const QString folder = socket.absolutePath();
        QVERIFY2(folder.startsWith(shared + QLatin1Char('/')), qPrintable(folder));
        QVERIFY(!QFileInfo(folder).isSymLink());
        QCOMPARE(modeOf(folder), mode_t(0700));
        QCOMPARE(QFileInfo(folder).ownerId(), uint(::geteuid()));
        // Cuts the 5 characters of ".lock", so ".../state.json.lock" becomes the state file's path
        // again.
        InstanceLock later(holder.lockPath().chopped(5));
        // The later start meets a private folder that already exists and must accept it, arriving
        // at the same socket as the holder.
        QCOMPARE(later.start(), InstanceLock::Start::holderAsked);
    }

    void aFolderThatFailsTheCheckIsNeverUsed_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a link to a private folder") << QStringLiteral("link");
        QTest::newRow("open to others (0755)") << QStringLiteral("open");
        QTest::newRow("another user's") << QStringLiteral("foreign");
        QTest::newRow("a file") << QStringLiteral("file");
    }

    void aFolderThatFailsTheCheckIsNeverUsed() {
        QFETCH(QString, kind);
        const auto root = caseFolder();
        // The parent "missing" does not exist, so this runtime folder can't be created either and
        // the temporary folder has to serve.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root->filePath(QStringLiteral("missing/x"))));
        const QString shared = sharedTemporaryFolder(root->path());
        QVERIFY(!shared.isEmpty());
        // Where ours would be: "nubiro-" and our user number.
        const QString ours = shared + QStringLiteral("/nubiro-%1").arg(::geteuid());
        // A folder that would pass on its own: owned by the user, mode 0700. The link row can
        // therefore be refused only for being a link.
        const QString elsewhere = root->filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(::chmod(QFile::encodeName(elsewhere).constData(), 0700) == 0);
        const QByteArray native = QFile::encodeName(ours);
        if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(elsewhere, ours));
        } else if (kind == QLatin1String("file")) {
            QVERIFY(write(ours, "a file"));
        } else {
            // Both remaining kinds start as a private folder and then change one thing: "open"
            // widens the mode to 0755, "foreign" changes the owner, which takes root.
            QVERIFY(::mkdir(native.constData(), 0700) == 0);
            if (kind == QLatin1String("open"))
                QVERIFY(::chmod(native.constData(), 0755) == 0);
            else if (::chown(native.constData(), someoneElse, someoneElse) != 0)
                QSKIP("only root can leave a folder owned by someone else");
        }

        InstanceLock lock(stateFile(QStringLiteral("refused-") + kind));
        // An empty name says that no folder was acceptable. start() then fails without looking for
        // another place, and the message names the refused folder.
        QCOMPARE(lock.serverName(), QString());
        QCOMPARE(lock.start(), InstanceLock::Start::failed);
        QVERIFY2(lock.failure().contains(ours), qPrintable(lock.failure()));
        // Nothing may have been created through the link. System and Hidden are added to the
        // filters because sockets and dot files would otherwise be overlooked.
        QCOMPARE(QDir(elsewhere).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System |
                                         QDir::Hidden),
                 true);
    }

    void somethingElseOnTheSocketShowsNothing() {
        const QString state = stateFile(QStringLiteral("noise"));
        InstanceLock holder(state);
        QCOMPARE(holder.start(), InstanceLock::Start::claimed);
        int shown = 0;
        holder.onShowRequested = [&] { ++shown; };
        QLocalSocket socket;
        socket.connectToServer(holder.serverName());
        QVERIFY(socket.waitForConnected(1000));
        socket.write("quit\n");
        QVERIFY(socket.waitForBytesWritten(1000));
        // Waits, with the event loop running, until the holder closes the connection. Only then
        // has it dealt with the bytes, so a count of 0 below means they were refused and not
        // merely unread.
        QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(shown, 0);
    }
};

// Provides a QCoreApplication without a GUI, so the sockets have an event loop and no display is
// needed. The .moc include that follows is required because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_GUILESS_MAIN(InstanceLockTest)
#include "tst_instancelock.moc"
