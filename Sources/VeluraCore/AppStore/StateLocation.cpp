/*
 * Builds the state file's path by appending fixed names to the user's generic data folder; it
 * creates nothing on disk.
 */
#include "AppStore/StateLocation.h"

#include <QStandardPaths>

namespace StateLocation {

QString dailyDataDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/VeluraTodo");
}

QString defaultStateFile() {
    return dailyDataDirectory() + QStringLiteral("/state.json");
}

} // namespace StateLocation
