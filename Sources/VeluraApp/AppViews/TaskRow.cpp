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
constexpr int markWidth = 28;
constexpr int markSymbolSize = 18;
constexpr QSize completeFrame(28, 36);
constexpr int completeSymbolSize = 21;
constexpr double strikeOpacity = 0.4;

} // namespace

TaskRow::TaskRow(Actions rowActions, QWidget* parent)
    : GlassCard(rowRadius, parent)
    , actions(std::move(rowActions))
    , markView(new QLabel(this))
    , completeControl(
          new SymbolButton(QStringLiteral("circle"), QString(), SymbolButton::Look::bare, this))
    , titleView(new ClampedText(titleLines, this))
    , detailView(new FlightLabel(QString(), 11, FlightLabel::Tone::muted, this))
    , toggleControl(
          new SymbolButton(QStringLiteral("pause"), QString(), SymbolButton::Look::plain, this))
    , editControl(new FlightButton(QStringLiteral("编辑"), FlightButton::Look::plain, this))
    , recallControl(new FlightButton(QStringLiteral("召回"), FlightButton::Look::plain, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(rowPadding, rowPadding, rowPadding, rowPadding);
    row->setSpacing(rowSpacing);

    markView->setFixedWidth(markWidth);
    markView->setAlignment(Qt::AlignCenter);
    row->addWidget(markView, 0, Qt::AlignVCenter);

    completeControl->setFixedContentSize(completeFrame);
    completeControl->setSymbolSize(completeSymbolSize);
    completeControl->setSymbolTint(&FlightPalette::accent);
    row->addWidget(completeControl, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(columnSpacing);
    column->setContentsMargins(0, 0, 0, 0);
    titleView->setFont(FlightFont::font(14, QFont::Medium));
    column->addWidget(titleView);
    detailView->setTextInteractionFlags(Qt::NoTextInteraction);
    column->addWidget(detailView);
    row->addLayout(column, 1);

    toggleControl->setPadding(11, 9);
    row->addWidget(toggleControl, 0, Qt::AlignVCenter);
    row->addWidget(editControl, 0, Qt::AlignVCenter);
    row->addWidget(recallControl, 0, Qt::AlignVCenter);

    // The row may be refilled by the store change its own button causes, so each handler works
    // on a copy of the item it was showing.
    connect(completeControl, &QAbstractButton::clicked, this, [this] {
        if (const auto run = actions.complete)
            run(TaskItem(shown));
    });
    connect(toggleControl, &QAbstractButton::clicked, this, [this] {
        if (const auto run = actions.toggleReminder)
            run(TaskItem(shown));
    });
    connect(editControl, &QAbstractButton::clicked, this, [this] {
        if (const auto run = actions.edit)
            run(TaskItem(shown));
    });
    connect(recallControl, &QAbstractButton::clicked, this, [this] {
        if (const auto run = actions.recall)
            run(TaskItem(shown));
    });
    // Rows sit in a scroll area, where a light/dark switch does not always arrive as an event.
    connect(&SchemeNotifier::instance(), &SchemeNotifier::changed, this, [this] {
        markDrawn.clear();
        applyColors();
        update();
    });
    applyColors();
}

void TaskRow::fill(const TaskItem& item, bool completedTab, const QString& detail) {
    shown = item;
    completed = completedTab;
    const bool reminder = item.kind == ItemKind::reminder;
    const bool marked = completedTab || reminder;
    mark = !marked        ? QString()
           : completedTab ? QStringLiteral("checkmark.circle.fill")
                          : QStringLiteral("airplane");
    markView->setVisible(marked);
    completeControl->setVisible(!marked);
    completeControl->setAccessibleName(QStringLiteral("完成：") + item.title);

    titleView->setText(item.title);
    detailView->setText(detail);

    toggleControl->setVisible(!completedTab && reminder);
    editControl->setVisible(!completedTab && reminder);
    recallControl->setVisible(!completedTab && !reminder);
    const QString toggleText =
        item.isEnabled ? QStringLiteral("暂停提醒") : QStringLiteral("启用提醒");
    toggleControl->setSymbol(item.isEnabled ? QStringLiteral("pause") : QStringLiteral("play"));
    toggleControl->setToolTip(toggleText);
    toggleControl->setAccessibleName(toggleText);
    applyColors();
}

QString TaskRow::title() const {
    return titleView->text();
}

QString TaskRow::detail() const {
    return detailView->text();
}

bool TaskRow::isStruckThrough() const {
    return titleView->isStruckThrough();
}

QString TaskRow::markSymbol() const {
    return mark;
}

void TaskRow::applyColors() {
    // Rendering a symbol is the dearest part of refilling a row: only redo it when it changes.
    const qreal ratio = devicePixelRatioF();
    if (!mark.isEmpty() && (mark != markDrawn || ratio != markRatio)) {
        markView->setPixmap(Symbols::pixmap(mark, FlightPalette::accent(), markSymbolSize, ratio));
        markDrawn = mark;
        markRatio = ratio;
    }
    titleView->setColor(FlightPalette::ink());
    titleView->setStrikeColor(
        completed ? FlightPalette::withOpacity(FlightPalette::muted(), strikeOpacity) : QColor());
}

void TaskRow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyColors();
    GlassCard::changeEvent(event);
}
