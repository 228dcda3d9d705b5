#include "AppViews/BalloonCountSheet.h"

#include "AppStore/AppStore.h"
#include "AppViews/BalloonCountCard.h"
#include "AppViews/SheetKeys.h"
#include "AppViews/StoreError.h"
#include "GlassTheme/FlightButton.h"
#include "GlassTheme/FlightLabel.h"
#include "GlassTheme/FlightSheet.h"

#include <QHBoxLayout>

namespace {
constexpr int buttonSpacing = 8;
} // namespace

BalloonCountSheet::BalloonCountSheet(AppStore& store, const Texts& texts,
                                     std::function<void()> close, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , closeSheet(std::move(close))
    , frame(new FlightSheet(
          texts.title, texts.subtitle, texts.symbol, [this] { closeSheet(); }, this))
    , card(new BalloonCountCard(initialCount, frame))
    , noticeText(new FlightLabel(texts.notice, 12, FlightLabel::Tone::muted, frame))
    , error(new StoreError(store, frame))
    , cancel(new FlightButton(QStringLiteral("取消"), FlightButton::Look::plain, frame))
    , primary(new FlightButton(texts.action, FlightButton::Look::prominent, frame)) {
    frame->fillParent();

    noticeText->setWordWrap(true);
    frame->addRow(card);
    frame->addRow(noticeText);
    frame->addStretch();
    frame->addRow(error);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(buttonSpacing);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(primary);
    frame->addRow(buttons);

    connect(cancel, &QAbstractButton::clicked, this, [this] { closeSheet(); });
    connect(primary, &QAbstractButton::clicked, this, [this] { runAction(); });
    SheetKeys::bindCancel(this, cancel);
    SheetKeys::bindReturn(this, primary);

    // The kind's own constructor refreshes once it is complete.
    connect(card, &BalloonCountCard::countChanged, this, [this] { refresh(); });
    connect(&store, &AppStore::stateChanged, this, [this] { storeChanged(); });
}

int BalloonCountSheet::count() const {
    return card->count();
}

void BalloonCountSheet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!appeared) {
        appeared = true;
        appear();
        refresh();
    }
}

void BalloonCountSheet::runAction() {
    const int changed = apply(card->count());
    // Below one the store refused and says why; a partial change leaves its notice to read.
    if (changed < 1 || store.errorMessage().has_value()) {
        return;
    }
    closeSheet();
}
