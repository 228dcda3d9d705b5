#pragma once

#include <QString>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QLayout;
class QVBoxLayout;

// The frame of every sheet: the glass pane, a header with the symbol tile, the title, an
// optional subtitle and the close button (also Ctrl+W), then the sheet's own rows, 18 px apart
// and 24 px inside the pane. A hidden row takes neither room nor spacing.
class FlightSheet : public QWidget {
    Q_OBJECT
public:
    FlightSheet(const QString& title, const QString& subtitle, const QString& symbol,
                QWidget* parent = nullptr);

    // For a view that wraps the sheet: makes the parent translucent and fills it edge to edge.
    void fillParent();

    void addRow(QWidget* row);
    void addRow(QLayout* row);
    // A flexible space between rows, with no minimum length.
    void addStretch();

    QString title() const;
    QString subtitle() const;
    bool isSubtitleShown() const;
    QString symbol() const { return m_symbol; }

    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* subtitleLabel() const { return m_subtitleLabel; }
    QAbstractButton* closeButton() const { return m_closeButton; }

    // The strip that stands in for a title bar: the whole width, from the top edge down to the
    // header's bottom and at least a title bar high. Its controls keep their own presses.
    QRect headerStrip() const;

    static constexpr int rowSpacing = 18;
    static constexpr int inset = 24;
    static constexpr int titleBarHeight = 28;

Q_SIGNALS:
    // The close button or Ctrl+W; whoever shows the sheet decides.
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    QString m_symbol;
    QVBoxLayout* m_rows;
    QLayout* m_header = nullptr;
    QWidget* m_symbolTile;
    QLabel* m_titleLabel;
    QLabel* m_subtitleLabel;
    QAbstractButton* m_closeButton;
};
