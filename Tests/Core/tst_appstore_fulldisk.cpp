#include "AppStore/AppStore.h"
#include "StoreFixtures.h"
#include "Time/Clock.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace StoreFixtures;

namespace {
const QString saveFailedPrefix = QStringLiteral("保存失败，本次更改尚未保存：");
const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
constexpr qint64 page = 4096;
constexpr qint64 diskSize = 256 * 1024;

// About `bytes` of state file: completed to-dos with long titles beside ten empty balloons.
AppState stateOfAbout(qint64 bytes) {
    AppState state(emptyBalloons(10), {}, false);
    while (encoded(state).size() < bytes) {
        TaskItem done = Fixtures::todo(
            QStringLiteral("已经完成的一件事情，标题写得长一些 %1").arg(state.items.size()));
        done.completedAt = Date{800000100.0};
        state.items.append(done);
    }
    return state;
}

} // namespace

// Saves on a real full disk: a small tmpfs, mounted in a mount namespace of this test's own so a
// crashed run leaves no mount behind. Needs root (or CAP_SYS_ADMIN); skipped otherwise.
class AppStoreFullDiskTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void firstStartOnAFullDiskSaysSoAndRecovers();
    void changeWithoutRoomKeepsTheFile_data();
    void changeWithoutRoomKeepsTheFile();

private:
    // Time and chance the store runs on; nothing here depends on either.
    ManualClock clock;
    QRandomGenerator random{1};
    QString folder() const { return mountPoint->path() + QStringLiteral("/VeluraTodo"); }
    QString file() const { return folder() + QStringLiteral("/state.json"); }
    // Fills the disk, then gives back `freeBytes` (whole pages).
    bool leaveFree(qint64 freeBytes);
    bool releaseFiller();

    std::unique_ptr<QTemporaryDir> mountPoint;
    bool mounted = false;
    int filler = -1;
};

void AppStoreFullDiskTest::initTestCase() {
    // Only this thread moves to the new namespace, and every test function runs on it.
    if (::unshare(CLONE_NEWNS) != 0)
        QSKIP(qPrintable(QStringLiteral("cannot make a mount namespace (%1): the full-disk test "
                                        "needs root")
                             .arg(QString::fromLocal8Bit(std::strerror(errno)))));
    // Keep our mounts from propagating back to the system's namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        QSKIP(qPrintable(QStringLiteral("cannot make the mounts private (%1)")
                             .arg(QString::fromLocal8Bit(std::strerror(errno)))));
    mountPoint = std::make_unique<QTemporaryDir>();
    QVERIFY(mountPoint->isValid());
    const QByteArray options = "size=" + QByteArray::number(diskSize) + ",mode=0700";
    if (::mount("tmpfs", QFile::encodeName(mountPoint->path()).constData(), "tmpfs", 0,
                options.constData()) != 0)
        QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs (%1)")
                             .arg(QString::fromLocal8Bit(std::strerror(errno)))));
    mounted = true;
}

void AppStoreFullDiskTest::cleanupTestCase() {
    if (mounted)
        ::umount2(QFile::encodeName(mountPoint->path()).constData(), MNT_DETACH);
    mountPoint.reset();
}

void AppStoreFullDiskTest::init() {
    QVERIFY(folderEntries(mountPoint->path()).isEmpty());
}

void AppStoreFullDiskTest::cleanup() {
    releaseFiller();
    QDir(folder()).removeRecursively();
}

bool AppStoreFullDiskTest::leaveFree(qint64 freeBytes) {
    const QByteArray path = QFile::encodeName(mountPoint->path() + QStringLiteral("/filler"));
    filler = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (filler < 0)
        return false;
    const QByteArray chunk(page, 'f');
    qint64 size = 0;
    for (;;) {
        const ssize_t written = ::write(filler, chunk.constData(), size_t(chunk.size()));
        if (written <= 0)
            break;
        size += written;
    }
    if (errno != ENOSPC)
        return false;
    const qint64 kept = (size / page) * page - freeBytes;
    return kept >= 0 && ::ftruncate(filler, kept) == 0;
}

bool AppStoreFullDiskTest::releaseFiller() {
    if (filler < 0)
        return true;
    ::close(filler);
    filler = -1;
    return QFile::remove(mountPoint->path() + QStringLiteral("/filler"));
}

void AppStoreFullDiskTest::firstStartOnAFullDiskSaysSoAndRecovers() {
    QVERIFY(QDir().mkpath(folder()));
    QVERIFY(leaveFree(0));

    AppStore store(file(), std::nullopt, clock, random);
    QVERIFY(store.errorMessage().has_value());
    QVERIFY2(store.errorMessage()->startsWith(saveFailedPrefix), qPrintable(*store.errorMessage()));
    QVERIFY2(store.errorMessage()->contains(noSpace), qPrintable(*store.errorMessage()));
    QCOMPARE(store.state().slots.size(), 10); // the first-run balloons, in memory only
    QCOMPARE(folderEntries(folder()), QStringList());

    // Once there is room the next change saves everything.
    QVERIFY(releaseFiller());
    QCOMPARE(store.addBalloons(1), 1);
    QCOMPARE(store.errorMessage(), std::nullopt);
    QCOMPARE(fileState(file()), store.state());
    QCOMPARE(folderEntries(folder()), QStringList{QStringLiteral("state.json")});
}

void AppStoreFullDiskTest::changeWithoutRoomKeepsTheFile_data() {
    QTest::addColumn<qint64>("stateSize");
    QTest::addColumn<qint64>("freeBytes");
    // Below 16 KiB the whole file waits in the writer's buffer until the end.
    QTest::newRow("9 KB state, disk full") << qint64(9000) << qint64(0);
    QTest::newRow("9 KB state, 4 KiB free") << qint64(9000) << page;
    QTest::newRow("9 KB state, 8 KiB free") << qint64(9000) << 2 * page;
    QTest::newRow("1 KB state, disk full") << qint64(1000) << qint64(0);
    QTest::newRow("40 KB state, 12 KiB free") << qint64(40000) << 3 * page;
    QTest::newRow("100 KB state, 96 KiB free") << qint64(100000) << 24 * page;
}

void AppStoreFullDiskTest::changeWithoutRoomKeepsTheFile() {
    QFETCH(qint64, stateSize);
    QFETCH(qint64, freeBytes);
    const AppState before = stateOfAbout(stateSize);
    {
        AppStore seeded(file(), before, clock, random);
        QCOMPARE(seeded.errorMessage(), std::nullopt);
    }
    const QByteArray bytes = readFile(file());
    QVERIFY(leaveFree(freeBytes));

    AppStore store(file(), std::nullopt, clock, random);
    QCOMPARE(store.errorMessage(), std::nullopt);
    QSignalSpy states(&store, &AppStore::stateChanged);
    store.setPaused(true);
    QVERIFY(store.errorMessage().has_value());
    QVERIFY2(store.errorMessage()->startsWith(saveFailedPrefix), qPrintable(*store.errorMessage()));
    QVERIFY2(store.errorMessage()->contains(noSpace), qPrintable(*store.errorMessage()));
    QCOMPARE(states.count(), 0);
    QCOMPARE(store.state(), before);
    QCOMPARE(readFile(file()), bytes);
    QCOMPARE(folderEntries(folder()), QStringList{QStringLiteral("state.json")});

    // Space comes back: the same change saves, and a new start reads it.
    QVERIFY(releaseFiller());
    store.setPaused(true);
    QCOMPARE(store.errorMessage(), std::nullopt);
    QCOMPARE(states.count(), 1);
    AppStore reopened(file(), std::nullopt, clock, random);
    QCOMPARE(reopened.errorMessage(), std::nullopt);
    QVERIFY(reopened.state().isPaused);
    QCOMPARE(reopened.state().items, before.items);
}

QTEST_GUILESS_MAIN(AppStoreFullDiskTest)
#include "tst_appstore_fulldisk.moc"
