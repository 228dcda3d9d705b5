#pragma once

#include <QWidget>

class QPainter;

// The pane behind a sheet. Qt cannot blur what lies behind a window, so an opaque frosted base
// stands in for the platform material (nothing behind it may be legible); over it two soft
// glows, a sheen and a gradient border, all clipped to a rounded rectangle of radius 24.
class FlightGlassBackground : public QWidget {
    Q_OBJECT
public:
    explicit FlightGlassBackground(QWidget* parent = nullptr);

    static constexpr qreal cornerRadius = 24;
    static double sheenOpacity(bool dark) { return dark ? 0.08 : 0.32; }

    // Draws from a picture made once per size and scheme: the gradients are costly and the pane
    // behind the sky's canvas is repainted under every frame's changed areas.
    static void paint(QPainter& painter, const QRectF& rect);
    // The same for an ordinary, opaque window: the glass lies on the window colour, which also
    // fills the corners the glass rounds off.
    static void paintOpaque(QPainter& painter, const QRectF& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static void paintPane(QPainter& painter, const QRectF& rect, bool dark);
};
