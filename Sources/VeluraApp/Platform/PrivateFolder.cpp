#include "Platform/PrivateFolder.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr mode_t privateMode = 0700;

bool fail(QString* error, const QString& reason) {
    if (error)
        *error = reason;
    return false;
}
} // namespace

namespace PrivateFolder {

QString userFolder(const QString& parent, const QString& prefix) {
    return parent + QLatin1Char('/') + prefix + QLatin1Char('-') + QString::number(::geteuid());
}

bool ensure(const QString& path, QString* error) {
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), privateMode) == 0) {
        // The umask may have taken our own bits away; it is our folder, so it gets them back.
        ::chmod(native.constData(), privateMode);
    } else if (errno != EEXIST) {
        return fail(error, QString::fromLocal8Bit(std::strerror(errno)));
    }
    // Judged as it is, never through a link: a link could lead anywhere.
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        return fail(error, QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(info.st_mode))
        return fail(error, QStringLiteral("它是符号链接"));
    if (!S_ISDIR(info.st_mode))
        return fail(error, QStringLiteral("它不是文件夹"));
    if (info.st_uid != ::geteuid())
        return fail(error, QStringLiteral("它属于用户 %1").arg(info.st_uid));
    if ((info.st_mode & 0777) != privateMode)
        return fail(error, QStringLiteral("它的权限是 %1，而不是 0700")
                               .arg(uint(info.st_mode & 0777), 4, 8, QLatin1Char('0')));
    return true;
}

} // namespace PrivateFolder
