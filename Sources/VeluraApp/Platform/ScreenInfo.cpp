/*
 * Hashes a screen's name into its number.
 */
#include "Platform/ScreenInfo.h"

#include <QByteArray>

std::optional<std::uint32_t> ScreenInfo::numberForName(const QString& name) {
    if (name.isEmpty())
        return std::nullopt;
    std::uint32_t hash = 2166136261u;
    for (const char byte : name.toUtf8()) {
        // A negative char would sign-extend and change the upper 24 bits too.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 16777619u;
    }
    return hash;
}
