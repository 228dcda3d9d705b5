#include "AppViews/ReminderEditorView.h"

#include "AppStore/AppStore.h"
#include "AppStore/TitleTrimming.h"
#include "AppViews/SegmentedPicker.h"
#include "AppViews/SheetControls.h"
#include "AppViews/SheetKeys.h"
#include "AppViews/StoreError.h"
#include "AppViews/WeekdayChips.h"
#include "GlassTheme/FlightButton.h"
#include "GlassTheme/FlightFont.h"
#include "GlassTheme/FlightLabel.h"
#include "GlassTheme/FlightStepper.h"
#include "GlassTheme/FlightSwitch.h"
#include "GlassTheme/GlassCard.h"
#include "GlassTheme/WritingField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString fixedTimesMessage = QStringLiteral("时间请写成 10:00，多项用逗号隔开。");

constexpr int cardInset = 16;
constexpr int cardSpacing = 16;
constexpr qreal cardRadius = 16;
constexpr int controlSpacing = 8;
constexpr int windowLabelWidth = 36;
constexpr int intervalFieldWidth = 65;
constexpr int fixedSpacing = 6;

// A picker shows a minute of the day; stored minutes outside the day show modulo a day.
QTime timeOfDay(std::int64_t minute) {
    const int wrapped = static_cast<int>(((minute % 1440) + 1440) % 1440);
    return QTime(wrapped / 60, wrapped % 60);
}

std::int64_t minuteOfDay(const QTime& time) {
    return time.hour() * 60 + time.minute();
}

QString intervalText(std::int64_t minutes) {
    return QString::number(minutes);
}

} // namespace

ReminderEditorView::ReminderEditorView(AppStore& store, std::optional<QUuid> itemId,
                                       std::function<void()> close,
                                       std::function<void(QUuid)> preview,
                                       std::function<void(QUuid)> saved, const Clock& clock,
                                       QWidget* parent)
    : FlightSheet(QStringLiteral("飞行提醒"), QStringLiteral("让一句话按时飞过"),
                  QStringLiteral("airplane"), close, parent)
    , store(store)
    , itemId(itemId)
    , close(close)
    , preview(std::move(preview))
    , saved(std::move(saved))
    , clock(clock)
    , initial(ReminderDraft::from(itemId ? store.item(*itemId) : std::nullopt))
    , interval(initial.interval)
    , writing(new WritingField(QStringLiteral("喝口水，或者给自己加个油"), this))
    , validation(new FlightLabel(QString(), 12, FlightLabel::Tone::red, this))
    , storeError(new StoreError(store, this))
    , previewControl(new FlightButton(QStringLiteral("试飞一次"), FlightButton::Look::plain, this))
    , cancelControl(new FlightButton(QStringLiteral("取消"), FlightButton::Look::plain, this))
    , saveControl(new FlightButton(QStringLiteral("保存"), FlightButton::Look::prominent, this)) {
    writing->setText(initial.title);
    addRow(writing);
    addRow(buildCard());
    addStretch();

    validation->setWordWrap(true);
    validation->hide();
    addRow(validation);
    addRow(storeError);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    if (itemId) {
        deleteControl =
            new FlightButton(QStringLiteral("删除"), FlightButton::Look::borderless, this);
        deleteControl->setDestructive(true);
        connect(deleteControl, &QAbstractButton::clicked, this, [this] { deleteAndClose(); });
        buttons->addWidget(deleteControl);
    }
    buttons->addWidget(previewControl);
    buttons->addStretch(1);
    buttons->addWidget(cancelControl);
    buttons->addWidget(saveControl);
    addRow(buttons);

    connect(previewControl, &QAbstractButton::clicked, this, [this] { saveAndPreview(); });
    connect(cancelControl, &QAbstractButton::clicked, this, [this] {
        if (const std::function<void()> closeSheet = this->close)
            closeSheet();
    });
    connect(saveControl, &QAbstractButton::clicked, this, [this] { saveAndClose(); });

    SheetKeys::bindCancel(this, cancelControl);
    SheetKeys::bindCommandReturn(this, saveControl);

    connect(writing, &WritingField::textChanged, this, [this] { refreshButtons(); });
    refreshButtons();
}

QWidget* ReminderEditorView::buildCard() {
    auto* card = new GlassCard(cardRadius, this);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(cardInset, cardInset, cardInset, cardInset);
    column->setSpacing(cardSpacing);

    modes = new SegmentedPicker(QStringLiteral("提醒方式"),
                                {QStringLiteral("每隔一会儿"), QStringLiteral("固定时间")}, card);
    modes->setCurrentIndex(initial.mode == ReminderMode::interval ? 0 : 1);
    connect(modes, &SegmentedPicker::currentIndexChanged, this, [this] { showMode(); });
    column->addWidget(modes);

    chips = new WeekdayChips(card);
    chips->setWeekdays(initial.weekdays);
    column->addWidget(chips);

    // Interval mode: the time window, then how often.
    intervalSection = new QWidget(card);
    auto* intervalColumn = new QVBoxLayout(intervalSection);
    intervalColumn->setContentsMargins(0, 0, 0, 0);
    intervalColumn->setSpacing(cardSpacing);

    auto* window = new QHBoxLayout;
    window->setSpacing(controlSpacing);
    auto* windowLabel = new FlightLabel(QStringLiteral("时段"), 13, FlightLabel::Tone::ink, card);
    windowLabel->setFixedWidth(windowLabelWidth);
    window->addWidget(windowLabel);
    startEdit = SheetControls::timePicker(QStringLiteral("开始"), card);
    startEdit->setTime(timeOfDay(initial.startMinute));
    window->addLayout(SheetControls::withStepper(startEdit, card));
    window->addWidget(new FlightLabel(QStringLiteral("至"), 13, FlightLabel::Tone::muted, card));
    endEdit = SheetControls::timePicker(QStringLiteral("结束"), card);
    endEdit->setTime(timeOfDay(initial.endMinute));
    window->addLayout(SheetControls::withStepper(endEdit, card));
    nextMidnight = new FlightLabel(QStringLiteral("（次日）"), 12, FlightLabel::Tone::muted, card);
    nextMidnight->setVisible(initial.endMinute >= 1440);
    window->addWidget(nextMidnight);
    window->addStretch(1);
    intervalColumn->addLayout(window);
    connect(startEdit, &QTimeEdit::timeChanged, this, [this] { startTouched = true; });
    connect(endEdit, &QTimeEdit::timeChanged, this, [this] {
        endTouched = true;
        nextMidnight->hide();
    });

    auto* every = new QHBoxLayout;
    every->setSpacing(controlSpacing);
    every->addWidget(new FlightLabel(QStringLiteral("每隔"), 13, FlightLabel::Tone::ink, card));
    intervalEdit = SheetControls::roundedField(QStringLiteral("分钟"), card);
    intervalEdit->setFixedWidth(intervalFieldWidth);
    intervalEdit->setText(intervalText(interval));
    every->addWidget(intervalEdit);
    stepper = new FlightStepper(card);
    stepper->setAccessibleName(QStringLiteral("提醒间隔"));
    stepper->setRange(intervalMinimum, intervalMaximum);
    stepper->setValue(interval);
    every->addWidget(stepper);
    every->addWidget(new FlightLabel(QStringLiteral("分钟"), 13, FlightLabel::Tone::muted, card));
    every->addStretch(1);
    intervalColumn->addLayout(every);
    connect(intervalEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Whatever whole number is typed counts, in or out of the stepper's range; other text
        // leaves the last number in place.
        bool ok = false;
        const qlonglong typed = QLocale(QLocale::Chinese, QLocale::China).toLongLong(text, &ok);
        if (ok) {
            interval = typed;
            stepper->setValue(typed);
        }
    });
    connect(intervalEdit, &QLineEdit::editingFinished, this,
            [this] { intervalEdit->setText(intervalText(interval)); });
    // The shared stepper moves by one; this one moves by five and stops at the range's ends.
    connect(stepper, &FlightStepper::stepped, this, [this](std::int64_t value) {
        const std::int64_t direction = value > interval ? 1 : -1;
        setInterval(std::clamp<std::int64_t>(interval + direction * intervalStep, intervalMinimum,
                                             intervalMaximum));
    });
    column->addWidget(intervalSection);

    // Fixed mode: the times as written, with a hint.
    fixedSection = new QWidget(card);
    auto* fixedColumn = new QVBoxLayout(fixedSection);
    fixedColumn->setContentsMargins(0, 0, 0, 0);
    fixedColumn->setSpacing(fixedSpacing);
    timesEdit = SheetControls::roundedField(QStringLiteral("例如 10:00, 15:00"), fixedSection);
    timesEdit->setText(initial.times);
    fixedColumn->addWidget(timesEdit);
    fixedColumn->addWidget(new FlightLabel(QStringLiteral("多个时间用逗号隔开，使用 24 小时制。"),
                                           11, FlightLabel::Tone::muted, fixedSection));
    column->addWidget(fixedSection);

    column->addWidget(new SheetControls::Divider(card));

    enabledToggle = new FlightSwitch(QStringLiteral("启用提醒"), card);
    enabledToggle->setChecked(initial.enabled);
    column->addWidget(enabledToggle, 0, Qt::AlignLeft);

    showMode();
    return card;
}

void ReminderEditorView::showMode() {
    // Hide before showing, so the card never asks for room for both sections at once.
    const bool intervalMode = modes->currentIndex() == 0;
    QWidget* shown = intervalMode ? intervalSection : fixedSection;
    QWidget* hidden = intervalMode ? fixedSection : intervalSection;
    hidden->hide();
    shown->show();
}

void ReminderEditorView::refreshButtons() {
    const bool hasTitle = !trimmedTitle(writing->text()).isEmpty();
    previewControl->setEnabled(hasTitle);
    saveControl->setEnabled(hasTitle);
}

void ReminderEditorView::setInterval(std::int64_t minutes) {
    interval = minutes;
    stepper->setValue(minutes);
    intervalEdit->setText(intervalText(minutes));
}

void ReminderEditorView::setValidation(std::optional<QString> message) {
    validation->setText(message.value_or(QString()));
    validation->setVisible(message.has_value());
}

std::optional<QString> ReminderEditorView::validationMessage() const {
    if (validation->isHidden())
        return std::nullopt;
    return validation->text();
}

ReminderDraft ReminderEditorView::draft() const {
    ReminderDraft draft;
    draft.title = writing->text();
    draft.mode = modes->currentIndex() == 0 ? ReminderMode::interval : ReminderMode::fixed;
    draft.weekdays = chips->weekdays();
    draft.times = timesEdit->text();
    draft.startMinute = startTouched ? minuteOfDay(startEdit->time()) : initial.startMinute;
    draft.endMinute = endTouched ? minuteOfDay(endEdit->time()) : initial.endMinute;
    draft.interval = interval;
    draft.enabled = enabledToggle->isChecked();
    return draft;
}

std::optional<QUuid> ReminderEditorView::save() {
    setValidation(std::nullopt);
    const ReminderDraft current = draft();
    const std::optional<ReminderRule> rule = current.rule();
    if (!rule) {
        setValidation(fixedTimesMessage);
        return std::nullopt;
    }
    const std::optional<QUuid> id =
        store.saveReminder(itemId, current.title, *rule, current.enabled);
    if (id) {
        if (const std::function<void(QUuid)> report = saved)
            report(*id);
    }
    return id;
}

void ReminderEditorView::saveAndClose() {
    const std::function<void()> closeSheet = close;
    if (save() && closeSheet)
        closeSheet();
}

void ReminderEditorView::saveAndPreview() {
    // Closing may destroy this view: keep what is needed after it.
    const std::function<void()> closeSheet = close;
    const std::function<void(QUuid)> fly = preview;
    const std::optional<QUuid> id = save();
    if (!id)
        return;
    if (closeSheet)
        closeSheet();
    if (fly)
        fly(*id);
}

void ReminderEditorView::deleteAndClose() {
    if (!itemId)
        return;
    const std::function<void()> closeSheet = close;
    store.deleteItem(*itemId);
    if (!store.errorMessage() && closeSheet)
        closeSheet();
}
