/*
 * Maps item kinds and reminder modes to strings and back; reading searches the allItemKinds or
 * allReminderModes list through rawValue, so a new enumerator missing from its list could be
 * written but not read.
 */
#include "Models/ItemKind.h"
#include "Models/ReminderMode.h"

QString rawValue(ItemKind kind) {
    switch (kind) {
    case ItemKind::todo:
        return QStringLiteral("todo");
    case ItemKind::longTerm:
        return QStringLiteral("longTerm");
    case ItemKind::reminder:
        return QStringLiteral("reminder");
    }
    return {};
}

std::optional<ItemKind> itemKindFromRawValue(const QString& raw) {
    for (ItemKind kind : allItemKinds) {
        if (rawValue(kind) == raw)
            return kind;
    }
    // The match is exact and case-sensitive: "longterm" yields nullopt, as does an empty string.
    return std::nullopt;
}

QString rawValue(ReminderMode mode) {
    switch (mode) {
    case ReminderMode::fixed:
        return QStringLiteral("fixed");
    case ReminderMode::interval:
        return QStringLiteral("interval");
    }
    return {};
}

std::optional<ReminderMode> reminderModeFromRawValue(const QString& raw) {
    for (ReminderMode mode : allReminderModes) {
        if (rawValue(mode) == raw)
            return mode;
    }
    return std::nullopt;
}
