/*
 * Builds its answers from Qt's current screens on each call, so there is no cached list to keep up
 * to date. Changes to the set of screens, to the primary one or to a screen's geometry all end in
 * the single signal screensChanged, after which a caller asks again.
 */
#include "Platform/QtScreens.h"

#include <QGuiApplication>
#include <QScreen>

QtScreens::QtScreens(QObject* parent)
    : Screens(parent) {
    // Screens present before this object was built give no screenAdded signal.
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        Q_EMIT screensChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &Screens::screensChanged);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &Screens::screensChanged);
}

void QtScreens::watch(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, &Screens::screensChanged);
    connect(screen, &QScreen::availableGeometryChanged, this, &Screens::screensChanged);
}

ScreenGeometry QtScreens::geometry() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Without a primary screen the height is 0 and y only changes sign: 100 becomes -100.
    return ScreenGeometry(primary ? primary->geometry().height() : 0);
}

ScreenInfo QtScreens::info(const QScreen* screen) const {
    // The primary screen's height converts every screen, not the screen's own height.
    const ScreenGeometry convert = geometry();
    ScreenInfo info;
    info.frame = convert.toGlobal(screen->geometry());
    info.visibleFrame = convert.toGlobal(screen->availableGeometry());
    info.name = screen->name().isEmpty() ? screen->model() : screen->name();
    info.backingScale = screen->devicePixelRatio();
    // Taken from the real name, not from the model shown in its place, so a nameless screen gets
    // no number.
    info.number = ScreenInfo::numberForName(screen->name());
    return info;
}

QList<ScreenInfo> QtScreens::screens() const {
    QList<ScreenInfo> list;
    for (const QScreen* screen : QGuiApplication::screens())
        list.append(info(screen));
    return list;
}

std::optional<ScreenInfo> QtScreens::mainScreen() const {
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        return info(primary);
    return std::nullopt;
}
