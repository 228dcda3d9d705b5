/*
 * Turns palette events delivered to the application object into the changed() signal. The
 * application must exist before the first instance() call, because the constructor installs an
 * event filter on it.
 */
#include "GlassTheme/SchemeNotifier.h"

#include <QCoreApplication>
#include <QEvent>

SchemeNotifier& SchemeNotifier::instance() {
    // Parented to the application, so it goes with it.
    static SchemeNotifier* notifier = new SchemeNotifier;
    return *notifier;
}

SchemeNotifier::SchemeNotifier()
    : QObject(QCoreApplication::instance()) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool SchemeNotifier::eventFilter(QObject* watched, QEvent* event) {
    // A filter on the application sees events for other objects too, so the receiver is checked as
    // well as the type.
    if (watched == QCoreApplication::instance() &&
        event->type() == QEvent::ApplicationPaletteChange) {
        Q_EMIT changed();
    }
    return QObject::eventFilter(watched, event);
}
