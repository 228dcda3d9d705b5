#pragma once

#include <functional>

class QString;

// One line to the system log (syslog, kept by journald). Only failures go there.
namespace SystemLog {
void write(const QString& line);
// Where a service reports its failures: `write` in the app, a recorder in tests.
using Sink = std::function<void(const QString& line)>;
} // namespace SystemLog
