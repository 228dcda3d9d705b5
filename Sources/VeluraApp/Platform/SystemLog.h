#pragma once

class QString;

// One line to the system log (syslog, kept by journald). Only write failures go there.
namespace SystemLog {
void write(const QString& line);
}
