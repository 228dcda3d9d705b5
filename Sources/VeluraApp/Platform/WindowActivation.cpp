/*
 * Shows, raises and activates a window, in that order, with raising skipped on Qt's offscreen
 * platform.
 */
#include "Platform/WindowActivation.h"

#include <QGuiApplication>
#include <QWidget>

void WindowActivation::bringToFront(QWidget& window) {
    window.show();
    raise(window);
    window.activateWindow();
}

void WindowActivation::raise(QWidget& window) {
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        window.raise();
}
