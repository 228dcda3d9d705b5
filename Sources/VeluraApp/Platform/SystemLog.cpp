/*
 * Writes a line to syslog as an error.
 */
#include "Platform/SystemLog.h"

#include <QByteArray>
#include <QString>

#include <syslog.h>

void SystemLog::write(const QString& line) {
    const QByteArray text = line.toUtf8();
    // A percent sign in the text must not act as a format.
    syslog(LOG_USER | LOG_ERR, "%s", text.constData());
}
