#include "GlassTheme/RefusalAlert.h"

#include "GlassTheme/RefusalAlertWindow.h"

#include <QCoreApplication>
#include <QPointer>

void presentAlert(const RefusalAlert& alert) {
    auto* window = new RefusalAlertWindow(alert);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // One still open when the run ends goes with it, not after the application object.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp,
                     [open = QPointer<RefusalAlertWindow>(window)] { delete open.data(); });
    window->show();
    window->raise();
    window->activateWindow();
}

void presentAlertAndWait(const RefusalAlert& alert) {
    RefusalAlertWindow window(alert);
    window.exec();
}
