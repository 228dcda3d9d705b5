#include "Platform/WindowActivation.h"

#include <QGuiApplication>
#include <QWidget>

void WindowActivation::bringToFront(QWidget& window) {
    window.show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        window.raise();
    window.activateWindow();
}
