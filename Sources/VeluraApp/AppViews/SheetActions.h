#pragma once

#include <QUuid>

#include <functional>

class AppStore;
class FlightButton;
class QBoxLayout;
class QWidget;

// The button rows the editing sheets share. A button that hands an operation to the store closes
// the sheet only when the store has no message afterwards, so a failed write stays on screen
// with its reason.
namespace SheetActions {

void runThenClose(AppStore& store, const std::function<void()>& operation,
                  const std::function<void()>& close);

struct ItemButtons {
    FlightButton* deleteButton = nullptr;
    FlightButton* completeButton = nullptr;
};

// 删除 and 完成 for an open item, added to `row` in that order, each run through runThenClose.
ItemButtons addItemButtons(QBoxLayout* row, QWidget* parent, AppStore& store, QUuid itemId,
                           std::function<void()> close);

struct EditorButtons {
    FlightButton* cancelButton = nullptr;
    FlightButton* saveButton = nullptr;
};

// A stretch, then 取消 and 保存 at the end of `row`: 取消 and Escape close the sheet, 保存 and
// Ctrl+Return run `save`.
EditorButtons addCancelAndSave(QBoxLayout* row, QWidget* sheet, QWidget* parent,
                               std::function<void()> close, std::function<void()> save);

} // namespace SheetActions
