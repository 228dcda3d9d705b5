#pragma once

class QWidget;

namespace WindowActivation {
// Shows the window, brings it in front of the others and gives it the keyboard. Headless
// platforms have no stacking order to change.
void bringToFront(QWidget& window);
} // namespace WindowActivation
