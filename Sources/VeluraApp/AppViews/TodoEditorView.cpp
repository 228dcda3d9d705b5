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

TodoEditorView::TodoEditorView(AppStore& store, QUuid slotId, std::function<void()> close,
                               const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , slotId(slotId)
    , closeSheet(std::move(close))
    , clock(clock) {

    std::optional<TaskItem> item;
    for (const BalloonSlot& slot : store.state().slots) {
        if (slot.id == slotId) {
            if (slot.itemId) {
                item = store.item(*slot.itemId);
            }
            break;
        }
    }
    if (item) {
        existing = item->id;
    }
    deadlineOn = item && item->dueAt.has_value();
    chosenDeadline = item && item->dueAt ? *item->dueAt : clock.now() + defaultDeadlineOffset;

    frame = new FlightSheet(
        existing ? QStringLiteral("编辑待办") : QStringLiteral("写一件待办"),
        QStringLiteral("Nubiro"), QStringLiteral("balloon"), [this] { closeSheet(); }, this);
    frame->fillParent();

    field = new WritingField(QStringLiteral("写下一件要做的事"), frame);
    field->setText(item ? item->title : QString());
    frame->addRow(field);

    auto* card = new GlassCard(16, frame);
    auto* cardRows = new QVBoxLayout(card);
    cardRows->setContentsMargins(cardInset, cardInset, cardInset, cardInset);
    cardRows->setSpacing(cardSpacing);
    toggle = new FlightSwitch(QStringLiteral("设置截止时间"), card);
    toggle->setChecked(deadlineOn);
    cardRows->addWidget(toggle, 0, Qt::AlignLeft);
    picker = new DeadlinePicker(card);
    picker->edit()->setDateTime(chosenDeadline.toDateTime().toLocalTime());
    cardRows->addWidget(picker, 0, Qt::AlignLeft);
    hintText = new FlightLabel(QString(), 11, FlightLabel::Tone::muted, card);
    hintText->setWordWrap(true);
    cardRows->addWidget(hintText);
    frame->addRow(card);

    frame->addStretch();
    error = new StoreError(store, frame);
    frame->addRow(error);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(buttonSpacing);
    if (existing) {
        const SheetActions::ItemButtons itemButtons = SheetActions::addItemButtons(
            buttons, frame, store, *existing, [this] { closeSheet(); });
        deleteItem = itemButtons.deleteButton;
        complete = itemButtons.completeButton;
    } else {
        removeBalloon =
            new FlightButton(QStringLiteral("移除气球"), FlightButton::Look::borderless, frame);
        removeBalloon->setDestructive(true);
        buttons->addWidget(removeBalloon);
        connect(removeBalloon, &QAbstractButton::clicked, this, [this] {
            SheetActions::runThenClose(
                this->store, [this] { this->store.removeBalloon(this->slotId); },
                [this] { closeSheet(); });
        });
    }
    const SheetActions::EditorButtons closing = SheetActions::addCancelAndSave(
        buttons, this, frame, [this] { closeSheet(); }, [this] { saveTodo(); });
    cancel = closing.cancelButton;
    save = closing.saveButton;
    frame->addRow(buttons);

    connect(field, &WritingField::textChanged, this, [this] { refresh(); });
    connect(toggle, &QAbstractButton::toggled, this, [this](bool on) {
        deadlineOn = on;
        refresh();
    });
    connect(picker, &DeadlinePicker::dateTimeChanged, this, [this](const QDateTime& chosen) {
        chosenDeadline = Date::fromDateTime(chosen);
        refresh();
    });
    connect(&store, &AppStore::stateChanged, this, [this] { refresh(); });
    connect(&store, &AppStore::errorMessageChanged, this, [this] { refresh(); });
    refresh();
}

QString TodoEditorView::title() const {
    return field->text();
}

QString TodoEditorView::hint() const {
    // A deadline exactly at the current time counts as not earlier.
    return chosenDeadline < clock.now() ? QStringLiteral("保存后会立即提醒。")
                                        : QStringLiteral("越临近截止时间，热气球离你越近。");
}

void TodoEditorView::refresh() {
    picker->setVisible(deadlineOn);
    hintText->setVisible(deadlineOn);
    hintText->setText(hint());
    save->setEnabled(!trimmedTitle(field->text()).isEmpty());
}

void TodoEditorView::saveTodo() {
    const std::optional<Date> dueAt =
        deadlineOn ? std::optional<Date>(chosenDeadline) : std::nullopt;
    if (store.saveTodo(slotId, field->text(), dueAt)) {
        closeSheet();
    }
}
