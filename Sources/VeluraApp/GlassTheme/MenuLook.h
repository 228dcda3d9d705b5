#pragma once

#include <QString>

class QMenu;

// The sheets' pop-up menus: a light or dark rounded pane without a window frame, the chosen entry
// in the accent.
namespace MenuLook {
QString styleSheet();

// Frameless and translucent, so only the rounded pane shows; styled again each time it opens, so
// it follows a light/dark switch made while its sheet was open.
void apply(QMenu* menu);
} // namespace MenuLook
