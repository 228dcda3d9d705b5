#include "AppViews/DueView.h"

#include "AppStore/AppStore.h"
#include "AppViews/SheetActions.h"
#include "AppViews/SheetKeys.h"
#include "AppViews/StoreError.h"
#include "GlassTheme/FieldLook.h"
#include "GlassTheme/FlightButton.h"
#include "GlassTheme/FlightLabel.h"
#include "GlassTheme/FlightSheet.h"
#include "GlassTheme/MenuLook.h"
#include "GlassTheme/SchemeNotifier.h"
#include "Time/Clock.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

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
    scroll = new QScrollArea(frame);
    scroll->setWidget(titleText);
    // The text is sized here, to its wrapped height at the area's width (see fitTextArea).
    scroll->setWidgetResizable(false);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAttribute(Qt::WA_TranslucentBackground);
    scroll->viewport()->setAutoFillBackground(false);
    titleText->setAutoFillBackground(false);
    scroll->installEventFilter(this);
    FieldLook::applyScrollBar(scroll->verticalScrollBar());
    connect(&SchemeNotifier::instance(), &SchemeNotifier::changed, this,
            [this] { FieldLook::applyScrollBar(scroll->verticalScrollBar()); });
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    frame->addRow(scroll);

    error = new StoreError(store, frame);
    frame->addRow(error);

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
    // The content sits at the top, the buttons right under the text; spare room stays below.
    frame->addStretch();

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
    fitTextArea();
}

void DueView::fitTextArea() {
    // The area is as tall as the wrapped text, up to the most it may take; only then does the
    // scroll bar show, and the text wraps to the width it leaves.
    const int full = scroll->width();
    int height = titleText->heightForWidth(full);
    int width = full;
    const bool fits = height <= maximumTextHeight;
    if (!fits) {
        width = std::max(0, full - scroll->verticalScrollBar()->sizeHint().width());
        height = titleText->heightForWidth(width);
    }
    scroll->setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    scroll->setFixedHeight(std::min(height, maximumTextHeight));
    titleText->resize(width, height);
}

bool DueView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll && event->type() == QEvent::Resize)
        fitTextArea();
    return QWidget::eventFilter(watched, event);
}

void DueView::runThenClose(const std::function<void()>& operation) {
    SheetActions::runThenClose(store, operation, closeSheet);
}
