#pragma once

#include "Platform/Screens.h"

class QScreen;

// The screens Qt reports, converted to global points with y upwards.
class QtScreens final : public Screens {
    Q_OBJECT
public:
    explicit QtScreens(QObject* parent = nullptr);

    QList<ScreenInfo> screens() const override;
    std::optional<ScreenInfo> mainScreen() const override;
    ScreenGeometry geometry() const override;

private:
    void watch(QScreen* screen);
    ScreenInfo info(const QScreen* screen) const;
};
