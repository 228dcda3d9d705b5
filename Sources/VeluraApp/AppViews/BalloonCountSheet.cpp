/*
 * Lays out the common add or remove sheet and drives its life cycle, leaving the specifics to
 * virtual methods. Count edits and store changes lead to refresh(); the first show runs appear()
 * and then refresh(). The primary button passes the count to apply(), and the result decides
 * whether closeRequested is emitted.
 */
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

// m_sheet is declared before the widgets that take it as parent, and members are initialised in
// declaration order, so keep it ahead of them. refresh() is pure virtual here and cannot be called
// from this constructor.
BalloonCountSheet::BalloonCountSheet(AppStore& store, const Texts& texts, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , m_sheet(new FlightSheet(texts.title, texts.subtitle, texts.symbol, this))
    , m_countCard(new BalloonCountCard(initialCount, m_sheet))
    , m_notice(new FlightLabel(texts.notice, 12, FlightLabel::Tone::muted, m_sheet))
    , m_storeError(new StoreError(store, m_sheet))
    , m_cancelButton(new FlightButton(QStringLiteral("取消"), FlightButton::Look::plain, m_sheet))
    , m_primaryButton(new FlightButton(texts.action, FlightButton::Look::prominent, m_sheet)) {
    connect(m_sheet, &FlightSheet::closeRequested, this, &BalloonCountSheet::closeRequested);
    m_sheet->fillParent();

    m_notice->setWordWrap(true);
    m_sheet->addRow(m_countCard);
    m_sheet->addRow(m_notice);
    m_sheet->addStretch();
    m_sheet->addRow(m_storeError);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(buttonSpacing);
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_primaryButton);
    m_sheet->addRow(buttons);

    connect(m_cancelButton, &QAbstractButton::clicked, this, &BalloonCountSheet::closeRequested);
    connect(m_primaryButton, &QAbstractButton::clicked, this, [this] { runAction(); });
    SheetKeys::bindCancel(this, m_cancelButton);
    SheetKeys::bindReturn(this, m_primaryButton);

    // The kind's own constructor refreshes once it is complete.
    connect(m_countCard, &BalloonCountCard::countChanged, this, [this] { refresh(); });
    // Goes through storeChanged() so that a kind can override the reaction; this can happen before
    // the first show, which hasAppeared() tells apart.
    connect(&store, &AppStore::stateChanged, this, [this] { storeChanged(); });
}

int BalloonCountSheet::count() const {
    return m_countCard->count();
}

void BalloonCountSheet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again; the flag keeps a later show from
    // resetting the number the user left.
    if (!m_appeared) {
        m_appeared = true;
        appear();
        refresh();
    }
}

void BalloonCountSheet::runAction() {
    const int changed = apply(m_countCard->count());
    // Below one the store refused and says why; a partial change leaves its notice to read.
    if (changed < 1 || store.errorMessage().has_value()) {
        return;
    }
    Q_EMIT closeRequested();
}
