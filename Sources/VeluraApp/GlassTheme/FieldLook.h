#pragma once

#include <QString>

class QScrollBar;
class QWidget;

// The look of the sheets' small text fields (a rounded border) and of their scroll bars (a thin
// handle over the glass), as style sheets in the current light or dark colours.
namespace FieldLook {
QString styleSheet(const QString& selector);
QString scrollBarStyleSheet();

// Sets the style sheet only when it changed: setting one sends a palette change, which calls
// these again.
void apply(QWidget* widget, const QString& selector);
void applyScrollBar(QScrollBar* bar);
} // namespace FieldLook
