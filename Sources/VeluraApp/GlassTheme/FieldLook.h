#pragma once

#include <QString>

// The rounded-border look of the sheets' small text fields, as a style sheet for `selector`
// (for instance "QLineEdit"), in the current light or dark colours.
namespace FieldLook {
QString styleSheet(const QString& selector);
} // namespace FieldLook
