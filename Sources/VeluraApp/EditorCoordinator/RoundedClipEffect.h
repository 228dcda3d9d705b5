#pragma once

#include <QGraphicsEffect>

// Draws a widget (with its children) through an anti-aliased rounded rectangle, so a sheet that
// fills its window gets round corners on a translucent window. A widget mask would clip with
// jagged edges.
class RoundedClipEffect final : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit RoundedClipEffect(double radius, QObject* parent = nullptr);

protected:
    void draw(QPainter* painter) override;

private:
    double m_radius;
};
