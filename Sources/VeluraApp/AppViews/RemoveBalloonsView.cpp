/*
 * Supplies the removal side of a shared count sheet: how many balloons are empty, which counts are
 * allowed, and the store call that removes them. The number of empty balloons is computed afresh
 * from the store's slots, and the last one seen is kept only to notice a change.
 */
#include "AppViews/RemoveBalloonsView.h"

#include "AppStore/AppStore.h"
#include "AppViews/BalloonCountCard.h"
#include "GlassTheme/FlightButton.h"
#include "GlassTheme/FlightLabel.h"

#include <algorithm>

RemoveBalloonsView::RemoveBalloonsView(AppStore& store, QWidget* parent)
    : BalloonCountSheet(store,
                        {QStringLiteral("减少热气球"), QStringLiteral("只减少未填写待办的热气球"),
                         QStringLiteral("minus.circle"), QStringLiteral("当前没有空热气球。"),
                         QStringLiteral("减少")},
                        parent)
    , m_lastAvailable(available()) {
    refresh();
}

int RemoveBalloonsView::available() const {
    const auto& slots = store.state().slots;
    return static_cast<int>(
        std::count_if(slots.begin(), slots.end(), [](const auto& slot) { return !slot.itemId; }));
}

void RemoveBalloonsView::appear() {
    m_lastAvailable = available();
    countCard()->setCount(std::min(m_lastAvailable, initialCount));
}

void RemoveBalloonsView::storeChanged() {
    const int now = available();
    if (hasAppeared() && now != m_lastAvailable) {
        // Keeps the chosen count within what is left: 3 chosen with 2 left becomes 2, 0 chosen
        // with 4 left becomes 1, and none left gives 0.
        countCard()->setCount(std::min(now, std::max(1, countCard()->count())));
    }
    m_lastAvailable = now;
    refresh();
}

void RemoveBalloonsView::refresh() {
    const int empty = available();
    BalloonCountCard* card = countCard();
    // With no empty balloons the range is 0 to 0; otherwise it starts at 1, so the lower bound
    // never exceeds the upper.
    card->setStepperRange(std::min(1, empty), empty);
    card->setCountText(QStringLiteral("可减少 %1 个").arg(empty));
    card->setEnabled(empty > 0);
    notice()->setVisible(empty == 0);
    const int wanted = card->count();
    // The wanted count is checked apart from the stepper's range, so a count above what is left
    // disables removal.
    removeButton()->setEnabled(card->holdsNumber() && wanted >= 1 && wanted <= empty);
}

int RemoveBalloonsView::apply(int count) {
    return store.removeEmptyBalloons(count);
}
