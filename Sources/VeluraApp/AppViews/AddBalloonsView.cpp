/*
 * Fits the shared count sheet to adding: the room left in the store limits the stepper, the notice
 * and the primary button. The base sheet calls appear() and refresh(), and hands the confirmed
 * count to apply().
 */
#include "AppViews/AddBalloonsView.h"

#include "AppStore/AppStore.h"
#include "AppViews/BalloonCountCard.h"
#include "GlassTheme/FlightButton.h"
#include "GlassTheme/FlightLabel.h"

#include <algorithm>

AddBalloonsView::AddBalloonsView(AppStore& store, QWidget* parent)
    : BalloonCountSheet(store,
                        {QStringLiteral("放飞热气球"), QStringLiteral("给新的待办留些位置"),
                         QStringLiteral("balloon.2"),
                         QStringLiteral("天空已经满了，先移除几个空热气球吧。"),
                         QStringLiteral("放飞")},
                        parent) {
    refresh();
}

int AddBalloonsView::freePlaces() const {
    return AppStore::capacity - store.residentCount();
}

void AddBalloonsView::appear() {
    // With 3 places free the card opens on 3 instead of 5; with none it opens on 1.
    countCard()->setCount(std::min(initialCount, std::max(1, freePlaces())));
}

void AddBalloonsView::refresh() {
    const int free = freePlaces();
    BalloonCountCard* card = countCard();
    card->setStepperRange(1, std::max(1, free));
    card->setCountText(QStringLiteral("还可添加 %1 个").arg(std::max(0, free)));
    notice()->setVisible(free <= 0);
    const int wanted = card->count();
    // The count can exceed the free places, for example when places vanish after it was set, so it
    // is checked again here.
    addButton()->setEnabled(card->holdsNumber() && free >= 1 && wanted >= 1 && wanted <= free);
}

int AddBalloonsView::apply(int count) {
    return store.addBalloons(count);
}
