#pragma once

#include <QString>

// Where the daily state file lives.
namespace StateLocation {
// <GenericDataLocation>/VeluraTodo (normally ~/.local/share/VeluraTodo).
QString dailyDataDirectory();
// dailyDataDirectory() + "/state.json".
QString defaultStateFile();
} // namespace StateLocation
