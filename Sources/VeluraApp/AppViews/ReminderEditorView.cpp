/*
 * Shows a reminder as editable controls and writes it back through the store. The stored item
 * becomes an initial draft that fills the controls; on save, draft() gathers the controls again,
 * the draft builds a rule, and the store accepts or refuses it. Both save buttons share that one
 * path and differ only in what they signal afterwards. The interval number and the two "touched"
 * flags live in members, because the widgets alone cannot hold each stored value exactly.
 */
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
#include <QPointer>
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
    // The remainder of a negative number is negative in C++, so a day is added and the remainder
    // taken again: -30 becomes 1410 and shows 23:30, while 1440 becomes 0 and shows 00:00.
    const int wrapped = static_cast<int>(((minute % 1440) + 1440) % 1440);
    return QTime(wrapped / 60, wrapped % 60);
}

// Undoes timeOfDay only for 0 to 1439. A stored 1440 would come back as 0, which is why draft()
// does not call this for an untouched picker.
std::int64_t minuteOfDay(const QTime& time) {
    return time.hour() * 60 + time.minute();
}

QString intervalText(std::int64_t minutes) {
    return QString::number(minutes);
}

} // namespace

// Members initialise in the order of their declaration, so m_initial must stay declared before
// m_interval, which copies from it. Without an id the draft starts from the default rule.
ReminderEditorView::ReminderEditorView(AppStore& store, std::optional<QUuid> itemId,
                                       const Clock& clock, QWidget* parent)
    : FlightSheet(QStringLiteral("飞行提醒"), QStringLiteral("让一句话按时飞过"),
                  QStringLiteral("airplane"), parent)
    , m_store(store)
    , m_itemId(itemId)
    , m_clock(clock)
    , m_initial(ReminderDraft::from(itemId ? store.item(*itemId) : std::nullopt))
    , m_interval(m_initial.interval)
    , m_titleField(new WritingField(QStringLiteral("喝口水，或者给自己加个油"), this))
    , m_validation(new FlightLabel(QString(), 12, FlightLabel::Tone::red, this))
    , m_storeError(new StoreError(store, this))
    , m_previewButton(new FlightButton(QStringLiteral("试飞一次"), FlightButton::Look::plain, this))
    , m_cancelButton(new FlightButton(QStringLiteral("取消"), FlightButton::Look::plain, this))
    , m_saveButton(new FlightButton(QStringLiteral("保存"), FlightButton::Look::prominent, this)) {
    m_titleField->setText(m_initial.title);
    addRow(m_titleField);
    addRow(buildCard());
    addStretch();

    m_validation->setWordWrap(true);
    m_validation->hide();
    addRow(m_validation);
    addRow(m_storeError);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    // Only a stored reminder can be deleted; for a new one m_deleteButton stays null.
    if (itemId) {
        m_deleteButton =
            new FlightButton(QStringLiteral("删除"), FlightButton::Look::borderless, this);
        m_deleteButton->setDestructive(true);
        connect(m_deleteButton, &QAbstractButton::clicked, this, [this] { deleteAndClose(); });
        buttons->addWidget(m_deleteButton);
    }
    buttons->addWidget(m_previewButton);
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_saveButton);
    addRow(buttons);

    connect(m_previewButton, &QAbstractButton::clicked, this, [this] { saveAndPreview(); });
    connect(m_cancelButton, &QAbstractButton::clicked, this, &FlightSheet::closeRequested);
    connect(m_saveButton, &QAbstractButton::clicked, this, [this] { saveAndClose(); });

    SheetKeys::bindCancel(this, m_cancelButton);
    SheetKeys::bindCommandReturn(this, m_saveButton);

    connect(m_titleField, &WritingField::textChanged, this, [this] { refreshButtons(); });
    // The title was filled in before its signal was connected, so the buttons need one evaluation
    // here. A new reminder starts with an empty title and thus with preview and save disabled.
    refreshButtons();
}

// Fills each control from m_initial before connecting its change signal. Connecting first would
// let the initial values count as user edits and set the touched flags. Both mode sections are
// built whatever the mode, so draft() can read all the controls.
QWidget* ReminderEditorView::buildCard() {
    auto* card = new GlassCard(cardRadius, this);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(cardInset, cardInset, cardInset, cardInset);
    column->setSpacing(cardSpacing);

    m_modePicker =
        new SegmentedPicker(QStringLiteral("提醒方式"),
                            {QStringLiteral("每隔一会儿"), QStringLiteral("固定时间")}, card);
    // Index 0 means interval and 1 means fixed. showMode() and draft() rely on the same order, so
    // reordering the segments means changing all three places.
    m_modePicker->setCurrentIndex(m_initial.mode == ReminderMode::interval ? 0 : 1);
    connect(m_modePicker, &SegmentedPicker::currentIndexChanged, this, [this] { showMode(); });
    column->addWidget(m_modePicker);

    m_weekdayChips = new WeekdayChips(card);
    m_weekdayChips->setWeekdays(m_initial.weekdays);
    column->addWidget(m_weekdayChips);

    // Interval mode: the time window, then how often.
    m_intervalSection = new QWidget(card);
    auto* intervalColumn = new QVBoxLayout(m_intervalSection);
    intervalColumn->setContentsMargins(0, 0, 0, 0);
    intervalColumn->setSpacing(cardSpacing);

    auto* window = new QHBoxLayout;
    window->setSpacing(controlSpacing);
    auto* windowLabel = new FlightLabel(QStringLiteral("时段"), 13, FlightLabel::Tone::ink, card);
    windowLabel->setFixedWidth(windowLabelWidth);
    window->addWidget(windowLabel);
    m_startPicker = SheetControls::timePicker(QStringLiteral("开始"), card);
    m_startPicker->setTime(timeOfDay(m_initial.startMinute));
    window->addLayout(SheetControls::withStepper(m_startPicker, card));
    window->addWidget(new FlightLabel(QStringLiteral("至"), 13, FlightLabel::Tone::muted, card));
    m_endPicker = SheetControls::timePicker(QStringLiteral("结束"), card);
    m_endPicker->setTime(timeOfDay(m_initial.endMinute));
    window->addLayout(SheetControls::withStepper(m_endPicker, card));
    m_nextMidnightLabel =
        new FlightLabel(QStringLiteral("（次日）"), 12, FlightLabel::Tone::muted, card);
    // Marks an end the picker cannot tell from the start of the same day: 1440 shows as 00:00 with
    // this label beside it.
    m_nextMidnightLabel->setVisible(m_initial.endMinute >= 1440);
    window->addWidget(m_nextMidnightLabel);
    window->addStretch(1);
    intervalColumn->addLayout(window);
    connect(m_startPicker, &QTimeEdit::timeChanged, this, [this] { m_startTouched = true; });
    // Once the user moves the end, it is a time within the day, so the next-day label no longer
    // applies.
    connect(m_endPicker, &QTimeEdit::timeChanged, this, [this] {
        m_endTouched = true;
        m_nextMidnightLabel->hide();
    });

    auto* every = new QHBoxLayout;
    every->setSpacing(controlSpacing);
    every->addWidget(new FlightLabel(QStringLiteral("每隔"), 13, FlightLabel::Tone::ink, card));
    m_intervalField = SheetControls::roundedField(QStringLiteral("分钟"), card);
    m_intervalField->setFixedWidth(intervalFieldWidth);
    m_intervalField->setText(intervalText(m_interval));
    every->addWidget(m_intervalField);
    m_intervalStepper = new FlightStepper(card);
    m_intervalStepper->setAccessibleName(QStringLiteral("提醒间隔"));
    m_intervalStepper->setRange(intervalMinimum, intervalMaximum);
    m_intervalStepper->setValue(m_interval);
    every->addWidget(m_intervalStepper);
    every->addWidget(new FlightLabel(QStringLiteral("分钟"), 13, FlightLabel::Tone::muted, card));
    every->addStretch(1);
    intervalColumn->addLayout(every);
    // textEdited fires for typing but not for setText, so the rewrites of this field below and in
    // setInterval() do not come back through here.
    connect(m_intervalField, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Whatever whole number is typed counts, in or out of the stepper's range; other text
        // leaves the last number in place.
        bool ok = false;
        const qlonglong typed = QLocale(QLocale::Chinese, QLocale::China).toLongLong(text, &ok);
        if (ok) {
            m_interval = typed;
            m_intervalStepper->setValue(typed);
        }
    });
    // Brings the field back in line with m_interval when editing ends. Selecting "60" and deleting
    // it restores 60, but backspacing passes through "6", which counts, so 6 comes back.
    connect(m_intervalField, &QLineEdit::editingFinished, this,
            [this] { m_intervalField->setText(intervalText(m_interval)); });
    // The shared stepper moves by one; this one moves by five and stops at the range's ends.
    connect(m_intervalStepper, &FlightStepper::stepped, this, [this](std::int64_t value) {
        // Only the direction is taken from the reported value. From 60, a report of 61 leads to
        // 65; from 3, a step down gives -2, which is clamped to 1; from 1438, a step up gives
        // 1443, clamped to 1440.
        const std::int64_t direction = value > m_interval ? 1 : -1;
        setInterval(std::clamp<std::int64_t>(m_interval + direction * intervalStep, intervalMinimum,
                                             intervalMaximum));
    });
    column->addWidget(m_intervalSection);

    // Fixed mode: the times as written, with a hint.
    m_fixedSection = new QWidget(card);
    auto* fixedColumn = new QVBoxLayout(m_fixedSection);
    fixedColumn->setContentsMargins(0, 0, 0, 0);
    fixedColumn->setSpacing(fixedSpacing);
    m_timesField = SheetControls::roundedField(QStringLiteral("例如 10:00, 15:00"), m_fixedSection);
    m_timesField->setText(m_initial.times);
    fixedColumn->addWidget(m_timesField);
    fixedColumn->addWidget(new FlightLabel(QStringLiteral("多个时间用逗号隔开，使用 24 小时制。"),
                                           11, FlightLabel::Tone::muted, m_fixedSection));
    column->addWidget(m_fixedSection);

    column->addWidget(new SheetControls::Divider(card));

    m_enabledSwitch = new FlightSwitch(QStringLiteral("启用提醒"), card);
    m_enabledSwitch->setChecked(m_initial.enabled);
    column->addWidget(m_enabledSwitch, 0, Qt::AlignLeft);

    // Both sections exist by now, and this first call hides the one that is not in use. The
    // picker's signal does not do it, as its index was set before the connection.
    showMode();
    return card;
}

// Switching only changes visibility. The hidden section keeps its values, so going back to the
// other mode brings them up again.
void ReminderEditorView::showMode() {
    // Hide before showing, so the card never asks for room for both sections at once.
    const bool intervalMode = m_modePicker->currentIndex() == 0;
    QWidget* shown = intervalMode ? m_intervalSection : m_fixedSection;
    QWidget* hidden = intervalMode ? m_fixedSection : m_intervalSection;
    hidden->hide();
    shown->show();
}

// Preview saves first, so it needs a title just as save does. A title that is empty after trimming
// disables both.
void ReminderEditorView::refreshButtons() {
    const bool hasTitle = !trimmedTitle(m_titleField->text()).isEmpty();
    m_previewButton->setEnabled(hasTitle);
    m_saveButton->setEnabled(hasTitle);
}

// m_interval is the value that gets saved; the stepper and the field only mirror it. Setting all
// three together keeps the next step and the shown text in line with it.
void ReminderEditorView::setInterval(std::int64_t minutes) {
    m_interval = minutes;
    m_intervalStepper->setValue(minutes);
    m_intervalField->setText(intervalText(minutes));
}

// The label's visibility also records whether there is a message, and validationMessage() reads it
// back that way. Passing none clears the text and hides the label.
void ReminderEditorView::setValidation(std::optional<QString> message) {
    m_validation->setText(message.value_or(QString()));
    m_validation->setVisible(message.has_value());
}

// isHidden() reports an explicit hide of the label itself. isVisible() would also be false while
// the sheet is not on screen, and a message that is set would then be missed.
std::optional<QString> ReminderEditorView::validationMessage() const {
    if (m_validation->isHidden())
        return std::nullopt;
    return m_validation->text();
}

ReminderDraft ReminderEditorView::draft() const {
    ReminderDraft draft;
    draft.title = m_titleField->text();
    draft.mode = m_modePicker->currentIndex() == 0 ? ReminderMode::interval : ReminderMode::fixed;
    draft.weekdays = m_weekdayChips->weekdays();
    draft.times = m_timesField->text();
    // An untouched picker hands back the stored minute. With a stored end of 1440, leaving the
    // picker alone saves 1440, moving it to 23:30 saves 1410, and moving it on to 00:00 saves 0.
    draft.startMinute = m_startTouched ? minuteOfDay(m_startPicker->time()) : m_initial.startMinute;
    draft.endMinute = m_endTouched ? minuteOfDay(m_endPicker->time()) : m_initial.endMinute;
    draft.interval = m_interval;
    draft.enabled = m_enabledSwitch->isChecked();
    return draft;
}

// Returns the saved id, or none if either the times text or the store refuses. The old message is
// cleared first, so a corrected text does not leave it standing. Unreadable times stop here,
// before the store is asked.
std::optional<QUuid> ReminderEditorView::save() {
    setValidation(std::nullopt);
    const ReminderDraft current = draft();
    const std::optional<ReminderRule> rule = current.rule();
    if (!rule) {
        setValidation(fixedTimesMessage);
        return std::nullopt;
    }
    // A new reminder has no id of its own yet, so the returned one is what saved() and the preview
    // have to use.
    const std::optional<QUuid> id =
        m_store.saveReminder(m_itemId, current.title, *rule, current.enabled);
    if (id)
        Q_EMIT saved(*id);
    return id;
}

// A refused save leaves the sheet open, with the controls as the user left them.
void ReminderEditorView::saveAndClose() {
    if (save())
        Q_EMIT closeRequested();
}

void ReminderEditorView::saveAndPreview() {
    // The id is kept in a local, since m_itemId is empty for a new reminder. After the close
    // signal no member may be touched until alive has been checked.
    const std::optional<QUuid> id = save();
    if (!id)
        return;
    // A receiver of the close may delete this sheet at once: then nobody is left to ask.
    const QPointer<ReminderEditorView> alive(this);
    Q_EMIT closeRequested();
    if (alive)
        Q_EMIT previewRequested(*id);
}

void ReminderEditorView::deleteAndClose() {
    if (!m_itemId)
        return;
    // The outcome is read from the store's error message: the sheet asks to close only when there
    // is none.
    m_store.deleteItem(*m_itemId);
    if (!m_store.errorMessage())
        Q_EMIT closeRequested();
}
