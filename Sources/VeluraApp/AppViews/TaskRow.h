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

    const QUuid& itemId() const { return m_shown.id; }
    QString title() const;
    QString detail() const;
    bool isStruckThrough() const;
    // The leading symbol when the row has no complete button ("airplane", "checkmark.circle.fill").
    QString markSymbol() const;

    SymbolButton* completeButton() const { return m_completeButton; }
    SymbolButton* reminderToggle() const { return m_reminderToggle; }
    FlightButton* editButton() const { return m_editButton; }
    FlightButton* recallButton() const { return m_recallButton; }
    ClampedText* titleText() const { return m_titleText; }

    static constexpr int titleLines = 3;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    Actions m_actions;
    TaskItem m_shown;
    bool m_completed = false;
    QString m_mark;
    QString m_markDrawn;
    qreal m_markRatio = 0;
    QLabel* m_markView;
    SymbolButton* m_completeButton;
    ClampedText* m_titleText;
    FlightLabel* m_detailView;
    SymbolButton* m_reminderToggle;
    FlightButton* m_editButton;
    FlightButton* m_recallButton;
};
