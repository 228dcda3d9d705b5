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
    box.exec();
}
