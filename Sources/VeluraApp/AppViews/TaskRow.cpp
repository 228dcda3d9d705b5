/*
 * Shows one item as a row and passes clicks on to the callbacks given at construction. The buttons
 * for all kinds of item are created once; fill then stores a copy of the item and shows only the
 * parts that suit it. A click hands over that stored item, so the row needs no knowledge of the
 * store. Colours go through applyColors, which also renders the leading mark but reuses the pixmap
 * while symbol and pixel ratio stay the same.
 */
#include "AppViews/TaskRow.h"

#include "AppViews/ClampedText.h"
#include "AppViews/SymbolButton.h"
#include "GlassTheme/FlightButton.h"
#include "GlassTheme/FlightFont.h"
#include "GlassTheme/FlightLabel.h"
#include "GlassTheme/FlightPalette.h"
#include "GlassTheme/SchemeNotifier.h"
#include "GlassTheme/Symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr qreal rowRadius = 16;
constexpr int rowPadding = 15;
constexpr int rowSpacing = 13;
constexpr int columnSpacing = 6;
// Equal to the width of completeFrame, since either the mark or the complete button stands before
// the title.
constexpr int markWidth = 28;
constexpr int markSymbolSize = 18;
constexpr QSize completeFrame(28, 36);
constexpr int completeSymbolSize = 21;
constexpr double strikeOpacity = 0.4;

} // namespace

TaskRow::TaskRow(Actions rowActions, QWidget* parent)
    : GlassCard(rowRadius, parent)
    , m_actions(std::move(rowActions))
    , m_markView(new QLabel(this))
    , m_completeButton(
          new SymbolButton(QStringLiteral("circle"), QString(), SymbolButton::Look::bare, this))
    , m_titleText(new ClampedText(titleLines, this))
    , m_detailView(new FlightLabel(QString(), 11, FlightLabel::Tone::muted, this))
    , m_reminderToggle(
          new SymbolButton(QStringLiteral("pause"), QString(), SymbolButton::Look::plain, this))
    , m_editButton(new FlightButton(QStringLiteral("编辑"), FlightButton::Look::plain, this))
    , m_recallButton(new FlightButton(QStringLiteral("召回"), FlightButton::Look::plain, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(rowPadding, rowPadding, rowPadding, rowPadding);
    row->setSpacing(rowSpacing);

    m_markView->setFixedWidth(markWidth);
    m_markView->setAlignment(Qt::AlignCenter);
    row->addWidget(m_markView, 0, Qt::AlignVCenter);

    m_completeButton->setFixedContentSize(completeFrame);
    m_completeButton->setSymbolSize(completeSymbolSize);
    m_completeButton->setSymbolTint(&FlightPalette::accent);
    row->addWidget(m_completeButton, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(columnSpacing);
    column->setContentsMargins(0, 0, 0, 0);
    m_titleText->setFont(FlightFont::font(14, QFont::Medium));
    column->addWidget(m_titleText);
    m_detailView->setTextInteractionFlags(Qt::NoTextInteraction);
    column->addWidget(m_detailView);
    // The text column takes the spare width, which keeps the trailing buttons at the right edge.
    row->addLayout(column, 1);

    m_reminderToggle->setPadding(11, 9);
    row->addWidget(m_reminderToggle, 0, Qt::AlignVCenter);
    row->addWidget(m_editButton, 0, Qt::AlignVCenter);
    row->addWidget(m_recallButton, 0, Qt::AlignVCenter);

    // The row may be refilled by the store change its own button causes, so each handler works
    // on a copy of the item it was showing.
    connect(m_completeButton, &QAbstractButton::clicked, this, [this] {
        // The callback is copied as well, so it stays alive until the call returns. An empty one
        // is skipped, and the click does nothing.
        if (const auto run = m_actions.complete)
            run(TaskItem(m_shown));
    });
    connect(m_reminderToggle, &QAbstractButton::clicked, this, [this] {
        if (const auto run = m_actions.toggleReminder)
            run(TaskItem(m_shown));
    });
    connect(m_editButton, &QAbstractButton::clicked, this, [this] {
        if (const auto run = m_actions.edit)
            run(TaskItem(m_shown));
    });
    connect(m_recallButton, &QAbstractButton::clicked, this, [this] {
        if (const auto run = m_actions.recall)
            run(TaskItem(m_shown));
    });
    // Rows sit in a scroll area, where a light/dark switch does not always arrive as an event.
    connect(&SchemeNotifier::instance(), &SchemeNotifier::changed, this, [this] {
        // The mark's colour is part of its pixmap. Forgetting what was drawn makes applyColors
        // render it again although the symbol is the same.
        m_markDrawn.clear();
        applyColors();
        update();
    });
    applyColors();
}

// Sets every part that depends on the item, because the row may have shown another kind before. In
// the completed tab there is a check mark and no trailing button. Elsewhere a reminder gets the
// airplane, toggle and edit button, and any other kind gets the complete and recall buttons.
void TaskRow::fill(const TaskItem& item, bool completedTab, const QString& detail) {
    m_shown = item;
    m_completed = completedTab;
    const bool reminder = item.kind == ItemKind::reminder;
    const bool marked = completedTab || reminder;
    m_mark = !marked        ? QString()
             : completedTab ? QStringLiteral("checkmark.circle.fill")
                            : QStringLiteral("airplane");
    m_markView->setVisible(marked);
    m_completeButton->setVisible(!marked);
    m_completeButton->setAccessibleName(QStringLiteral("完成：") + item.title);

    m_titleText->setText(item.title);
    m_detailView->setText(detail);

    m_reminderToggle->setVisible(!completedTab && reminder);
    m_editButton->setVisible(!completedTab && reminder);
    m_recallButton->setVisible(!completedTab && !reminder);
    const QString toggleText =
        item.isEnabled ? QStringLiteral("暂停提醒") : QStringLiteral("启用提醒");
    // Symbol and text name what a click will do, not the present state: an enabled reminder shows
    // pause.
    m_reminderToggle->setSymbol(item.isEnabled ? QStringLiteral("pause") : QStringLiteral("play"));
    m_reminderToggle->setToolTip(toggleText);
    m_reminderToggle->setAccessibleName(toggleText);
    // Comes last because applyColors reads the m_mark and m_completed set above.
    applyColors();
}

QString TaskRow::title() const {
    return m_titleText->text();
}

QString TaskRow::detail() const {
    return m_detailView->text();
}

bool TaskRow::isStruckThrough() const {
    return m_titleText->isStruckThrough();
}

QString TaskRow::markSymbol() const {
    return m_mark;
}

void TaskRow::applyColors() {
    // Rendering a symbol is the dearest part of refilling a row: only redo it when it changes.
    const qreal ratio = devicePixelRatioF();
    // An empty mark is skipped, but the last pixmap and its name are kept. A row going from
    // reminder to to-do and back to reminder therefore finds "airplane" already drawn. A move from
    // a screen with ratio 1 to one with ratio 2 does render again at the next call.
    if (!m_mark.isEmpty() && (m_mark != m_markDrawn || ratio != m_markRatio)) {
        m_markView->setPixmap(
            Symbols::pixmap(m_mark, FlightPalette::accent(), markSymbolSize, ratio));
        m_markDrawn = m_mark;
        m_markRatio = ratio;
    }
    m_titleText->setColor(FlightPalette::ink());
    // An unfinished item passes an invalid colour, replacing the one a completed item may have
    // left in this reused row.
    m_titleText->setStrikeColor(
        m_completed ? FlightPalette::withOpacity(FlightPalette::muted(), strikeOpacity) : QColor());
}

void TaskRow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyColors();
    // The base class gets the event in every case, since the card may have its own work to do on
    // it.
    GlassCard::changeEvent(event);
}
