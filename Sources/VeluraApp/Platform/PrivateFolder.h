#pragma once

#include <QString>

// A folder only this user can look into: where our local socket may lie without another local
// user taking its name first.
namespace PrivateFolder {
// `prefix`, a dash and this user's number, inside `parent`: the name of this user's folder in a
// folder every user shares.
QString userFolder(const QString& parent, const QString& prefix);
// Makes `path` (mode 0700) when it is missing; then it must be a folder, not a link, owned by
// this user and with mode 0700, or it is refused with the reason in *error.
bool ensure(const QString& path, QString* error);
} // namespace PrivateFolder
