#include "AppStore/SaveFileWriter.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr mode_t newFileMode = 0600;
} // namespace

SaveFileWriter::SaveFileWriter(const QString& path)
    : m_file(path) {
    m_file.setDirectWriteFallback(false);
}

std::unique_ptr<StateFileWriter> SaveFileWriter::create(const QString& path) {
    return std::make_unique<SaveFileWriter>(path);
}

bool SaveFileWriter::fail(int code) {
    m_error = QString::fromLocal8Bit(std::strerror(code));
    return false;
}

bool SaveFileWriter::open() {
    // QSaveFile gives a new file the umask's mode (world-readable, as a rule) and an existing
    // one its own mode; a first state file is the user's alone.
    struct stat existing {};
    const bool isNew =
        ::stat(QFile::encodeName(m_file.fileName()).constData(), &existing) != 0 && errno == ENOENT;
    if (!m_file.open(QIODevice::WriteOnly)) {
        m_error = m_file.errorString();
        return false;
    }
    // Before any byte is written.
    if (isNew && ::fchmod(m_file.handle(), newFileMode) != 0)
        return fail(errno);
    return true;
}

bool SaveFileWriter::write(const QByteArray& bytes) {
    const int fd = m_file.handle();
    if (fd < 0)
        return fail(EBADF);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        // A regular file that takes nothing has no room left.
        if (written == 0)
            return fail(ENOSPC);
        data += written;
        left -= written;
    }
    return true;
}

bool SaveFileWriter::flush() {
    const int fd = m_file.handle();
    if (fd < 0)
        return fail(EBADF);
    if (::fdatasync(fd) != 0)
        return fail(errno);
    return true;
}

bool SaveFileWriter::commit() {
    if (m_file.commit())
        return true;
    m_error = m_file.errorString();
    return false;
}

void SaveFileWriter::flushFolder(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

void SaveFileWriter::cancel() {
    m_file.cancelWriting();
}

QString SaveFileWriter::errorString() const {
    return m_error;
}
