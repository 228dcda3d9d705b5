#include "AppStore/StateFileIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

bool isDirectory(const QByteArray& nativePath) {
    struct stat info {};
    return ::stat(nativePath.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool fail(QString* error, const QString& reason) {
    if (error)
        *error = reason;
    return false;
}

bool isRegularAndSmallEnough(const struct stat& info, qint64 limit, QString* error) {
    if (!S_ISREG(info.st_mode))
        return fail(error, QStringLiteral("not a regular file"));
    if (info.st_size > limit)
        return fail(error, QStringLiteral("larger than any state file"));
    return true;
}

// Up to one byte past the limit, so a file that grew while it was read is still caught.
bool readAll(int fd, qint64 expected, qint64 limit, QByteArray* bytes, QString* error) {
    const qint64 ceiling = limit + 1;
    bytes->resize(std::min(expected + 1, ceiling));
    qint64 size = 0;
    for (;;) {
        if (size == bytes->size()) {
            if (size >= ceiling)
                return fail(error, QStringLiteral("larger than any state file"));
            bytes->resize(std::min(size * 2, ceiling));
        }
        const ssize_t got = ::read(fd, bytes->data() + size, size_t(bytes->size() - size));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fail(error, systemError(errno));
        }
        if (got == 0)
            break;
        size += got;
    }
    bytes->truncate(size);
    return true;
}

// The writer's temporary: the file's name, a dot and six ASCII letters.
bool isTemporaryOf(const QString& name, const QString& fileName) {
    constexpr qsizetype randomLetters = 6;
    if (name.size() != fileName.size() + 1 + randomLetters || !name.startsWith(fileName) ||
        name[fileName.size()] != QLatin1Char('.'))
        return false;
    for (qsizetype i = fileName.size() + 1; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

// Why a state the next start would refuse to read is not saved.
QString tooLargeReason(qint64 limit) {
    constexpr double mebibyte = 1024.0 * 1024.0;
    return QStringLiteral("状态文件将超过 %1 MiB 的上限，下次启动时将无法读取。")
        .arg(QString::number(double(limit) / mebibyte));
}

} // namespace

namespace StateFileIo {

QFileInfo savedFile(const QString& path) {
    QFileInfo file(path);
    for (int depth = 0; depth < 128 && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    return file;
}

void removeLeftoverTemporaries(const QString& path) {
    const QFileInfo file = savedFile(path);
    const QString fileName = file.fileName();
    const QDir folder = file.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!isTemporaryOf(name, fileName))
            continue;
        const QByteArray native = QFile::encodeName(folder.filePath(name));
        struct stat info {};
        if (::lstat(native.constData(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink(native.constData());
    }
}

Presence presence(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0)
        return Presence::present;
    return errno == ENOENT ? Presence::absent : Presence::unknown;
}

std::optional<QByteArray> readStateFile(const QString& path, qint64 limit, QString* error) {
    const QByteArray native = QFile::encodeName(path);
    // Judged before opening: opening a device can have effects of its own.
    struct stat info {};
    if (::stat(native.constData(), &info) != 0) {
        fail(error, systemError(errno));
        return std::nullopt;
    }
    if (!isRegularAndSmallEnough(info, limit, error))
        return std::nullopt;
    // Non-blocking, in case a pipe took the file's place since: it then opens at once and is
    // refused below.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        fail(error, systemError(errno));
        return std::nullopt;
    }
    QByteArray bytes;
    const bool read = ::fstat(fd, &info) == 0 ? isRegularAndSmallEnough(info, limit, error) &&
                                                    readAll(fd, info.st_size, limit, &bytes, error)
                                              : fail(error, systemError(errno));
    ::close(fd);
    if (!read)
        return std::nullopt;
    return bytes;
}

bool makeFolders(const QString& folder, QString* error) {
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (isDirectory(QFile::encodeName(absolute)))
        return true;
    // One component at a time, so the message can name the folder that failed and why
    // (QDir::mkpath only says that something did).
    QString path;
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        const QByteArray native = QFile::encodeName(path);
        // Only the user may look into a folder we make: it holds their to-dos.
        if (::mkdir(native.constData(), 0700) == 0)
            continue;
        int code = errno;
        if (code == EEXIST) {
            // Something is there already: a folder is fine; otherwise say what the system finds
            // (a link that loops is ELOOP, not "not a directory").
            struct stat info {};
            if (::stat(native.constData(), &info) != 0)
                code = errno;
            else if (S_ISDIR(info.st_mode))
                continue;
            else
                code = ENOTDIR;
        }
        if (error)
            *error = QStringLiteral("无法创建文件夹“%1”：%2").arg(path, systemError(code));
        return false;
    }
    return true;
}

bool replaceFile(const QString& path, const Pieces& text, qint64 maxSize,
                 const StateFileWriter::Factory& writers, QString* error) {
    const std::unique_ptr<StateFileWriter> writer = writers(path);
    // Every step is checked before the next: the old file is replaced only by a whole new one
    // that reached the disk.
    const auto writerFailed = [&] {
        if (error)
            *error = QStringLiteral("无法写入“%1”：%2").arg(path, writer->errorString());
        writer->cancel();
        return false;
    };
    if (!writer->open())
        return writerFailed();
    qint64 size = 0;
    for (;;) {
        QString why;
        const std::optional<QByteArrayView> piece = text(&why);
        if (!piece) {
            writer->cancel();
            return fail(error, why);
        }
        if (piece->isEmpty())
            break;
        size += piece->size();
        // Saved, it would be refused at the next start: the sky empty and saving suspended.
        if (size > maxSize) {
            writer->cancel();
            return fail(error, tooLargeReason(maxSize));
        }
        if (!writer->write(QByteArray::fromRawData(piece->data(), piece->size())))
            return writerFailed();
    }
    if (!writer->flush() || !writer->commit())
        return writerFailed();
    // The rename happened beside the file a link leads to: that folder's entry is what must last.
    writer->flushFolder(savedFile(path).absolutePath());
    return true;
}

} // namespace StateFileIo
