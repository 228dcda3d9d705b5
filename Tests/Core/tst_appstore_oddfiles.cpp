#include "AppStore/AppStore.h"
#include "AppStore/StateFileIo.h"
#include "StoreFixtures.h"
#include "Time/Clock.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace StoreFixtures;

namespace {
const QString loadFailedPrefix = QStringLiteral("无法读取已保存的事项，原文件已保留。请检查：");
const QString suspended = QStringLiteral("原数据无法读取，已暂停保存以保留原文件。");

AppState emptyPausedState() {
    return AppState(QList<BalloonSlot>{}, {}, true);
}

// What this process has read so far, by the kernel's count (`rchar` in /proc/self/io); none where
// the kernel does not say.
std::optional<qint64> bytesReadSoFar() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return std::nullopt;
}

// The address space this process has mapped, from /proc/self/status.
std::optional<qint64> mappedBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return std::nullopt;
}

// A reader that wrongly drains a device must end in bad_alloc, not take the machine's memory:
// 2 GiB more than is mapped now.
class AddressSpaceCeiling {
public:
    AddressSpaceCeiling() {
        const std::optional<qint64> mapped = mappedBytes();
        m_set = mapped && ::getrlimit(RLIMIT_AS, &m_previous) == 0;
        rlimit ceiling = m_previous;
        ceiling.rlim_cur = rlim_t(mapped.value_or(0) + (qint64(2) << 30));
        m_set = m_set && ceiling.rlim_cur < m_previous.rlim_max &&
                ::setrlimit(RLIMIT_AS, &ceiling) == 0;
    }
    ~AddressSpaceCeiling() {
        if (m_set)
            ::setrlimit(RLIMIT_AS, &m_previous);
    }

private:
    rlimit m_previous{};
    bool m_set = false;
};

// Makes the folder unsearchable for as long as it lives. Root passes any permission bits, so as
// root it also takes another effective user id for the time being.
class Unsearchable {
public:
    explicit Unsearchable(const QString& folder)
        : m_folder(QFile::encodeName(folder)) {
        m_changed = ::chmod(m_folder.constData(), 0) == 0;
        if (::geteuid() == 0)
            m_wasRoot = ::seteuid(65534) == 0;
    }
    ~Unsearchable() {
        if (m_wasRoot)
            QVERIFY(::seteuid(0) == 0);
        if (m_changed)
            ::chmod(m_folder.constData(), 0700);
    }
    bool active() const { return m_changed && (m_wasRoot || ::geteuid() != 0); }

private:
    QByteArray m_folder;
    bool m_changed = false;
    bool m_wasRoot = false;
};
} // namespace

// A state file that cannot be looked at, or that is no regular file, is never a first start and
// is never read as if it were one: the store keeps it exactly as it is and saves nothing.
class AppStoreOddFilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();

    void fileBehindAnUnsearchableFolderIsKept();
    void fileThatCannotBeLookedAtIsKept_data();
    void fileThatCannotBeLookedAtIsKept();
    void onlyARegularFileIsRead_data();
    void onlyARegularFileIsRead();

private:
    // Time and chance the store runs on; nothing here depends on either.
    ManualClock clock;
    QRandomGenerator random{1};
    // The store refused the file: empty and paused, saving suspended, nothing written.
    void expectSuspended(AppStore& store);

    QString folder() const { return dir->filePath(QStringLiteral("VeluraTodo")); }
    QString file() const { return folder() + QStringLiteral("/state.json"); }

    std::unique_ptr<QTemporaryDir> dir;
};

void AppStoreOddFilesTest::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QVERIFY(QDir().mkpath(folder()));
}

void AppStoreOddFilesTest::expectSuspended(AppStore& store) {
    QCOMPARE(store.errorMessage(), std::optional<QString>(loadFailedPrefix + file()));
    QCOMPARE(store.state(), emptyPausedState());
    QSignalSpy states(&store, &AppStore::stateChanged);
    QCOMPARE(store.addBalloons(2), 0);
    store.setPaused(false);
    QCOMPARE(store.errorMessage(), std::optional<QString>(suspended));
    QCOMPARE(states.count(), 0);
}

void AppStoreOddFilesTest::fileBehindAnUnsearchableFolderIsKept() {
    const AppState saved = stateWithResidents(12, 10);
    QVERIFY(writeFile(file(), encoded(saved)));
    const QByteArray bytes = readFile(file());

    std::unique_ptr<AppStore> store;
    {
        const Unsearchable blocked(folder());
        if (!blocked.active())
            QSKIP("cannot take the permission to search a folder away here");
        store = std::make_unique<AppStore>(file(), std::nullopt, clock, random);
    }
    // The folder is searchable again: a save now would replace the user's file.
    expectSuspended(*store);
    QCOMPARE(readFile(file()), bytes);
    QCOMPARE(AppStore(file(), std::nullopt, clock, random).state(), saved);
}

void AppStoreOddFilesTest::fileThatCannotBeLookedAtIsKept_data() {
    QTest::addColumn<QString>("linkAt");     // relative to the temporary folder
    QTest::addColumn<QString>("linkTarget"); // as written into the link
    QTest::newRow("state file links to itself")
        << QStringLiteral("VeluraTodo/state.json") << QStringLiteral("state.json");
    QTest::newRow("two links in a loop")
        << QStringLiteral("VeluraTodo/state.json") << QStringLiteral("other.json");
    QTest::newRow("a plain file where the folder should be")
        << QStringLiteral("VeluraTodo") << QString();
}

void AppStoreOddFilesTest::fileThatCannotBeLookedAtIsKept() {
    QFETCH(QString, linkAt);
    QFETCH(QString, linkTarget);
    const QString at = dir->filePath(linkAt);
    QVERIFY(QDir(folder()).removeRecursively());
    QVERIFY(QDir().mkpath(folder()));
    if (linkTarget.isEmpty()) {
        QVERIFY(QDir(folder()).removeRecursively());
        QVERIFY(writeFile(at, sentinel));
    } else {
        QVERIFY(QFile::link(linkTarget, at));
        if (linkTarget == QStringLiteral("other.json"))
            QVERIFY(QFile::link(QStringLiteral("state.json"), folder() + "/other.json"));
    }
    const QFileInfo before(at);

    AppStore store(file(), std::nullopt, clock, random);
    expectSuspended(store);
    const QFileInfo after(at);
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.symLinkTarget(), before.symLinkTarget());
    if (linkTarget.isEmpty())
        QCOMPARE(readFile(at), sentinel);
}

void AppStoreOddFilesTest::onlyARegularFileIsRead_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a named pipe") << QStringLiteral("fifo");
    // The devices are nodes of the test's own, made in its temporary folder: a store that wrongly
    // wrote through the link could only ever replace those, never the machine's.
    QTest::newRow("a link to a zero device") << QStringLiteral("zero");
    QTest::newRow("a link to a null device") << QStringLiteral("null");
    QTest::newRow("a folder") << QStringLiteral("folder");
    QTest::newRow("a file larger than any state") << QStringLiteral("huge");
}

void AppStoreOddFilesTest::onlyARegularFileIsRead() {
    QFETCH(QString, kind);
    const QByteArray native = QFile::encodeName(file());
    if (kind == QStringLiteral("fifo")) {
        QVERIFY(::mkfifo(native.constData(), 0600) == 0);
    } else if (kind == QStringLiteral("folder")) {
        QVERIFY(QDir().mkpath(file()));
    } else if (kind == QStringLiteral("huge")) {
        // Sparse: the reader's limit and one byte, taking no room on the disk.
        QFile huge(file());
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(StateFileIo::maxStateFileSize + 1));
    } else {
        const QString node = dir->filePath(kind);
        const dev_t device = kind == QStringLiteral("zero") ? makedev(1, 5) : makedev(1, 3);
        if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, device) != 0)
            QSKIP(qPrintable(QStringLiteral("cannot make a device node here (%1)")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno)))));
        QVERIFY(QFile::link(node, file()));
    }
    struct stat targetBefore {};
    QVERIFY(::stat(native.constData(), &targetBefore) == 0);
    struct stat before {};
    QVERIFY(::lstat(native.constData(), &before) == 0);

    const std::optional<qint64> readBefore = bytesReadSoFar();
    std::unique_ptr<AppStore> store;
    {
        const AddressSpaceCeiling ceiling;
        store = std::make_unique<AppStore>(file(), std::nullopt, clock, random);
    }
    if (readBefore) {
        const qint64 read = bytesReadSoFar().value_or(0) - *readBefore;
        QVERIFY2(read < 4096, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
    }
    expectSuspended(*store);
    struct stat after {};
    QVERIFY(::lstat(native.constData(), &after) == 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_size, before.st_size);
    // Whatever the link leads to is untouched too: still the same node, still a device.
    struct stat targetAfter {};
    QVERIFY(::stat(native.constData(), &targetAfter) == 0);
    QCOMPARE(targetAfter.st_ino, targetBefore.st_ino);
    QCOMPARE(targetAfter.st_mode, targetBefore.st_mode);
    QCOMPARE(targetAfter.st_rdev, targetBefore.st_rdev);
}

QTEST_GUILESS_MAIN(AppStoreOddFilesTest)
#include "tst_appstore_oddfiles.moc"
