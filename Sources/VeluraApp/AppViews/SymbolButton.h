#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

#include <functional>

// A button showing one of our symbols, alone or before a text: in the sheets' plain button look
// (FlightButton's), on a glass card, or bare.
class SymbolButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look { plain, glass, bare };

    SymbolButton(const QString& symbol, const QString& text, Look look, QWidget* parent = nullptr);

    QString symbol() const { return symbolName; }
    void setSymbol(const QString& symbol);
    // The symbol's colour, asked for at every paint so it follows light and dark; none = the
    // text colour.
    void setSymbolTint(std::function<QColor()> tint);
    void setSymbolSize(int pixels);
    void setPadding(int horizontal, int vertical);
    void setCornerRadius(qreal radius);
    void setFixedContentSize(QSize size);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    QString symbolName;
    Look look;
    std::function<QColor()> symbolTint;
    int symbolSize = 13;
    int horizontalPadding = 15;
    int verticalPadding = 9;
    qreal radius = 12;
    QSize fixedContent;
    // The last symbol drawn, kept while name, colour and pixel ratio stay the same.
    QPixmap cachedImage;
    QString cachedName;
    QColor cachedTint;
    qreal cachedRatio = 0;
};
