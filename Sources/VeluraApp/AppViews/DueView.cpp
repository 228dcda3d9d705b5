/*
 * Builds the sheet shown for one due to-do and keeps its text in step with the store. The
 * constructor wires the widgets, then refresh runs once by hand and again on every stateChanged,
 * each time looking the item up by its id and ending in fitTextArea to size the text. The buttons
 * and snooze entries go through runThenClose, which pairs a store operation with the
 * closeRequested signal. The view only emits that signal; closing is left to whoever listens.
 */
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
#include "GlassTheme/ShownText.h"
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

// The store and the clock are kept as references, so both must outlive the view.
DueView::DueView(AppStore& store, QUuid itemId, const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_itemId(itemId)
    , m_clock(clock) {
    m_sheet =
        new FlightSheet(QStringLiteral("到时间了"), QString(), QStringLiteral("bell.badge"), this);
    connect(m_sheet, &FlightSheet::closeRequested, this, &DueView::closeRequested);
    m_sheet->fillParent();

    m_textLabel = new FlightLabel(QString(), 21, FlightLabel::Tone::ink, nullptr, QFont::DemiBold);
    m_textLabel->setWordWrap(true);
    // Titles are user text: as plain text, a title such as "<b>x</b>" shows its tags literally
    // instead of being rendered as markup.
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_textArea = new QScrollArea(m_sheet);
    // The label was made without a parent; the scroll area takes ownership of it here.
    m_textArea->setWidget(m_textLabel);
    // The text is sized here, to its wrapped height at the area's width (see fitTextArea).
    m_textArea->setWidgetResizable(false);
    m_textArea->setFrameShape(QFrame::NoFrame);
    m_textArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textArea->setAttribute(Qt::WA_TranslucentBackground);
    m_textArea->viewport()->setAutoFillBackground(false);
    m_textLabel->setAutoFillBackground(false);
    m_textArea->installEventFilter(this);
    FieldLook::applyScrollBar(m_textArea->verticalScrollBar());
    connect(&SchemeNotifier::instance(), &SchemeNotifier::changed, this,
            [this] { FieldLook::applyScrollBar(m_textArea->verticalScrollBar()); });
    m_textArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_sheet->addRow(m_textArea);

    m_storeError = new StoreError(store, m_sheet);
    m_sheet->addRow(m_storeError);

    m_dismissButton = new FlightButton(QStringLiteral("收起"), FlightButton::Look::plain, m_sheet);
    m_snoozeButton =
        new FlightButton(QStringLiteral("稍后提醒"), FlightButton::Look::plain, m_sheet);
    m_snoozeButton->setFixedWidth(snoozeButtonWidth);
    m_snoozeMenu = new QMenu(m_snoozeButton);
    for (const int minutes : snoozeChoices()) {
        QAction* action = m_snoozeMenu->addAction(snoozeLabel(minutes));
        // The minutes are captured by value for each entry, while the clock is read only when the
        // entry is chosen, so the delay counts from the click and not from when the sheet was
        // built.
        connect(action, &QAction::triggered, this, [this, minutes] {
            runThenClose([this, minutes] {
                this->m_store.snooze(this->m_itemId, minutes, this->m_clock.now());
            });
        });
    }
    m_snoozeButton->setMenu(m_snoozeMenu);
    MenuLook::apply(m_snoozeMenu);
    m_completeButton =
        new FlightButton(QStringLiteral("完成"), FlightButton::Look::prominent, m_sheet);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(buttonSpacing);
    buttons->addWidget(m_dismissButton);
    buttons->addWidget(m_snoozeButton);
    buttons->addStretch(1);
    buttons->addWidget(m_completeButton);
    m_sheet->addRow(buttons);
    // The content sits at the top, the buttons right under the text; spare room stays below.
    m_sheet->addStretch();

    connect(m_dismissButton, &QAbstractButton::clicked, this,
            [this] { runThenClose([this] { this->m_store.acknowledgeDue(this->m_itemId); }); });
    connect(m_completeButton, &QAbstractButton::clicked, this,
            [this] { runThenClose([this] { this->m_store.completeItem(this->m_itemId); }); });
    SheetKeys::bindCancel(this, m_dismissButton);
    SheetKeys::bindCommandReturn(this, m_completeButton);

    connect(&store, &AppStore::stateChanged, this, [this] { refresh(); });
    refresh();
}

const QList<int>& DueView::snoozeChoices() {
    // Built once and kept for the program's life, so the returned reference stays valid.
    static const QList<int> choices = {10, 30, 60};
    return choices;
}

// Only 60 gets the hour wording: 30 gives "30 分钟后", and a new choice of 120 would give "120 分钟后".
QString DueView::snoozeLabel(int minutes) {
    if (minutes == 60) {
        return QStringLiteral("1 小时后");
    }
    return QString::number(minutes) + QStringLiteral(" 分钟后");
}

QString DueView::text() const {
    return m_textLabel->text();
}

void DueView::refresh() {
    // The item is empty once the to-do is gone from the store; the sheet then stays open with a
    // fixed message.
    const std::optional<TaskItem> item = m_store.item(m_itemId);
    // The label lays out all it holds each time it is asked its height: a title of a million
    // characters shows its beginning, far more than anyone reads in this small area.
    m_textLabel->setText(item ? ShownText::abridged(item->title, longestShownText)
                              : QStringLiteral("待办已更新"));
    fitTextArea();
}

void DueView::fitTextArea() {
    // The area is as tall as the wrapped text, up to the most it may take; only then does the
    // scroll bar show, and the text wraps to the width it leaves.
    const int full = m_textArea->width();
    int height = m_textLabel->heightForWidth(full);
    int width = full;
    const bool fits = height <= maximumTextHeight;
    if (!fits) {
        // Clamped at zero because the area can be narrower than the scroll bar before it is laid
        // out.
        width = std::max(0, full - m_textArea->verticalScrollBar()->sizeHint().width());
        height = m_textLabel->heightForWidth(width);
    }
    m_textArea->setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    // With wrapped text 130 high, the area stops at 90 while the label keeps its full height and
    // scrolls. Changing the height sends another Resize through eventFilter; the same width gives
    // the same result, so this settles.
    m_textArea->setFixedHeight(std::min(height, maximumTextHeight));
    m_textLabel->resize(width, height);
}

bool DueView::eventFilter(QObject* watched, QEvent* event) {
    // Wrapping depends on the area's width, which the layout sets after construction and on later
    // resizes, so the fit is redone here. The event still goes on to the area.
    if (watched == m_textArea && event->type() == QEvent::Resize)
        fitTextArea();
    return QWidget::eventFilter(watched, event);
}

void DueView::runThenClose(const std::function<void()>& operation) {
    SheetActions::runThenClose(m_store, operation, [this] { Q_EMIT closeRequested(); });
}
