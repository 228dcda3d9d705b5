#include "AppViews/DueView.h"

#include "AppStore/AppStore.h"
#include "AppViews/SheetActions.h"
#include "AppViews/SheetKeys.h"
#include "GlassTheme/FieldLook.h"
#include "GlassTheme/FlightButton.h"
#include "GlassTheme/FlightLabel.h"
#include "GlassTheme/FlightSheet.h"
#include "GlassTheme/MenuLook.h"
#include "GlassTheme/SchemeNotifier.h"
#include "GlassTheme/StoreError.h"
#include "Models/Clock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>

namespace {
constexpr int buttonSpacing = 10;
} // namespace

DueView::DueView(AppStore& store, QUuid itemId, std::function<void()> close, const Clock& clock,
                 QWidget* parent)
    : QWidget(parent)
    , store(store)
    , itemId(itemId)
    , closeSheet(std::move(close))
    , clock(clock) {
    frame = new FlightSheet(
        QStringLiteral("到时间了"), QString(), QStringLiteral("bell.badge"),
        [this] { closeSheet(); }, this);
    frame->fillParent();

    titleText = new FlightLabel(QString(), 21, FlightLabel::Tone::ink, nullptr, QFont::DemiBold);
    titleText->setWordWrap(true);
    titleText->setTextFormat(Qt::PlainText);
    titleText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    titleText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    titleText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    scroll = new QScrollArea(frame);
    scroll->setWidget(titleText);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setAttribute(Qt::WA_TranslucentBackground);
    scroll->viewport()->setAutoFillBackground(false);
    titleText->setAutoFillBackground(false);
    scroll->setMaximumHeight(maximumTextHeight);
    FieldLook::applyScrollBar(scroll->verticalScrollBar());
    connect(&SchemeNotifier::instance(), &SchemeNotifier::changed, this,
            [this] { FieldLook::applyScrollBar(scroll->verticalScrollBar()); });
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    frame->addRow(scroll);

    error = new StoreError(store, frame);
    frame->addRow(error);
    // The rows above keep their natural height; the buttons sit at the bottom.
    frame->addStretch();

    dismiss = new FlightButton(QStringLiteral("收起"), FlightButton::Look::plain, frame);
    later = new FlightButton(QStringLiteral("稍后提醒"), FlightButton::Look::plain, frame);
    later->setFixedWidth(snoozeButtonWidth);
    menu = new QMenu(later);
    for (const int minutes : snoozeChoices()) {
        QAction* action = menu->addAction(snoozeLabel(minutes));
        connect(action, &QAction::triggered, this, [this, minutes] {
            runThenClose(
                [this, minutes] { this->store.snooze(this->itemId, minutes, this->clock.now()); });
        });
    }
    later->setMenu(menu);
    MenuLook::apply(menu);
    complete = new FlightButton(QStringLiteral("完成"), FlightButton::Look::prominent, frame);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(buttonSpacing);
    buttons->addWidget(dismiss);
    buttons->addWidget(later);
    buttons->addStretch(1);
    buttons->addWidget(complete);
    frame->addRow(buttons);

    connect(dismiss, &QAbstractButton::clicked, this,
            [this] { runThenClose([this] { this->store.acknowledgeDue(this->itemId); }); });
    connect(complete, &QAbstractButton::clicked, this,
            [this] { runThenClose([this] { this->store.completeItem(this->itemId); }); });
    SheetKeys::bindCancel(this, dismiss);
    SheetKeys::bindCommandReturn(this, complete);

    connect(&store, &AppStore::stateChanged, this, [this] { refresh(); });
    refresh();
}

const QList<int>& DueView::snoozeChoices() {
    static const QList<int> choices = {10, 30, 60};
    return choices;
}

QString DueView::snoozeLabel(int minutes) {
    if (minutes == 60) {
        return QStringLiteral("1 小时后");
    }
    return QString::number(minutes) + QStringLiteral(" 分钟后");
}

QString DueView::text() const {
    return titleText->text();
}

void DueView::refresh() {
    const std::optional<TaskItem> item = store.item(itemId);
    titleText->setText(item ? item->title : QStringLiteral("待办已更新"));
}

void DueView::runThenClose(const std::function<void()>& operation) {
    SheetActions::runThenClose(store, operation, closeSheet);
}
