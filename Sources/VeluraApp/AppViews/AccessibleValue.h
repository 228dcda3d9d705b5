#pragma once

#include <QString>

class QAbstractButton;

// Buttons that carry a state a screen reader should speak as the control's value ("已选",
// "已选择"): Qt Widgets offers no setter for an accessible value, so these buttons get an interface
// of their own that reads it from here.
namespace AccessibleValue {
void set(QAbstractButton* button, const QString& value);
QString of(const QAbstractButton* button);
} // namespace AccessibleValue
