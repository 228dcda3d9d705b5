#include "AppViews/RemoveBalloonsView.h"

#include "AppStore/AppStore.h"
#include "AppViews/BalloonCountCard.h"
#include "AppViews/SheetKeys.h"
#include "GlassTheme/FlightButton.h"
#include "GlassTheme/FlightLabel.h"
#include "GlassTheme/FlightSheet.h"
#include "GlassTheme/StoreError.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int initialCount = 5;
constexpr int buttonSpacing = 8;
} // namespace

RemoveBalloonsView::RemoveBalloonsView(AppStore& store, std::function<void()> close,
                                       QWidget* parent)
    : QWidget(parent)
    , store(store)
    , closeSheet(std::move(close))
    , lastAvailable(0)
    , frame(new FlightSheet(
          QStringLiteral("减少热气球"), QStringLiteral("只减少未填写待办的热气球"),
          QStringLiteral("minus.circle"), [this] { closeSheet(); }, this))
    , card(new BalloonCountCard(initialCount, frame))
    , emptyNotice(new FlightLabel(QStringLiteral("当前没有空热气球。"), 12,
                                  FlightLabel::Tone::muted, frame))
    , error(new StoreError(store, frame))
    , cancel(new FlightButton(QStringLiteral("取消"), FlightButton::Look::plain, frame))
    , remove(new FlightButton(QStringLiteral("减少"), FlightButton::Look::prominent, frame)) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);

    emptyNotice->setWordWrap(true);
    frame->addRow(card);
    frame->addRow(emptyNotice);
    frame->addStretch();
    frame->addRow(error);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(buttonSpacing);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(remove);
    frame->addRow(buttons);

    connect(cancel, &QAbstractButton::clicked, this, [this] { closeSheet(); });
    connect(remove, &QAbstractButton::clicked, this, [this] { removeBalloons(); });
    SheetKeys::bindCancel(this, cancel);
    SheetKeys::bindReturn(this, remove);

    lastAvailable = available();
    connect(card, &BalloonCountCard::countChanged, this, [this] { refresh(); });
    connect(&store, &AppStore::stateChanged, this, [this] {
        const int now = available();
        if (appeared && now != lastAvailable) {
            card->setCount(std::min(now, std::max(1, card->count())));
        }
        lastAvailable = now;
        refresh();
    });
    refresh();
}

int RemoveBalloonsView::available() const {
    const auto& slots = store.state().slots;
    return static_cast<int>(
        std::count_if(slots.begin(), slots.end(), [](const auto& slot) { return !slot.itemId; }));
}

int RemoveBalloonsView::count() const {
    return card->count();
}

void RemoveBalloonsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!appeared) {
        appeared = true;
        lastAvailable = available();
        card->setCount(std::min(lastAvailable, initialCount));
        refresh();
    }
}

void RemoveBalloonsView::refresh() {
    const int empty = available();
    card->setStepperRange(std::min(1, empty), empty);
    card->setCountText(QStringLiteral("可减少 %1 个").arg(empty));
    card->setEnabled(empty > 0);
    emptyNotice->setVisible(empty == 0);
    const int wanted = card->count();
    remove->setEnabled(card->holdsNumber() && wanted >= 1 && wanted <= empty);
}

void RemoveBalloonsView::removeBalloons() {
    const int removed = store.removeEmptyBalloons(card->count());
    if (removed < 1 || store.errorMessage().has_value()) {
        return;
    }
    closeSheet();
}
