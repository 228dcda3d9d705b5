#pragma once

#include <QAbstractButton>
#include <QList>

#include "GlassTheme/GlassCard.h"

// One tab of the all-items window: its title and count, white on the accent while selected.
class TaskListTab : public QAbstractButton {
    Q_OBJECT
public:
    TaskListTab(const QString& title, QWidget* parent = nullptr);

    void setCount(int count);
    int count() const { return m_count; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QString countText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    int m_count = 0;
    bool m_selected = false;
};

// The row of the four tabs on a glass card.
class TaskListTabs : public GlassCard {
    Q_OBJECT
public:
    explicit TaskListTabs(QWidget* parent = nullptr);

    TaskListTab* tab(int index) const { return m_tabs.value(index); }
    int selection() const { return m_selection; }
    void setSelection(int index);
    void setCount(int index, int count);

Q_SIGNALS:
    void selectionChanged(int index);

private:
    QList<TaskListTab*> m_tabs;
    int m_selection = 0;
};
