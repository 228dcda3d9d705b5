#pragma once

#include "GlassTheme/GlassCard.h"
#include "Models/TaskItem.h"

#include <QUuid>

#include <functional>

class ClampedText;
class FlightButton;
class FlightLabel;
class QLabel;
class SymbolButton;

// One row of the all-items window on its glass card: the leading mark or complete button, the
// title (at most three lines, struck through once completed) over its detail line, and the
// trailing buttons of its kind. Rows are reused: `fill` shows another item in one.
class TaskRow : public GlassCard {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const TaskItem&)> complete, toggleReminder, edit, recall;
    };

    explicit TaskRow(Actions actions, QWidget* parent = nullptr);

    void fill(const TaskItem& item, bool completedTab, const QString& detail);

    const QUuid& itemId() const { return shown.id; }
    QString title() const;
    QString detail() const;
    bool isStruckThrough() const;
    // The leading symbol when the row has no complete button ("airplane", "checkmark.circle.fill").
    QString markSymbol() const;

    SymbolButton* completeButton() const { return completeControl; }
    SymbolButton* reminderToggle() const { return toggleControl; }
    FlightButton* editButton() const { return editControl; }
    FlightButton* recallButton() const { return recallControl; }
    ClampedText* titleText() const { return titleView; }

    static constexpr int titleLines = 3;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    Actions actions;
    TaskItem shown;
    bool completed = false;
    QString mark;
    QString markDrawn;
    qreal markRatio = 0;
    QLabel* markView;
    SymbolButton* completeControl;
    ClampedText* titleView;
    FlightLabel* detailView;
    SymbolButton* toggleControl;
    FlightButton* editControl;
    FlightButton* recallControl;
};
