/*
 * Builds a sheet for the to-do on one balloon and keeps the user's input apart from the store
 * until it is saved. The constructor looks up the slot's item, and its presence decides the
 * heading, the starting values and the buttons. Each later input or store signal runs refresh,
 * which works out the visible parts, the hint and whether saving is allowed. Title and deadline
 * reach the store through saveTodo. The view does not close itself but emits closeRequested.
 */
#include "AppViews/TodoEditorView.h"

#include "AppStore/AppStore.h"
#include "AppStore/TitleTrimming.h"
#include "AppViews/DeadlinePicker.h"
#include "AppViews/SheetActions.h"
#include "AppViews/StoreError.h"
#include "GlassTheme/FlightButton.h"
#include "GlassTheme/FlightLabel.h"
#include "GlassTheme/FlightSheet.h"
#include "GlassTheme/FlightSwitch.h"
#include "GlassTheme/GlassCard.h"
#include "GlassTheme/WritingField.h"
#include "Time/Clock.h"

#include <QDateTime>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr double defaultDeadlineOffset = 3600; // one hour from the sheet's opening
constexpr int cardInset = 15;
constexpr int cardSpacing = 12;
constexpr int buttonSpacing = 12;
} // namespace

// The store and the clock are kept as references, so both must outlive this view.
TodoEditorView::TodoEditorView(AppStore& store, QUuid slotId, const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_slotId(slotId)
    , m_clock(clock) {

    std::optional<TaskItem> item;
    // An unknown slot and a slot without an item both leave item empty, and the sheet then starts
    // as a new to-do.
    for (const BalloonSlot& slot : store.state().slots) {
        if (slot.id == slotId) {
            if (slot.itemId) {
                item = store.item(*slot.itemId);
            }
            break;
        }
    }
    if (item) {
        m_existingId = item->id;
    }
    m_hasDeadline = item && item->dueAt.has_value();
    // A time is set even when there is no deadline, so the picker has a useful value once the
    // switch is turned on: a sheet opened at 10:00 offers 11:00.
    m_deadline = item && item->dueAt ? *item->dueAt : clock.now() + defaultDeadlineOffset;

    m_sheet =
        new FlightSheet(m_existingId ? QStringLiteral("编辑待办") : QStringLiteral("写一件待办"),
                        QStringLiteral("Nubiro"), QStringLiteral("balloon"), this);
    connect(m_sheet, &FlightSheet::closeRequested, this, &TodoEditorView::closeRequested);
    m_sheet->fillParent();

    m_titleField = new WritingField(QStringLiteral("写下一件要做的事"), m_sheet);
    m_titleField->setText(item ? item->title : QString());
    m_sheet->addRow(m_titleField);

    auto* card = new GlassCard(16, m_sheet);
    auto* cardRows = new QVBoxLayout(card);
    cardRows->setContentsMargins(cardInset, cardInset, cardInset, cardInset);
    cardRows->setSpacing(cardSpacing);
    m_deadlineSwitch = new FlightSwitch(QStringLiteral("设置截止时间"), card);
    m_deadlineSwitch->setChecked(m_hasDeadline);
    cardRows->addWidget(m_deadlineSwitch, 0, Qt::AlignLeft);
    m_deadlinePicker = new DeadlinePicker(card);
    // The picker's signal is connected further down, so this first value does not come back and
    // overwrite m_deadline.
    m_deadlinePicker->edit()->setDateTime(m_deadline.toDateTime().toLocalTime());
    cardRows->addWidget(m_deadlinePicker, 0, Qt::AlignLeft);
    m_hintLabel = new FlightLabel(QString(), 11, FlightLabel::Tone::muted, card);
    m_hintLabel->setWordWrap(true);
    cardRows->addWidget(m_hintLabel);
    m_sheet->addRow(card);

    m_sheet->addStretch();
    m_storeError = new StoreError(store, m_sheet);
    m_sheet->addRow(m_storeError);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(buttonSpacing);
    if (m_existingId) {
        const SheetActions::ItemButtons itemButtons = SheetActions::addItemButtons(
            buttons, m_sheet, store, *m_existingId, [this] { Q_EMIT closeRequested(); });
        m_deleteButton = itemButtons.deleteButton;
        m_completeButton = itemButtons.completeButton;
    } else {
        m_removeBalloonButton =
            new FlightButton(QStringLiteral("移除气球"), FlightButton::Look::borderless, m_sheet);
        m_removeBalloonButton->setDestructive(true);
        buttons->addWidget(m_removeBalloonButton);
        connect(m_removeBalloonButton, &QAbstractButton::clicked, this, [this] {
            SheetActions::runThenClose(
                this->m_store, [this] { this->m_store.removeBalloon(this->m_slotId); },
                [this] { Q_EMIT closeRequested(); });
        });
    }
    // Cancel asks to close directly, while save goes to saveTodo, which asks only after the store
    // has accepted the change.
    const SheetActions::EditorButtons closing = SheetActions::addCancelAndSave(
        buttons, this, m_sheet, [this] { Q_EMIT closeRequested(); }, [this] { saveTodo(); });
    m_cancelButton = closing.cancelButton;
    m_saveButton = closing.saveButton;
    m_sheet->addRow(buttons);

    // These connections follow the filling of the fields on purpose: refresh uses m_saveButton,
    // which does not exist until the buttons are built.
    connect(m_titleField, &WritingField::textChanged, this, [this] { refresh(); });
    connect(m_deadlineSwitch, &QAbstractButton::toggled, this, [this](bool on) {
        // Only the flag changes. m_deadline is kept, so switching off and on again brings back the
        // chosen time.
        m_hasDeadline = on;
        refresh();
    });
    connect(m_deadlinePicker, &DeadlinePicker::dateTimeChanged, this,
            [this](const QDateTime& chosen) {
                m_deadline = Date::fromDateTime(chosen);
                refresh();
            });
    connect(&store, &AppStore::stateChanged, this, [this] { refresh(); });
    connect(&store, &AppStore::errorMessageChanged, this, [this] { refresh(); });
    refresh();
}

QString TodoEditorView::title() const {
    return m_titleField->text();
}

// Compares with the clock at each call, so the same deadline can change its hint: 10:00 gives the
// approaching text at 9:59 and the immediate reminder text at 10:01.
QString TodoEditorView::hint() const {
    // A deadline exactly at the current time counts as not earlier.
    return m_deadline < m_clock.now() ? QStringLiteral("保存后会立即提醒。")
                                      : QStringLiteral("越临近截止时间，热气球离你越近。");
}

void TodoEditorView::refresh() {
    m_deadlinePicker->setVisible(m_hasDeadline);
    m_hintLabel->setVisible(m_hasDeadline);
    m_hintLabel->setText(hint());
    // A title of spaces alone trims to nothing and keeps the save button disabled.
    m_saveButton->setEnabled(!trimmedTitle(m_titleField->text()).isEmpty());
}

void TodoEditorView::saveTodo() {
    // With the switch off no deadline is passed, even though m_deadline still holds a time. Saving
    // this way is how an existing deadline is taken off.
    const std::optional<Date> dueAt =
        m_hasDeadline ? std::optional<Date>(m_deadline) : std::nullopt;
    // If the store refuses, the sheet stays open with the input untouched, so the user can try
    // again.
    if (m_store.saveTodo(m_slotId, m_titleField->text(), dueAt)) {
        Q_EMIT closeRequested();
    }
}
