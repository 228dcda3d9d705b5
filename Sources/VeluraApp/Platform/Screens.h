#pragma once

#include "Platform/ScreenGeometry.h"
#include "Platform/ScreenInfo.h"

#include <QList>
#include <QObject>

#include <optional>

// The connected screens, in the platform's order, and the conversion of Qt coordinates that goes
// with them.
class Screens : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QList<ScreenInfo> screens() const = 0;
    virtual std::optional<ScreenInfo> mainScreen() const = 0;
    virtual ScreenGeometry geometry() const = 0;

    // The first screen whose frame contains the point.
    std::optional<ScreenInfo> screenContaining(Point point) const;
    // The screen containing the point, else the main screen, else the first one.
    std::optional<ScreenInfo> screenFor(Point point) const;
    // The screen that holds most of the rectangle; none when it touches no screen.
    std::optional<ScreenInfo> screenHolding(const Rect& rect) const;

Q_SIGNALS:
    void screensChanged();
};
