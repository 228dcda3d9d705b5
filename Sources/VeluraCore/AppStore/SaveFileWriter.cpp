/*
 * Writes new content to a uniquely named temporary and renames it over the target. The calls must
 * come in the order open, write, flush, commit; the descriptor and the temporary's name record how
 * far the writer got. Without an open descriptor, write, flush and commit fail with EBADF.
 * Cancelling releases whatever those two members still hold, and the destructor does the same.
 */
#include "AppStore/SaveFileWriter.h"

#include "AppStore/StateFileIo.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr mode_t newFileMode = 0600;
// Strips the file type and the set-id bits: 0100644 becomes 0644.
constexpr mode_t permissionBits = 0777;
constexpr int randomLetters = 6;
// A name already taken is rare even once; this many in a row means something else is wrong.
constexpr int nameTries = 100;

// The dot and six ASCII letters must match what removeLeftoverTemporaries looks for, or leftovers
// of killed saves would stay. The array's size counts its terminating null, hence the minus one.
QByteArray temporaryName(const QByteArray& target) {
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QByteArray name = target + '.';
    for (int i = 0; i < randomLetters; ++i)
        name += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return name;
}
} // namespace

SaveFileWriter::SaveFileWriter(const QString& path)
    : m_path(path) {}

SaveFileWriter::~SaveFileWriter() {
    cancel();
}

std::unique_ptr<StateFileWriter> SaveFileWriter::create(const QString& path) {
    return std::make_unique<SaveFileWriter>(path);
}

// Takes the code as an argument because cleanup calls may overwrite errno; callers that cancel
// first save it beforehand.
bool SaveFileWriter::fail(int code) {
    m_error = QString::fromLocal8Bit(std::strerror(code));
    return false;
}

bool SaveFileWriter::open() {
    // Links are resolved once, here, because a rename onto a link would replace the link instead
    // of the file it leads to.
    m_target = QFile::encodeName(StateFileIo::savedFile(m_path).filePath());
    // A new file is the user's alone, whatever the umask; an existing one keeps its mode.
    mode_t mode = newFileMode;
    struct stat existing {};
    if (::stat(m_target.constData(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            return fail(EISDIR);
        // A file made read-only is not replaced behind its owner's back.
        if (::access(m_target.constData(), W_OK) != 0)
            return fail(errno);
        mode = existing.st_mode & permissionBits;
    } else if (errno != ENOENT) {
        return fail(errno);
    }
    for (int attempt = 0; attempt < nameTries && m_fd < 0; ++attempt) {
        const QByteArray name = temporaryName(m_target);
        // O_EXCL refuses a name that already exists, even as a link. The name is recorded only
        // after success, so cancel cannot unlink a file this writer did not create.
        m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode);
        if (m_fd >= 0)
            m_temporary = name;
        else if (errno != EEXIST)
            return fail(errno);
    }
    if (m_fd < 0)
        return fail(EEXIST);
    // Before any byte is written.
    if (::fchmod(m_fd, mode) != 0) {
        const int code = errno;
        cancel();
        return fail(code);
    }
    return true;
}

bool SaveFileWriter::write(const QByteArray& bytes) {
    if (m_fd < 0)
        return fail(EBADF);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        // A regular file that takes nothing has no room left.
        if (written == 0)
            return fail(ENOSPC);
        // A write may be partial: if 4 of 10 bytes are taken, the loop continues at the fifth with
        // 6 left.
        data += written;
        left -= written;
    }
    return true;
}

bool SaveFileWriter::flush() {
    if (m_fd < 0)
        return fail(EBADF);
    if (::fdatasync(m_fd) != 0)
        return fail(errno);
    return true;
}

bool SaveFileWriter::commit() {
    if (m_fd < 0)
        return fail(EBADF);
    // Linux closes the descriptor even when close() is interrupted.
    const bool closed = ::close(m_fd) == 0 || errno == EINTR;
    const int closeError = errno;
    // Cleared before any cancel, as closing the same number twice could hit a descriptor opened
    // elsewhere in the meantime.
    m_fd = -1;
    if (!closed) {
        cancel();
        return fail(closeError);
    }
    if (::rename(m_temporary.constData(), m_target.constData()) != 0) {
        const int code = errno;
        cancel();
        return fail(code);
    }
    // The name no longer belongs to this writer; forgetting it keeps the destructor from unlinking
    // by it.
    m_temporary.clear();
    return true;
}

void SaveFileWriter::flushFolder(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Harmless to repeat, and without effect after a successful commit, since both members are reset
// by then.
void SaveFileWriter::cancel() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(m_temporary.constData());
        m_temporary.clear();
    }
}

QString SaveFileWriter::errorString() const {
    return m_error;
}
