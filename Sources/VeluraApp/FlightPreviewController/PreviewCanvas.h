#pragma once

#include "FlightScene/FlightSceneView.h"

// The preview window's sky. It paints the window's background under the sky itself, so that a
// frame repaints only its changed rectangles, one at a time, and never the window behind them.
class PreviewCanvas final : public FlightSceneView {
    Q_OBJECT
public:
    explicit PreviewCanvas(FlightScene& scene, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
