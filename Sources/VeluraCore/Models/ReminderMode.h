#pragma once

#include <QString>

#include <array>
#include <optional>

// How a reminder's times of day are given: a list of fixed minutes, or a repeating interval.
enum class ReminderMode { fixed, interval };

inline constexpr std::array<ReminderMode, 2> allReminderModes = {ReminderMode::fixed,
                                                                 ReminderMode::interval};

QString rawValue(ReminderMode mode);
std::optional<ReminderMode> reminderModeFromRawValue(const QString& raw);
