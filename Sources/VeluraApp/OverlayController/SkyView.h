#pragma once

#include "FlightScene/FlightSceneView.h"

#include <QRegion>

// The view of one screen's scene in its sky panel. A paused view holds back its repaints until it
// runs again; the frame rate it is given is the one its presenter drives it at.
class SkyView final : public FlightSceneView {
    Q_OBJECT
public:
    explicit SkyView(FlightScene& scene, QWidget* parent = nullptr);

    bool isPaused() const { return m_isPaused; }
    void setPaused(bool paused);
    int preferredFramesPerSecond() const { return m_preferredFramesPerSecond; }
    void setPreferredFramesPerSecond(int rate) { m_preferredFramesPerSecond = rate; }

protected:
    void redraw(const QRegion& region) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_isPaused = false;
    int m_preferredFramesPerSecond = 30;
    QRegion m_heldBack;
};
