#pragma once

class QWidget;

namespace WindowActivation {
// Shows the window, brings it in front of the others and gives it the keyboard. Headless
// platforms have no stacking order to change.
void bringToFront(QWidget& window);
// Puts a shown window in front of the others, leaving the keyboard where it is.
void raise(QWidget& window);
} // namespace WindowActivation
