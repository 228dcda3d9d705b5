/*
 * Builds the two button rows that end the editing sheets and wires up their clicks. The item
 * buttons wrap a store call in runThenClose, which turns the store's error state into the decision
 * to close. Cancel and save run the caller's callbacks directly, so a `save` that can fail has to
 * decide about closing itself. The returned structs only point at the buttons; they do not own
 * them.
 */
#include "AppViews/SheetActions.h"

#include "AppStore/AppStore.h"
#include "AppViews/SheetKeys.h"
#include "GlassTheme/FlightButton.h"

#include <QBoxLayout>

namespace SheetActions {

// The message is read as soon as `operation` returns, so the operation must have reported its
// failure by then. Any message present at that moment keeps the sheet open.
void runThenClose(AppStore& store, const std::function<void()>& operation,
                  const std::function<void()>& close) {
    operation();
    if (!store.errorMessage()) {
        close();
    }
}

ItemButtons addItemButtons(QBoxLayout* row, QWidget* parent, AppStore& store, QUuid itemId,
                           std::function<void()> close) {
    ItemButtons buttons;
    buttons.deleteButton =
        new FlightButton(QStringLiteral("删除"), FlightButton::Look::borderless, parent);
    buttons.deleteButton->setDestructive(true);
    buttons.completeButton =
        new FlightButton(QStringLiteral("完成"), FlightButton::Look::plain, parent);
    row->addWidget(buttons.deleteButton);
    row->addWidget(buttons.completeButton);
    // Each button is its own connection's context: it goes with its sheet.
    QObject::connect(buttons.deleteButton, &QAbstractButton::clicked, buttons.deleteButton,
                     [&store, itemId, close] {
                         // The store is captured by reference and must outlive the button; the id
                         // and `close` are copied, so they stay valid after this function returns.
                         runThenClose(
                             store, [&store, itemId] { store.deleteItem(itemId); }, close);
                     });
    QObject::connect(buttons.completeButton, &QAbstractButton::clicked, buttons.completeButton,
                     [&store, itemId, close] {
                         runThenClose(
                             store, [&store, itemId] { store.completeItem(itemId); }, close);
                     });
    return buttons;
}

EditorButtons addCancelAndSave(QBoxLayout* row, QWidget* sheet, QWidget* parent,
                               std::function<void()> close, std::function<void()> save) {
    EditorButtons buttons;
    buttons.cancelButton =
        new FlightButton(QStringLiteral("取消"), FlightButton::Look::plain, parent);
    buttons.saveButton =
        new FlightButton(QStringLiteral("保存"), FlightButton::Look::prominent, parent);
    row->addStretch(1);
    row->addWidget(buttons.cancelButton);
    row->addWidget(buttons.saveButton);
    // With the sheet as context, neither callback can run once the sheet is destroyed.
    QObject::connect(buttons.cancelButton, &QAbstractButton::clicked, sheet, std::move(close));
    QObject::connect(buttons.saveButton, &QAbstractButton::clicked, sheet, std::move(save));
    SheetKeys::bindCancel(sheet, buttons.cancelButton);
    SheetKeys::bindCommandReturn(sheet, buttons.saveButton);
    return buttons;
}

} // namespace SheetActions
