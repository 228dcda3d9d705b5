#pragma once

#include "Platform/Screens.h"

// A screen layout given by its owner (tests, headless runs); the first screen is the main one.
class FixedScreens final : public Screens {
    Q_OBJECT
public:
    explicit FixedScreens(QList<ScreenInfo> screens = {}, QObject* parent = nullptr);

    QList<ScreenInfo> screens() const override { return m_screens; }
    std::optional<ScreenInfo> mainScreen() const override;
    ScreenGeometry geometry() const override;

    // Replaces the layout and announces the change.
    void setScreens(QList<ScreenInfo> screens);

    // A screen at the given frame whose visible frame leaves a top bar and a bottom dock.
    static ScreenInfo screen(const Rect& frame, const QString& name, double topBar = 0,
                             double bottomDock = 0);

private:
    QList<ScreenInfo> m_screens;
};
