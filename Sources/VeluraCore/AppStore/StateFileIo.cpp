#include "AppStore/StateFileIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// Best effort: the new file is in place already, a failed flush of the folder only weakens the
// guarantee after a power cut, so it is not reported as a failed save.
void syncFolder(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

namespace StateFileIo {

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
        if (::mkdir(native.constData(), 0777) == 0)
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

bool replaceFile(const QString& path, const QByteArray& bytes,
                 const StateFileWriter::Factory& writers, QString* error) {
    const std::unique_ptr<StateFileWriter> writer = writers(path);
    // Every step is checked before the next: the old file is replaced only by a whole new one
    // that reached the disk.
    if (!writer->open() || !writer->write(bytes) || !writer->flush() || !writer->commit()) {
        if (error)
            *error = QStringLiteral("无法写入“%1”：%2").arg(path, writer->errorString());
        writer->cancel();
        return false;
    }
    syncFolder(QFileInfo(path).absolutePath());
    return true;
}

} // namespace StateFileIo
