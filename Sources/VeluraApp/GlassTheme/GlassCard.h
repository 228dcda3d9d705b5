#pragma once

#include <QWidget>

class QPainter;

// The translucent glass card: a rounded fill behind the content and a 1 px border over it.
// Cards whose content paints itself (the symbol tile, the writing field) use the two painters;
// content rows use the widget and put their layout inside it.
class GlassCard : public QWidget {
    Q_OBJECT
public:
    explicit GlassCard(qreal radius = 16, QWidget* parent = nullptr);

    qreal radius() const { return m_radius; }

    static double fillOpacity(bool dark) { return dark ? 0.055 : 0.34; }
    static double borderOpacity(bool dark) { return dark ? 0.13 : 0.66; }

    static void paintFill(QPainter& painter, const QRectF& rect, qreal radius);
    static void paintBorder(QPainter& painter, const QRectF& rect, qreal radius);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    qreal m_radius;
};
