/*
 * Converts between Date and QDateTime through Unix milliseconds.
 */
#include "Models/Date.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>

Date Date::fromDateTime(const QDateTime& dateTime) {
    return fromUnixSeconds(static_cast<double>(dateTime.toMSecsSinceEpoch()) / 1000.0);
}

QDateTime Date::toDateTime() const {
    // Rounds down before 1970 too: -0.5 ms becomes -1, where the cast alone would give 0.
    const double ms = std::floor(unixSeconds() * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms), QTimeZone::utc());
}
