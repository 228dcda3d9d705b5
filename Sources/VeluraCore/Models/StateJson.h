#pragma once

#include "Models/AppState.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

// The state file could not be read as a state; the text says where and why.
struct CorruptStateError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The JSON form of the state file.
namespace StateJson {
// Pretty-printed, keys sorted, optional fields without a value left out. Fails (nullopt, with a
// reason in *error) only for a number that has no JSON form: a non-finite depthSeed (or date).
std::optional<QByteArray> encode(const AppState& state, QString* error = nullptr);
// Throws CorruptStateError at the first fault; never returns a partial state. Ranges and
// invariants are not checked here.
AppState decode(const QByteArray& bytes);
} // namespace StateJson
