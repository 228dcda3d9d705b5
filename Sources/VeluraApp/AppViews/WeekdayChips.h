#pragma once

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <cstdint>
#include <set>

// One weekday of the reminder sheet: its character on a rounded chip, accent-filled while chosen.
class WeekdayChip : public QAbstractButton {
    Q_OBJECT
public:
    // 1 = Sunday … 7 = Saturday.
    explicit WeekdayChip(int weekday, QWidget* parent = nullptr);

    int weekday() const { return m_weekday; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    static QString character(int weekday); // "日", "一" … "六"

    static constexpr int chipHeight = 30;
    static constexpr qreal cornerRadius = 10;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int m_weekday;
    bool m_selected = false;
};

// The row of seven chips, Monday first and Sunday last, sharing the width equally. A press
// toggles that day in the set.
class WeekdayChips : public QWidget {
    Q_OBJECT
public:
    explicit WeekdayChips(QWidget* parent = nullptr);

    std::set<std::int64_t> weekdays() const { return m_weekdays; }
    void setWeekdays(const std::set<std::int64_t>& weekdays);
    // The chips in display order (Monday first).
    const QList<WeekdayChip*>& chips() const { return m_chips; }
    WeekdayChip* chip(int weekday) const;

    static constexpr int spacing = 8;

Q_SIGNALS:
    void weekdaysChanged(const std::set<std::int64_t>& weekdays);

private:
    void toggle(int weekday);
    void refresh();

    std::set<std::int64_t> m_weekdays;
    QList<WeekdayChip*> m_chips;
};
