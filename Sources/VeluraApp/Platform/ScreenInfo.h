#pragma once

#include "World/Geometry.h"

#include <QString>

#include <cstdint>
#include <optional>

// One connected screen, in global points with y upwards.
struct ScreenInfo {
    Rect frame;
    Rect visibleFrame; // without panels and docks
    QString name;
    double backingScale = 1;
    // Identifies the screen across configuration changes; none for a screen without a name.
    std::optional<std::uint32_t> number;

    friend bool operator==(const ScreenInfo&, const ScreenInfo&) = default;

    // A number that stays the same for the same output name, run after run (FNV-1a of the
    // name's UTF-8); none for an empty name.
    static std::optional<std::uint32_t> numberForName(const QString& name);
};
