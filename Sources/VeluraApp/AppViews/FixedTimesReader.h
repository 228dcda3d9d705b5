#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

// The reminder sheet's reading of the fixed times the user writes, e.g. "10:00, 15:00".
namespace FixedTimesReader {

// A whole decimal integer: an optional "+" or "-", then ASCII digits only, fitting 64 bits.
std::optional<std::int64_t> readInteger(QStringView text);

// Minutes of the day, without repeats and ascending; none when any piece is not an "H:MM" time.
// Full-width commas separate like ASCII ones; an empty piece (an empty text, a trailing comma)
// does not read.
std::optional<QList<std::int64_t>> read(const QString& text);

// The minutes written back as "HH:MM" joined with ", ", in the given order.
QString format(const QList<std::int64_t>& times);

} // namespace FixedTimesReader
