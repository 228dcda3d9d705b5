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

    QString symbol() const { return m_symbol; }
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
    QString m_symbol;
    Look m_look;
    std::function<QColor()> symbolTint;
    int m_symbolSize = 13;
    int m_horizontalPadding = 15;
    int m_verticalPadding = 9;
    qreal m_radius = 12;
    QSize m_fixedContent;
    // The last symbol drawn, kept while name, colour and pixel ratio stay the same.
    QPixmap m_cachedImage;
    QString m_cachedName;
    QColor m_cachedTint;
    qreal m_cachedRatio = 0;
};
