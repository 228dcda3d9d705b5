#pragma once

#include <QString>
#include <QWidget>

// A square glass tile with one accent symbol in its middle: the badge in a sheet's header and the
// picture of an empty list.
class SymbolTile : public QWidget {
    Q_OBJECT
public:
    struct Look {
        int side;
        qreal radius;
        int symbolSize;
        double symbolOpacity = 1.0;
    };

    SymbolTile(const QString& symbol, Look look, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    Look m_look;
};
