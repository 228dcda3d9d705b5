#pragma once

#include <QString>

#include <optional>

namespace UserHomes {
// The home directory of the named account from the user database; none when there is no such
// account or it has no home directory.
std::optional<QString> homeDirectory(const QString& userName);
} // namespace UserHomes
