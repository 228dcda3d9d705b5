/*
 * Converts between comma-separated clock times and minutes of the day: reading "15:00,9:05" gives
 * 545 and 900, and formatting those gives "09:05, 15:00". Reading splits on commas, then on the
 * colon, passes both halves to the integer reader and checks their ranges. One bad piece discards
 * the whole result, so a caller never gets a partial list.
 */
#include "AppViews/FixedTimesReader.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace FixedTimesReader {

std::optional<std::int64_t> readInteger(QStringView text) {
    qsizetype at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        negative = text[at] == u'-';
        ++at;
    }
    if (at == text.size())
        return std::nullopt;
    // Accumulate towards the negative side, which holds one more value than the positive one.
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Test before multiplying, since signed overflow is undefined. After 922337203685477580 an
        // 8 still passes and reaches the lowest value, while a 9 is refused.
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // The lowest value has no positive counterpart, so 9223372036854775808 reads only with a minus
    // sign.
    if (value == lowest)
        return std::nullopt;
    return -value;
}

std::optional<QList<std::int64_t>> read(const QString& text) {
    QString normalized = text;
    normalized.replace(QChar(0xFF0C), QLatin1Char(','));
    QList<std::int64_t> times;
    const QStringList pieces = normalized.split(QLatin1Char(','), Qt::KeepEmptyParts);
    for (const QString& piece : pieces) {
        // Only the outer spaces of a piece go; "10 :00" fails because its inner space reaches
        // readInteger.
        const QStringList parts = piece.trimmed().split(QLatin1Char(':'), Qt::KeepEmptyParts);
        if (parts.size() != 2)
            return std::nullopt;
        const std::optional<std::int64_t> hour = readInteger(parts[0]);
        const std::optional<std::int64_t> minute = readInteger(parts[1]);
        if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59)
            return std::nullopt;
        times.append(*hour * 60 + *minute);
    }
    // std::unique drops only neighbouring repeats, so the sort has to come first.
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

QString format(const QList<std::int64_t>& times) {
    QStringList written;
    written.reserve(times.size());
    for (const std::int64_t minute : times)
        written.append(QString::asprintf("%02lld:%02lld", static_cast<long long>(minute / 60),
                                         static_cast<long long>(minute % 60)));
    return written.join(QStringLiteral(", "));
}

} // namespace FixedTimesReader
