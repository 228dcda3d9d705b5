#include "GlassTheme/RefusalAlert.h"

#include <QMessageBox>
#include <QPushButton>

void presentModally(const RefusalAlert& alert) {
    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(QStringLiteral("Nubiro"));
    box.setText(alert.message);
    box.setInformativeText(alert.informativeText);
    box.addButton(QStringLiteral("知道了"), QMessageBox::AcceptRole);
    // The window's short name (its icon text) carries the whole message, for tools that list
    // windows and read their names rather than their pixels.
    box.setWindowIconText(alert.message + QLatin1Char('\n') + alert.informativeText);
    box.exec();
}
