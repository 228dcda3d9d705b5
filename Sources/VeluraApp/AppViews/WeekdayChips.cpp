/*
 * Offers the days of a week as a row of chips and keeps the chosen days as a set of numbers. The
 * set in the row is the one source of truth: a click changes the set, refresh() copies it onto the
 * chips, and the signal then hands it out. A chip does not select itself when pressed; it paints
 * the state it was last given.
 */
#include "AppViews/WeekdayChips.h"

#include "AppViews/AccessibleValue.h"
#include "GlassTheme/FlightFont.h"
#include "GlassTheme/FlightPalette.h"
#include "GlassTheme/FocusRing.h"
#include "GlassTheme/SchemeNotifier.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

#include <array>

namespace {

constexpr std::array<int, 7> displayOrder = {2, 3, 4, 5, 6, 7, 1};
constexpr double unselectedFillOpacity = 0.24;

} // namespace

WeekdayChip::WeekdayChip(int weekday, QWidget* parent)
    : QAbstractButton(parent)
    , m_weekday(weekday) {
    setText(character(weekday));
    setFont(FlightFont::font(13, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("星期") + character(weekday));
    // Written here because setSelected(false) on a new chip returns early and would leave the
    // value unset.
    AccessibleValue::set(this, QStringLiteral("未选"));
    connect(&SchemeNotifier::instance(), &SchemeNotifier::changed, this,
            qOverload<>(&QWidget::update));
}

QString WeekdayChip::character(int weekday) {
    static const std::array<QString, 7> characters = {
        QStringLiteral("日"), QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
        QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六")};
    // Weekday 1 maps to index 0 and 7 to index 6; a number outside that range gives an empty
    // string instead of reading past the array.
    return weekday >= 1 && weekday <= 7 ? characters[weekday - 1] : QString();
}

void WeekdayChip::setSelected(bool selected) {
    // refresh() calls this on the whole row after each change, so unchanged chips skip the repaint
    // and the accessibility update.
    if (selected == m_selected)
        return;
    m_selected = selected;
    AccessibleValue::set(this, selected ? QStringLiteral("已选") : QStringLiteral("未选"));
    update();
}

QSize WeekdayChip::sizeHint() const {
    return QSize(fontMetrics().horizontalAdvance(text()) + 20, chipHeight);
}

QSize WeekdayChip::minimumSizeHint() const {
    return QSize(fontMetrics().horizontalAdvance(text()) + 8, chipHeight);
}

void WeekdayChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_selected ? FlightPalette::accent()
                                : FlightPalette::white(unselectedFillOpacity));
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    if (FocusRing::isShown(this)) {
        FocusRing::paint(painter, QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), cornerRadius);
    }
    painter.setFont(font());
    painter.setPen(m_selected ? QColor(Qt::white) : FlightPalette::muted());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void WeekdayChip::changeEvent(QEvent* event) {
    if (FlightPalette::isSchemeEvent(event))
        update();
    QAbstractButton::changeEvent(event);
}

WeekdayChips::WeekdayChips(QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    for (const int weekday : displayOrder) {
        auto* chip = new WeekdayChip(weekday, this);
        connect(chip, &QAbstractButton::clicked, this, [this, weekday] { toggle(weekday); });
        // Equal stretch, together with the chips' expanding width policy, shares the row evenly.
        row->addWidget(chip, 1);
        m_chips.append(chip);
    }
}

WeekdayChip* WeekdayChips::chip(int weekday) const {
    for (WeekdayChip* each : m_chips) {
        if (each->weekday() == weekday)
            return each;
    }
    return nullptr;
}

void WeekdayChips::setWeekdays(const std::set<std::int64_t>& weekdays) {
    // No signal is sent from here, so an owner can load a set without hearing its own change back.
    // A number outside 1 to 7 stays in the set although no chip shows it.
    m_weekdays = weekdays;
    refresh();
}

void WeekdayChips::toggle(int weekday) {
    // erase() returns how many entries it removed, so one lookup decides the case: with {2, 4},
    // toggling 4 leaves {2}, while toggling 5 gives {2, 4, 5}.
    if (!m_weekdays.erase(weekday))
        m_weekdays.insert(weekday);
    refresh();
    // Sent after refresh(), so listeners find the chips already matching the set.
    Q_EMIT weekdaysChanged(m_weekdays);
}

void WeekdayChips::refresh() {
    for (WeekdayChip* chip : m_chips)
        chip->setSelected(m_weekdays.count(chip->weekday()) > 0);
}
