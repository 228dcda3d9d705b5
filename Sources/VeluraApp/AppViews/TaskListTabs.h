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
    int count() const { return itemCount; }
    void setSelected(bool selected);
    bool isSelected() const { return selectedState; }
    QString countText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    int itemCount = 0;
    bool selectedState = false;
};

// The row of the four tabs on a glass card.
class TaskListTabs : public GlassCard {
    Q_OBJECT
public:
    explicit TaskListTabs(QWidget* parent = nullptr);

    TaskListTab* tab(int index) const { return tabs.value(index); }
    int selection() const { return selected; }
    void setSelection(int index);
    void setCount(int index, int count);

Q_SIGNALS:
    void selectionChanged(int index);

private:
    QList<TaskListTab*> tabs;
    int selected = 0;
};
