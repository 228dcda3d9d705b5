#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace FileModes {
// The permission bits of whatever is at `path`, a link itself rather than where it leads; 0 when
// nothing is there.
inline mode_t modeOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}
} // namespace FileModes
