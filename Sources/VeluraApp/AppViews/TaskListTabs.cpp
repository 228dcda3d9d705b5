/*
 * Draws the bar of tabs on a glass card and tracks which one is selected. A click passes its index
 * to setSelection, which marks that tab and unmarks the others, and then selectionChanged is
 * emitted. Calling setSelection from code changes the marks without emitting, so a caller can set
 * the tab without setting off its own handler. The counts are supplied from outside through
 * setCount.
 */
#include "AppViews/TaskListTabs.h"

#include "AppViews/AccessibleValue.h"
#include "AppViews/TaskListRows.h"
#include "GlassTheme/FlightFont.h"
#include "GlassTheme/FlightPalette.h"
#include "GlassTheme/FocusRing.h"
#include "GlassTheme/SchemeNotifier.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr qreal barRadius = 15;
constexpr int barPadding = 4;
constexpr int tabSpacing = 5;
constexpr int labelSpacing = 5;
constexpr int verticalPadding = 10;
constexpr qreal tabRadius = 11;
constexpr double countOpacity = 0.7;

QFont titleFont() {
    return FlightFont::font(12, QFont::DemiBold);
}

QFont countFont() {
    return FlightFont::font(10, QFont::DemiBold);
}

} // namespace

TaskListTab::TaskListTab(const QString& title, QWidget* parent)
    : QAbstractButton(parent) {
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    AccessibleValue::set(this, QString());
    connect(&SchemeNotifier::instance(), &SchemeNotifier::changed, this,
            qOverload<>(&QWidget::update));
}

void TaskListTab::setCount(int count) {
    if (count == m_count)
        return;
    m_count = count;
    update();
}

QString TaskListTab::countText() const {
    return QString::number(m_count);
}

void TaskListTab::setSelected(bool selected) {
    m_selected = selected;
    // The selection is otherwise visible only as colour, so assistive tools get it as a value.
    AccessibleValue::set(this, selected ? QStringLiteral("已选择") : QString());
    update();
}

QSize TaskListTab::sizeHint() const {
    const QFontMetrics title(titleFont());
    const QFontMetrics count(countFont());
    // The 16 is spare width around the labels: a title 24 wide and a count 6 wide give 24 + 5 + 6
    // + 16 = 51.
    return QSize(title.horizontalAdvance(text()) + labelSpacing +
                     count.horizontalAdvance(countText()) + 16,
                 title.height() + 2 * verticalPadding);
}

void TaskListTab::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The selected fill takes precedence, so pointing at or pressing the selected tab adds no
    // shade.
    if (m_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(FlightPalette::accent());
        painter.drawRoundedRect(QRectF(rect()), tabRadius, tabRadius);
    } else if (isDown() || underMouse()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(FlightPalette::withOpacity(FlightPalette::ink(), 0.05));
        painter.drawRoundedRect(QRectF(rect()), tabRadius, tabRadius);
    }
    if (FocusRing::isShown(this)) {
        FocusRing::paint(painter, QRectF(rect()).adjusted(1, 1, -1, -1), tabRadius);
    }
    const QColor color = m_selected ? QColor(Qt::white) : FlightPalette::ink();
    const QFontMetrics title(titleFont());
    const QFontMetrics count(countFont());
    const int titleWidth = title.horizontalAdvance(text());
    const int total = titleWidth + labelSpacing + count.horizontalAdvance(countText());
    // Title and count are centred as one group. In a tab 100 wide, labels of 24 and 6 make 35 with
    // the gap, so the title starts at 32.5 and the count at 61.5.
    const qreal x = (width() - total) / 2.0;
    // Centres the title's ascent and descent. With height 34, ascent 11 and descent 3 the baseline
    // is 21, so the text spans 10 to 24. The smaller count shares this baseline.
    const qreal baseline = (height() + title.ascent() - title.descent()) / 2.0;
    painter.setPen(color);
    painter.setFont(titleFont());
    painter.drawText(QPointF(x, baseline), text());
    // Set after the title is drawn, so that only the count is faded.
    painter.setOpacity(countOpacity);
    painter.setFont(countFont());
    painter.drawText(QPointF(x + titleWidth + labelSpacing, baseline), countText());
}

TaskListTabs::TaskListTabs(QWidget* parent)
    : GlassCard(barRadius, parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(barPadding, barPadding, barPadding, barPadding);
    row->setSpacing(tabSpacing);
    for (int index = 0; index < TaskListRows::tabCount; ++index) {
        auto* tab = new TaskListTab(TaskListRows::tabTitle(index), this);
        connect(tab, &QAbstractButton::clicked, this, [this, index] {
            // The selection is updated before the signal, so receivers already find the new state.
            // Clicking the selected tab emits again.
            setSelection(index);
            Q_EMIT selectionChanged(index);
        });
        // Equal stretch shares the spare width evenly among the tabs.
        row->addWidget(tab, 1);
        m_tabs.append(tab);
    }
    // Must follow the loop, because setSelection ignores an index that has no tab yet.
    setSelection(0);
}

void TaskListTabs::setSelection(int index) {
    if (index < 0 || index >= m_tabs.size())
        return;
    m_selection = index;
    // Every tab is set, not just the new one, so exactly one stays selected.
    for (int each = 0; each < m_tabs.size(); ++each)
        m_tabs[each]->setSelected(each == index);
}

void TaskListTabs::setCount(int index, int count) {
    // If no tab comes back for the index, the count is dropped.
    if (TaskListTab* chosen = tab(index))
        chosen->setCount(count);
}
