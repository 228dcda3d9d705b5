#include "AppViews/AddBalloonsView.h"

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

AddBalloonsView::AddBalloonsView(AppStore& store, std::function<void()> close, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , closeSheet(std::move(close))
    , frame(new FlightSheet(
          QStringLiteral("放飞热气球"), QStringLiteral("给新的待办留些位置"),
          QStringLiteral("balloon.2"), [this] { closeSheet(); }, this))
    , card(new BalloonCountCard(initialCount, frame))
    , fullNotice(new FlightLabel(QStringLiteral("天空已经满了，先移除几个空热气球吧。"), 12,
                                 FlightLabel::Tone::muted, frame))
    , error(new StoreError(store, frame))
    , cancel(new FlightButton(QStringLiteral("取消"), FlightButton::Look::plain, frame))
    , add(new FlightButton(QStringLiteral("放飞"), FlightButton::Look::prominent, frame)) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);

    fullNotice->setWordWrap(true);
    frame->addRow(card);
    frame->addRow(fullNotice);
    frame->addStretch();
    frame->addRow(error);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(buttonSpacing);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(add);
    frame->addRow(buttons);

    connect(cancel, &QAbstractButton::clicked, this, [this] { closeSheet(); });
    connect(add, &QAbstractButton::clicked, this, [this] { addBalloons(); });
    SheetKeys::bindCancel(this, cancel);
    SheetKeys::bindReturn(this, add);

    connect(card, &BalloonCountCard::countChanged, this, [this] { refresh(); });
    connect(&store, &AppStore::stateChanged, this, [this] { refresh(); });
    refresh();
}

int AddBalloonsView::freePlaces() const {
    return AppStore::capacity - store.residentCount();
}

int AddBalloonsView::count() const {
    return card->count();
}

void AddBalloonsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!appeared) {
        appeared = true;
        card->setCount(std::min(initialCount, std::max(1, freePlaces())));
        refresh();
    }
}

void AddBalloonsView::refresh() {
    const int free = freePlaces();
    card->setStepperRange(1, std::max(1, free));
    card->setCountText(QStringLiteral("还可添加 %1 个").arg(std::max(0, free)));
    fullNotice->setVisible(free <= 0);
    const int wanted = card->count();
    add->setEnabled(card->holdsNumber() && free >= 1 && wanted >= 1 && wanted <= free);
}

void AddBalloonsView::addBalloons() {
    const int added = store.addBalloons(card->count());
    // Below one the store refused and says why; a partial add leaves its notice to read.
    if (added < 1 || store.errorMessage().has_value()) {
        return;
    }
    closeSheet();
}
