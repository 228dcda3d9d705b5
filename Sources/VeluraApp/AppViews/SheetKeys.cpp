/*
 * Turns keys into button clicks through shortcuts that the sheet owns.
 */
#include "AppViews/SheetKeys.h"

#include <QAbstractButton>
#include <QShortcut>
#include <QWidget>

namespace {

void bind(QWidget* sheet, QAbstractButton* button, const QKeySequence& keys) {
    auto* shortcut = new QShortcut(keys, sheet);
    // The shortcut works wherever the focus is in the sheet's window.
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
}

} // namespace

void SheetKeys::bindCancel(QWidget* sheet, QAbstractButton* button) {
    bind(sheet, button, QKeySequence(Qt::Key_Escape));
}

void SheetKeys::bindCommandReturn(QWidget* sheet, QAbstractButton* button) {
    bind(sheet, button, QKeySequence(Qt::CTRL | Qt::Key_Return));
    // Qt reports the keypad's Enter as a key of its own, so binding Return alone would miss it.
    bind(sheet, button, QKeySequence(Qt::CTRL | Qt::Key_Enter));
}

void SheetKeys::bindReturn(QWidget* sheet, QAbstractButton* button) {
    bind(sheet, button, QKeySequence(Qt::Key_Return));
    bind(sheet, button, QKeySequence(Qt::Key_Enter));
}
