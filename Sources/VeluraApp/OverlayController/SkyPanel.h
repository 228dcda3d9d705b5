#pragma once

#include "Platform/ScreenInfo.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class FlightArt;
class FlightScene;
class OverlayWindows;
class QRect;
class SkyView;
class Spaces;

// One screen's share of desktop floating: a frameless, see-through window over the whole screen
// that never takes the keyboard or activates, stays above ordinary windows on every desktop, and
// lets the mouse through wherever its presenter says so. It holds its screen's scene and view.
class SkyPanel final : public QWidget {
    Q_OBJECT
public:
    // `frame` is the screen's frame in Qt's coordinates.
    SkyPanel(const ScreenInfo& screen, const QRect& frame, FlightArt& art, OverlayWindows& windows,
             Spaces& spaces);
    ~SkyPanel() override;

    FlightScene& scene() const { return *m_scene; }
    SkyView& view() const { return *m_view; }

    bool ignoresMouseEvents() const { return m_ignoresMouseEvents; }
    // Tells the window system only when the answer changes.
    void setIgnoresMouseEvents(bool ignores);
    std::int64_t windowNumber() const;

    // Shown without activating anything, in front of the other floating windows; and hidden.
    void orderFront();
    void orderOut();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    OverlayWindows& m_windows;
    Spaces& m_spaces;
    std::unique_ptr<FlightScene> m_scene;
    // Declared after the scene it draws, so that it goes first.
    std::unique_ptr<SkyView> m_view;
    bool m_ignoresMouseEvents = true;
};
