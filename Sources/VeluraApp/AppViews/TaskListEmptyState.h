#pragma once

#include <QWidget>

class FlightLabel;
class SymbolTile;

// What the all-items window shows when a tab (or a search) has no rows: a symbol on a glass
// tile, the main text and, for an empty to-do tab, a hint.
class TaskListEmptyState : public QWidget {
    Q_OBJECT
public:
    explicit TaskListEmptyState(QWidget* parent = nullptr);

    void set(const QString& symbol, const QString& text, const QString& hint);
    QString symbol() const;
    QString text() const;
    // Empty while no hint is shown.
    QString hint() const;

private:
    SymbolTile* m_tile;
    FlightLabel* m_text;
    FlightLabel* m_hint;
};
