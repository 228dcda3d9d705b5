#pragma once

#include <QUuid>

#include <functional>

class AppStore;
class FlightButton;
class QBoxLayout;
class QWidget;

// How a sheet's buttons hand an operation to the store: the sheet closes only when the store has
// no message afterwards, so a failed write stays on screen with its reason.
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

} // namespace SheetActions
