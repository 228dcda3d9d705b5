#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// Text wrapped to at most a few lines, the last one elided, optionally struck through with a line
// of its own colour. QLabel can neither cap its lines nor colour its strike-out.
class ClampedText : public QWidget {
    Q_OBJECT
public:
    explicit ClampedText(int maximumLines, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setColor(const QColor& color);
    // No strike-out while the colour is invalid.
    void setStrikeColor(const QColor& color);
    bool isStruckThrough() const { return m_strike.isValid(); }

    // The lines as drawn at `width`, the last one elided when the text needs more.
    QStringList lines(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QStringList laidOutLines(int width) const;

    int m_maxLines;
    QString m_text;
    // The lines at the width last asked for: layouts ask for the height again and again.
    mutable int m_linesWidth = -1;
    mutable QStringList m_lines;
    QColor m_color;
    QColor m_strike;
};
