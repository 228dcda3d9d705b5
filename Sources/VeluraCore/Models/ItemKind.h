#pragma once

#include <QString>

#include <array>
#include <optional>

// What an item is; stored in the state file as its raw string.
enum class ItemKind { todo, longTerm, reminder };

inline constexpr std::array<ItemKind, 3> allItemKinds = {ItemKind::todo, ItemKind::longTerm,
                                                         ItemKind::reminder};

QString rawValue(ItemKind kind);
std::optional<ItemKind> itemKindFromRawValue(const QString& raw);
