#include "AppStore/AppStore.h"
#include "FailingStateFileWriter.h"
#include "FileModes.h"
#include "StoreFixtures.h"
#include "Time/Clock.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace StoreFixtures;
using Step = FailingStateFileWriter::Step;

namespace {
using FileModes::modeOf;
const QString saveFailedPrefix = QStringLiteral("保存失败，本次更改尚未保存：");

// The expected text comes from the running system, so the tests hold whatever wording strerror()
// uses there.
QString systemText(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

AppState smallState() {
    const TaskItem open = Fixtures::todo(QStringLiteral("买牛奶"), Date{800003600.0});
    return AppState(
        QList<BalloonSlot>{Fixtures::balloonCarrying(open, 3), Fixtures::emptyBalloon(7)},
        QList<TaskItem>{open, longTerm(QStringLiteral("学日语"))}, false);
}

// What a save does, in order, while a test listens: the steps the store asks of its writer and
// the syncs this process asks of the kernel. The writer calls fdatasync and fsync itself, which
// these definitions stand in for, so a flush that never reaches the disk shows as a missing line
// and a second sync as one too many; they still sync.
QStringList* heard = nullptr;

void hear(const QString& line) {
    if (heard)
        heard->append(line);
}

void hear(const char* call, int fd) {
    if (!heard)
        return;
    QString target = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
    // The writer's temporary: named with six letters (unnamed until its rename with O_TMPFILE).
    static const QRegularExpression temporary(
        QStringLiteral("/(#\\d+ \\(deleted\\)|state\\.json\\.[A-Za-z]{6})$"));
    target.replace(temporary, QStringLiteral("/(temporary)"));
    hear(QLatin1String(call) + QLatin1Char(' ') + target);
}

// The real writer, noting each step it is asked for.
class RecordingStateFileWriter final : public StateFileWriter {
public:
    explicit RecordingStateFileWriter(const QString& path)
        : m_real(path) {}

    bool open() override {
        hear(QStringLiteral("open"));
        return m_real.open();
    }
    bool write(const QByteArray& bytes) override {
        hear(QStringLiteral("write"));
        return m_real.write(bytes);
    }
    bool flush() override {
        hear(QStringLiteral("flush"));
        return m_real.flush();
    }
    bool commit() override {
        hear(QStringLiteral("rename"));
        return m_real.commit();
    }
    void flushFolder(const QString& folder) override {
        hear(QStringLiteral("flush folder ") + folder);
        m_real.flushFolder(folder);
    }
    void cancel() override {
        hear(QStringLiteral("cancel"));
        m_real.cancel();
    }
    QString errorString() const override { return m_real.errorString(); }

private:
    SaveFileWriter m_real;
};
} // namespace

extern "C" int fdatasync(int fd) {
    hear("fdatasync", fd);
    return int(::syscall(SYS_fdatasync, fd));
}

extern "C" int fsync(int fd) {
    hear("fsync", fd);
    return int(::syscall(SYS_fsync, fd));
}

// QtTest's data tables hold their cells as QVariant, so Step must be known to the meta-type
// system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Step)

// What a save leaves when one of its steps fails, and why it says it failed.
class AppStoreSavingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();

    void theFileReachesTheDiskBeforeItsRenameAndTheFolderAfter_data();
    void theFileReachesTheDiskBeforeItsRenameAndTheFolderAfter();
    void failedStepKeepsTheFileAndSaysWhy_data();
    void failedStepKeepsTheFileAndSaysWhy();
    void aStateTheReaderWouldRefuseIsNotSaved_data();
    void aStateTheReaderWouldRefuseIsNotSaved();
    void failedFirstWriteLeavesNoFile_data();
    void failedFirstWriteLeavesNoFile();
    void folderFailureGivesTheSystemsReason_data();
    void folderFailureGivesTheSystemsReason();
    void leftoversOfAnInterruptedSaveAreRemovedAtLoad();
    void leftoversBesideALinkedStateFileAreRemoved();
    void leftoversStayWhileTheStateIsNotLoaded_data();
    void leftoversStayWhileTheStateIsNotLoaded();
    void aFirstSaveIsTheUsersAlone();
    void anExistingFileAndFolderKeepTheirModes_data();
    void anExistingFileAndFolderKeepTheirModes();

private:
    // Time and chance the store runs on; nothing here depends on either.
    ManualClock clock;
    QRandomGenerator random{1};
    // Every writer fails at `step` while `failing` is set, then the real writer takes over.
    StateFileWriter::Factory writers(Step step, int code) {
        // Captures `this`, so `failing` is read when a writer is asked for, not when the factory
        // is made. Step and code are copied and stay fixed for the store's life.
        return [this, step, code](const QString& path) -> std::unique_ptr<StateFileWriter> {
            if (failing)
                return std::make_unique<FailingStateFileWriter>(path, step, code);
            return SaveFileWriter::create(path);
        };
    }
    // Valid only after init() has set `dir`. init() does not create this folder; a test or the
    // store does.
    QString folder() const { return dir->filePath(QStringLiteral("VeluraTodo")); }
    QString file() const { return folder() + QStringLiteral("/state.json"); }

    std::unique_ptr<QTemporaryDir> dir;
    bool failing = true;
};

void AppStoreSavingTest::init() {
    // Replacing the pointer destroys the previous QTemporaryDir, which deletes its folder with
    // everything in it.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // Tests that let the device recover leave this false, so the next row must switch it back on.
    failing = true;
}

void AppStoreSavingTest::theFileReachesTheDiskBeforeItsRenameAndTheFolderAfter_data() {
    QTest::addColumn<bool>("linked");
    QTest::newRow("a plain state file") << false;
    // The rename happens beside the file the link leads to: that folder's entry must last.
    QTest::newRow("a state file that links into another folder") << true;
}

void AppStoreSavingTest::theFileReachesTheDiskBeforeItsRenameAndTheFolderAfter() {
    QFETCH(bool, linked);
    QString renamedIn = folder();
    if (linked) {
        renamedIn = dir->filePath(QStringLiteral("synced"));
        QVERIFY(QDir().mkpath(renamedIn));
        QVERIFY(writeFile(renamedIn + QStringLiteral("/state.json"), sentinel));
        QVERIFY(QDir().mkpath(folder()));
        QVERIFY(QFile::link(renamedIn + QStringLiteral("/state.json"), file()));
    }
    const StateFileWriter::Factory recording = [](const QString& path) {
        return std::make_unique<RecordingStateFileWriter>(path);
    };

    const AppState state = smallState();
    QStringList steps;
    heard = &steps;
    AppStore store(file(), state, clock, random, recording);
    heard = nullptr;
    QCOMPARE(store.errorMessage(), std::nullopt);
    // Renamed before its bytes are on the disk, the file could be empty after a power cut. One
    // sync of the file is enough: a second one only costs.
    const QStringList expected = {
        QStringLiteral("open"),
        QStringLiteral("write"),
        QStringLiteral("flush"),
        QStringLiteral("fdatasync %1/(temporary)").arg(renamedIn),
        QStringLiteral("rename"),
        QStringLiteral("flush folder %1").arg(renamedIn),
        QStringLiteral("fsync %1").arg(renamedIn),
    };
    QCOMPARE(steps, expected);
    QCOMPARE(fileState(file()), state);
    QCOMPARE(QFileInfo(file()).isSymLink(), linked);
}

void AppStoreSavingTest::failedStepKeepsTheFileAndSaysWhy_data() {
    // Each step appears with two codes, so a message tied to the step instead of the code would
    // fail one of the rows.
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("code");
    QTest::newRow("open: permission denied") << Step::open << EACCES;
    QTest::newRow("open: no room for a new file") << Step::open << ENOSPC;
    QTest::newRow("write: disk full halfway") << Step::write << ENOSPC;
    QTest::newRow("write: input/output error") << Step::write << EIO;
    QTest::newRow("flush: disk full at the sync") << Step::flush << ENOSPC;
    QTest::newRow("flush: input/output error") << Step::flush << EIO;
    QTest::newRow("rename: device busy") << Step::rename << EBUSY;
    QTest::newRow("rename: quota exceeded") << Step::rename << EDQUOT;
}

void AppStoreSavingTest::failedStepKeepsTheFileAndSaysWhy() {
    QFETCH(Step, step);
    QFETCH(int, code);
    {
        // Passing a state makes the constructor save it. The inner scope ends this store before
        // another one opens the same file.
        AppStore seeded(file(), smallState(), clock, random);
        QCOMPARE(seeded.errorMessage(), std::nullopt);
    }
    const QByteArray bytes = readFile(file());

    AppStore store(file(), std::nullopt, clock, random, writers(step, code));
    // The writers already fail here, so an error would mean that merely loading the file had tried
    // to save it.
    QCOMPARE(store.errorMessage(), std::nullopt);
    const AppState before = store.state();
    QSignalSpy states(&store, &AppStore::stateChanged);

    // The return value is the number of balloons really added: 0 because the save failed, and 3
    // for the same call once writing works.
    QCOMPARE(store.addBalloons(3), 0);
    // The message names the final path, not a temporary one, followed by the system's reason.
    QCOMPARE(
        store.errorMessage(),
        std::optional<QString>(saveFailedPrefix +
                               QStringLiteral("无法写入“%1”：%2").arg(file(), systemText(code))));
    store.completeItem(before.items[0].id);
    QVERIFY(store.errorMessage()->endsWith(systemText(code)));
    // Two different changes have failed by now. Neither may be announced or stay in memory, or the
    // user would see a state that the disk does not hold.
    QCOMPARE(states.count(), 0);
    QCOMPARE(store.state(), before);
    QCOMPARE(readFile(file()), bytes);
    QCOMPARE(folderEntries(folder()), QStringList{QStringLiteral("state.json")});

    // The device works again: the next change saves and clears the message.
    failing = false;
    QCOMPARE(store.addBalloons(3), 3);
    QCOMPARE(store.errorMessage(), std::nullopt);
    QCOMPARE(fileState(file()), store.state());
    QCOMPARE(folderEntries(folder()), QStringList{QStringLiteral("state.json")});
}

void AppStoreSavingTest::aStateTheReaderWouldRefuseIsNotSaved_data() {
    QTest::addColumn<qint64>("beyondLimit");
    QTest::addColumn<int>("completed"); // items that fill most of the file before the long title
    QTest::newRow("exactly the limit") << qint64(0) << 0;
    QTest::newRow("one byte more") << qint64(1) << 0;
    // The text goes to the file in pieces: the limit is on all of them together.
    QTest::newRow("exactly the limit, in pieces") << qint64(0) << 3000;
    QTest::newRow("one byte more, in pieces") << qint64(1) << 3000;
}

void AppStoreSavingTest::aStateTheReaderWouldRefuseIsNotSaved() {
    QFETCH(qint64, beyondLimit);
    QFETCH(int, completed);
    AppState before = smallState();
    for (int i = 0; i < completed; ++i)
        before.items.append(longTerm(QStringLiteral("做完的事 %1").arg(i), Date{800000000.5}));
    // The file with a long-term task of one letter added, so a longer title fills it to the byte.
    qint64 withOneLetter = 0;
    {
        QTemporaryDir scratch;
        const QString at = scratch.filePath(QStringLiteral("state.json"));
        AppStore measuring(at, before, clock, random);
        QVERIFY(measuring.saveLongTerm(std::nullopt, QStringLiteral("a")));
        withOneLetter = QFileInfo(at).size();
    }
    AppStore store(file(), before, clock, random, {}, {}, smallSizeLimit);
    QCOMPARE(store.errorMessage(), std::nullopt);
    const QByteArray bytes = readFile(file());
    QSignalSpy states(&store, &AppStore::stateChanged);

    const QString title(qsizetype(smallSizeLimit + beyondLimit - withOneLetter + 1),
                        QLatin1Char('a'));
    const std::optional<QUuid> saved = store.saveLongTerm(std::nullopt, title);
    if (beyondLimit == 0) {
        QVERIFY(saved);
        QCOMPARE(QFileInfo(file()).size(), smallSizeLimit);
        // The next start reads it back.
        AppStore next(file(), std::nullopt, clock, random, {}, {}, smallSizeLimit);
        QCOMPARE(next.errorMessage(), std::nullopt);
        QCOMPARE(next.state(), store.state());
        return;
    }
    QVERIFY(!saved);
    QCOMPARE(store.errorMessage(),
             std::optional<QString>(
                 saveFailedPrefix +
                 QStringLiteral("状态文件将超过 1 MiB 的上限，下次启动时将无法读取。")));
    QCOMPARE(states.count(), 0);
    QCOMPARE(store.state(), before);
    QCOMPARE(readFile(file()), bytes);
    QCOMPARE(folderEntries(folder()), QStringList{QStringLiteral("state.json")});
}

void AppStoreSavingTest::failedFirstWriteLeavesNoFile_data() {
    QTest::addColumn<Step>("step");
    QTest::newRow("open") << Step::open;
    QTest::newRow("write") << Step::write;
    QTest::newRow("flush") << Step::flush;
    QTest::newRow("rename") << Step::rename;
}

void AppStoreSavingTest::failedFirstWriteLeavesNoFile() {
    QFETCH(Step, step);
    // With neither a file nor a given state, the store makes a fresh state and saves it at once,
    // so the error is there right after construction.
    AppStore store(file(), std::nullopt, clock, random, writers(step, ENOSPC));
    QVERIFY(store.errorMessage().has_value());
    QVERIFY(store.errorMessage()->startsWith(saveFailedPrefix));
    QVERIFY(store.errorMessage()->endsWith(systemText(ENOSPC)));
    // The fresh state stays usable in memory although it could not be written.
    QCOMPARE(store.state().slots.size(), 10);
    QCOMPARE(folderEntries(folder()), QStringList());

    failing = false;
    store.setPaused(false);
    QCOMPARE(store.errorMessage(), std::nullopt);
    // The first save that succeeds writes the whole state, including what the failed one could not
    // store.
    QCOMPARE(fileState(file()), store.state());
}

void AppStoreSavingTest::folderFailureGivesTheSystemsReason_data() {
    QTest::addColumn<QString>("linkTarget"); // the folder is a link to this; empty = a plain file
    QTest::addColumn<int>("code");
    // A relative target is resolved from the link's own directory, so this link leads back to
    // itself.
    QTest::newRow("link to itself") << QStringLiteral("VeluraTodo") << ELOOP;
    QTest::newRow("link to a file") << QStringLiteral("plain") << ENOTDIR;
    QTest::newRow("plain file") << QString() << ENOTDIR;
}

void AppStoreSavingTest::folderFailureGivesTheSystemsReason() {
    QFETCH(QString, linkTarget);
    QFETCH(int, code);
    QVERIFY(writeFile(dir->filePath(QStringLiteral("plain")), sentinel));
    if (linkTarget.isEmpty())
        QVERIFY(writeFile(folder(), sentinel));
    else
        QVERIFY(QFile::link(linkTarget, folder()));

    AppStore store(file(), smallState(), clock, random);
    QCOMPARE(store.errorMessage(),
             std::optional<QString>(
                 saveFailedPrefix +
                 QStringLiteral("无法创建文件夹“%1”：%2").arg(folder(), systemText(code))));
    // The store must not replace or alter the file it found where it wanted a folder.
    QCOMPARE(readFile(dir->filePath(QStringLiteral("plain"))), sentinel);
}

void AppStoreSavingTest::leftoversOfAnInterruptedSaveAreRemovedAtLoad() {
    {
        AppStore seeded(file(), smallState(), clock, random);
        QCOMPARE(seeded.errorMessage(), std::nullopt);
    }
    const QByteArray bytes = readFile(file());
    // A kill between the save's link and its rename leaves a whole copy under a temporary name.
    const QStringList ours = {QStringLiteral("state.json.AbCdEf"),
                              QStringLiteral("state.json.zzzzzz")};
    // Near misses of the pattern "state.json", a dot and six ASCII letters: five or seven letters,
    // a digit, a hyphen, another separator or another base name. The last differs from one of ours
    // only in case, so the test needs a case-sensitive file system.
    const QStringList others = {
        QStringLiteral("state.json.lock"),   QStringLiteral("state.json.lock.rmlock"),
        QStringLiteral("state.json.AbCdE"),  QStringLiteral("state.json.AbCdEfG"),
        QStringLiteral("state.json.Ab1dEf"), QStringLiteral("state.json.Ab-dEf"),
        QStringLiteral("state.json~"),       QStringLiteral("state.jsonXAbCdEf"),
        QStringLiteral("other.json.AbCdEf"), QStringLiteral("STATE.json.AbCdEf"),
    };
    // All of them hold the same valid state, so only the name can decide which are removed.
    for (const QString& name : ours + others)
        QVERIFY(writeFile(folder() + QLatin1Char('/') + name, bytes));
    // Only regular files are ours: a folder or a link of that name is someone else's.
    QVERIFY(QDir(folder()).mkdir(QStringLiteral("state.json.FolDer")));
    // The link leads to a regular file, so a check that follows links would wrongly count it as a
    // leftover.
    QVERIFY(
        QFile::link(QStringLiteral("state.json"), folder() + QStringLiteral("/state.json.LinkEd")));

    AppStore store(file(), std::nullopt, clock, random);
    QCOMPARE(store.errorMessage(), std::nullopt);
    QStringList expected = others;
    expected << QStringLiteral("state.json") << QStringLiteral("state.json.FolDer")
             << QStringLiteral("state.json.LinkEd");
    expected.sort();
    QCOMPARE(folderEntries(folder()), expected);
    QCOMPARE(readFile(file()), bytes);
}

void AppStoreSavingTest::leftoversBesideALinkedStateFileAreRemoved() {
    // The writer follows the link, so its temporaries lie beside the file the link leads to.
    const QString real = dir->filePath(QStringLiteral("synced/state.json"));
    QVERIFY(QDir().mkpath(dir->filePath(QStringLiteral("synced"))));
    QVERIFY(writeFile(real, encoded(smallState())));
    QVERIFY(QDir().mkpath(folder()));
    QVERIFY(QFile::link(real, file()));
    QVERIFY(writeFile(real + QStringLiteral(".AbCdEf"), readFile(real)));

    AppStore store(file(), std::nullopt, clock, random);
    QCOMPARE(store.errorMessage(), std::nullopt);
    QCOMPARE(folderEntries(dir->filePath(QStringLiteral("synced"))),
             QStringList{QStringLiteral("state.json")});
    // Saving must write through the link. A rename onto the link's own path would replace the link
    // and leave the real file with the old state.
    store.setPaused(true);
    QVERIFY(QFileInfo(file()).isSymLink());
    QVERIFY(fileState(real).isPaused);
}

void AppStoreSavingTest::leftoversStayWhileTheStateIsNotLoaded_data() {
    QTest::addColumn<QByteArray>("state"); // null = no state file
    QTest::newRow("unreadable state file") << QByteArrayLiteral("{ not a state");
    // The copy may then be all that is left of the user's state.
    QTest::newRow("no state file") << QByteArray();
}

void AppStoreSavingTest::leftoversStayWhileTheStateIsNotLoaded() {
    QFETCH(QByteArray, state);
    QVERIFY(QDir().mkpath(folder()));
    // Tests for null, not for empty: an empty but non-null array would still create a file.
    if (!state.isNull())
        QVERIFY(writeFile(file(), state));
    const QString leftover = file() + QStringLiteral(".AbCdEf");
    const QByteArray copy = encoded(smallState());
    QVERIFY(writeFile(leftover, copy));

    AppStore store(file(), std::nullopt, clock, random);
    // The leftover is a complete, readable state, and it must survive byte for byte when loading
    // did not succeed.
    QCOMPARE(readFile(leftover), copy);
}

void AppStoreSavingTest::aFirstSaveIsTheUsersAlone() {
    // The usual umask would leave both readable by every local user.
    const mode_t saved = ::umask(022);
    const QString parent = dir->filePath(QStringLiteral("home/share"));
    const QString nested = parent + QStringLiteral("/VeluraTodo/state.json");
    AppStore store(nested, std::nullopt, clock, random);
    ::umask(saved);
    QCOMPARE(store.errorMessage(), std::nullopt);
    QCOMPARE(modeOf(dir->filePath(QStringLiteral("home"))), mode_t(0700));
    QCOMPARE(modeOf(parent), mode_t(0700));
    QCOMPARE(modeOf(parent + QStringLiteral("/VeluraTodo")), mode_t(0700));
    QCOMPARE(modeOf(nested), mode_t(0600));
}

void AppStoreSavingTest::anExistingFileAndFolderKeepTheirModes_data() {
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("fileMode"); // 0 = no file yet
    QTest::newRow("shared with every user") << 0755 << 0644;
    QTest::newRow("shared with the group") << 0750 << 0640;
    QTest::newRow("a folder others may enter, a new file") << 0711 << 0;
}

void AppStoreSavingTest::anExistingFileAndFolderKeepTheirModes() {
    QFETCH(int, folderMode);
    QFETCH(int, fileMode);
    QVERIFY(QDir().mkpath(folder()));
    QVERIFY(::chmod(QFile::encodeName(folder()).constData(), mode_t(folderMode)) == 0);
    if (fileMode) {
        QVERIFY(writeFile(file(), encoded(smallState())));
        QVERIFY(::chmod(QFile::encodeName(file()).constData(), mode_t(fileMode)) == 0);
    }
    AppStore store(file(), std::nullopt, clock, random);
    store.setPaused(true);
    QCOMPARE(store.errorMessage(), std::nullopt);
    QVERIFY(fileState(file()).isPaused);
    QCOMPARE(modeOf(folder()), mode_t(folderMode));
    QCOMPARE(modeOf(file()), mode_t(fileMode ? fileMode : 0600));
}

QTEST_GUILESS_MAIN(AppStoreSavingTest)
#include "tst_appstore_saving.moc"
