#pragma once

class QAbstractButton;
class QWidget;

// The keys every sheet shares: Escape for its cancel action and Ctrl+Return (Command-Return on
// the original keyboard layout) for its primary action. A key does what a click does, so a
// disabled button ignores it.
namespace SheetKeys {
void bindCancel(QWidget* sheet, QAbstractButton* button);
void bindCommandReturn(QWidget* sheet, QAbstractButton* button);
void bindReturn(QWidget* sheet, QAbstractButton* button);
} // namespace SheetKeys
