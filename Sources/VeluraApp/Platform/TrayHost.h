#pragma once

#include <QColor>

#include <optional>

// The tray that holds our status icon.
namespace TrayHost {
// The colour the tray asks its icons to draw in (its _NET_SYSTEM_TRAY_COLORS foreground); none
// when the tray does not say or there is no X11 tray at all.
std::optional<QColor> foreground();
} // namespace TrayHost
