/*
 * Looks up an account's home directory with getpwnam_r, enlarging the buffer until the entry fits.
 */
#include "Platform/UserHomes.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace UserHomes {

std::optional<QString> homeDirectory(const QString& userName) {
    if (userName.isEmpty())
        return std::nullopt;
    // Only a hint, and -1 when the system has none; then 16 KiB is the start.
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    const QByteArray name = userName.toLocal8Bit();
    while (getpwnam_r(name.constData(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    // An unknown account and a failed lookup both leave found null.
    if (!found || !found->pw_dir || found->pw_dir[0] == '\0')
        return std::nullopt;
    // pw_dir points into buffer, so the text is copied out before buffer goes.
    return QString::fromLocal8Bit(found->pw_dir);
}

} // namespace UserHomes
