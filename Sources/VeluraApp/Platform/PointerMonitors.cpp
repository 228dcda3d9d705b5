#include "Platform/PointerMonitors.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

PointerMonitors::PointerMonitors(QObject* parent)
    : QObject(parent) {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

PointerMonitors::~PointerMonitors() = default;

void PointerMonitors::setGlobalMonitoring(bool monitoring) {
    if (monitoring == m_globalMonitoring)
        return;
    m_globalMonitoring = monitoring;
    monitorGlobally(monitoring);
}

void PointerMonitors::monitorGlobally(bool) {
    // Nothing to ask without a window system.
}

bool PointerMonitors::eventFilter(QObject* watched, QEvent* event) {
    // A move reaches the native window first and may be handed on to a widget: count it once.
    if (event->type() == QEvent::MouseMove && watched->isWindowType())
        Q_EMIT localMouseMoved();
    return false;
}
