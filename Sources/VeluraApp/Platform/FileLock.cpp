#include "Platform/FileLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A holder that leaves removes the file: whoever locked the removed one looks again. This many
// rounds only run out if the file is replaced faster than it can be opened.
constexpr int maxRounds = 64;

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Non-blocking, so that whatever took the file's place (a pipe) cannot hold up the start.
int openLockFile(const QByteArray& path) {
    constexpr int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | flags, 0600);
    if (fd >= 0 || errno != EACCES)
        return fd;
    // A file left by someone else, or made read-only: the lock needs no write access to it.
    const int readOnly = ::open(path.constData(), O_RDONLY | flags);
    // Missing, in a folder we may not write to: that refusal is the reason.
    if (readOnly < 0 && errno == ENOENT)
        errno = EACCES;
    return readOnly;
}
} // namespace

FileLock::FileLock(QString path)
    : m_path(std::move(path)) {}

FileLock::~FileLock() {
    unlock();
}

FileLock::Result FileLock::tryLock() {
    if (isLocked())
        return Result::taken;
    const QByteArray native = QFile::encodeName(m_path);
    for (int round = 0; round < maxRounds; ++round) {
        const int fd = openLockFile(native);
        if (fd < 0) {
            m_error = systemError(errno);
            return Result::failed;
        }
        int locked;
        do
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const int code = errno;
            ::close(fd);
            if (code == EWOULDBLOCK)
                return Result::heldElsewhere;
            m_error = systemError(code);
            return Result::failed;
        }
        // Only the file that is still at the path counts.
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::stat(native.constData(), &named) == 0 &&
            sameFile(held, named)) {
            m_descriptor = fd;
            m_error.clear();
            return Result::taken;
        }
        ::close(fd);
    }
    m_error = QStringLiteral("锁文件不断被替换");
    return Result::failed;
}

void FileLock::unlock() {
    if (!isLocked())
        return;
    const QByteArray native = QFile::encodeName(m_path);
    struct stat held {};
    struct stat named {};
    if (::fstat(m_descriptor, &held) == 0 && ::stat(native.constData(), &named) == 0 &&
        sameFile(held, named))
        ::unlink(native.constData());
    ::close(m_descriptor);
    m_descriptor = -1;
}
