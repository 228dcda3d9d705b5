#include "Models/JsonWriter.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr char hexDigits[] = "0123456789abcdef";
constexpr double exactIntegers = 9007199254740992.0; // 2^53

// The short escapes JSON has; 0 where a control character needs \u00XX.
char shortEscape(unsigned char c) {
    switch (c) {
    case '"':
        return '"';
    case '\\':
        return '\\';
    case '\b':
        return 'b';
    case '\f':
        return 'f';
    case '\n':
        return 'n';
    case '\r':
        return 'r';
    case '\t':
        return 't';
    default:
        return 0;
    }
}

// Writes the escape of an ASCII character that cannot stand for itself; returns the new end.
char* escapeAscii(char* out, unsigned char c) {
    *out++ = '\\';
    if (const char e = shortEscape(c)) {
        *out++ = e;
        return out;
    }
    *out++ = 'u';
    *out++ = '0';
    *out++ = '0';
    *out++ = hexDigits[c >> 4];
    *out++ = hexDigits[c & 0xf];
    return out;
}

char* escapeUnit(char* out, char16_t u) {
    *out++ = '\\';
    *out++ = 'u';
    *out++ = hexDigits[u >> 12];
    *out++ = hexDigits[(u >> 8) & 0xf];
    *out++ = hexDigits[(u >> 4) & 0xf];
    *out++ = hexDigits[u & 0xf];
    return out;
}

bool needsEscape(unsigned char c) {
    return c < 0x20 || c == '"' || c == '\\';
}

// Two decimal digits at a time.
constexpr auto digitPairs = [] {
    std::array<char, 200> table{};
    for (int i = 0; i < 100; ++i) {
        table[std::size_t(2 * i)] = char('0' + i / 10);
        table[std::size_t(2 * i + 1)] = char('0' + i % 10);
    }
    return table;
}();

constexpr auto powersOfTen = [] {
    std::array<std::uint64_t, 17> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// The fewest decimals that tell apart every number with s binary places: 10^k ≥ 2^s.
constexpr auto enoughDecimals = [] {
    std::array<int, 53> decimals{};
    for (std::size_t s = 0; s < decimals.size(); ++s) {
        int k = 0;
        while (powersOfTen[std::size_t(k)] < (std::uint64_t(1) << s))
            ++k;
        decimals[s] = k;
    }
    return decimals;
}();

// Whether k decimals can hold the fraction F / 2^s: some multiple of 10^-k reads back as it,
// that is lies within half a unit in the last place, 1 / 2^(s+1). Scaled by 2^(s+1) · 10^k that
// is the distance of 2F · 10^k to the nearest multiple of 2^(s+1), which only the low bits of
// the product decide. The ends count when the last bit is even, as reading rounds ties to even.
bool decimalsHold(std::uint64_t fraction, int s, int k, bool endsCount) {
    const std::uint64_t unit = std::uint64_t(2) << s;
    const std::uint64_t power = powersOfTen[std::size_t(k)];
    const std::uint64_t rest = (2 * fraction * power) & (unit - 1);
    const std::uint64_t distance = std::min(rest, unit - rest);
    return distance < power || (distance == power && endsCount);
}

// The 128 bits of a × b, as two halves.
struct Product {
    std::uint64_t high;
    std::uint64_t low;
};

Product multiply(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t halfMask = 0xffffffff;
    const std::uint64_t lowLow = (a & halfMask) * (b & halfMask);
    const std::uint64_t lowHigh = (a & halfMask) * (b >> 32);
    const std::uint64_t highLow = (a >> 32) * (b & halfMask);
    const std::uint64_t highHigh = (a >> 32) * (b >> 32);
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & halfMask) + (highLow & halfMask);
    return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
            (middle << 32) | (lowLow & halfMask)};
}

// F · 10^k / 2^s to the nearest whole number, ties to even; 1 ≤ s ≤ 52.
std::uint64_t nearestDecimals(std::uint64_t fraction, int s, int k) {
    const Product scaled = multiply(fraction, powersOfTen[std::size_t(k)]);
    std::uint64_t decimals = (scaled.high << (64 - s)) | (scaled.low >> s);
    const std::uint64_t rest = scaled.low & ((std::uint64_t(1) << s) - 1);
    const std::uint64_t half = std::uint64_t(1) << (s - 1);
    if (rest > half || (rest == half && (decimals & 1)))
        ++decimals;
    return decimals;
}

// The shortest digits of a number that is not whole with 1 ≤ |d| < 2^53, by integer arithmetic,
// where most dates fall: d is I + F / 2^s. Every candidate keeps the whole part I, so the
// shortest form has the fewest decimals that hold the fraction, and of those the digits nearest
// to it (ties to even): the same digits the general search finds, about twice as fast. The
// fewest decimals are at most enough for any fraction of s places, and when k decimals hold it
// so do k + 1.
char* fixedDigits(char* out, double d) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    constexpr int mantissaBits = 52;
    constexpr std::uint64_t mantissaMask = (std::uint64_t(1) << mantissaBits) - 1;
    const int exponent = int((bits >> mantissaBits) & 0x7ff) - 1023;
    const int s = mantissaBits - exponent;
    const std::uint64_t mantissa = (bits & mantissaMask) | (std::uint64_t(1) << mantissaBits);
    const std::uint64_t whole = mantissa >> s;
    const std::uint64_t fraction = mantissa & ((std::uint64_t(1) << s) - 1);
    const bool endsCount = (mantissa & 1) == 0;
    int k = enoughDecimals[std::size_t(s)];
    while (k > 1 && decimalsHold(fraction, s, k - 1, endsCount))
        --k;
    std::uint64_t decimals = nearestDecimals(fraction, s, k);

    if (d < 0)
        *out++ = '-';
    out = std::to_chars(out, out + JsonWriter::maxIntegerSize, whole).ptr;
    *out++ = '.';
    // The decimals with their leading zeros, from the last digit back.
    char* const end = out + k;
    char* p = end;
    while (p - out >= 2) {
        p -= 2;
        std::memcpy(p, &digitPairs[std::size_t(2 * (decimals % 100))], 2);
        decimals /= 100;
    }
    if (p > out)
        *--p = char('0' + decimals);
    return end;
}

// Every digit of the shortest form that reads back to the same double, in fixed or exponent
// form, whichever is shorter (fixed on a tie), with at least two exponent digits, as Qt writes
// it. Big numbers in fixed form are those digits padded with zeros, not the double's exact
// decimal expansion.
char* shortestDigits(char* out, double d) {
    // "-d.ddde-XX": every digit and the exponent of the shortest form.
    char scientific[32];
    const char* end =
        std::to_chars(scientific, scientific + sizeof scientific, d, std::chars_format::scientific)
            .ptr;
    const char* p = scientific;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    const char* e = std::find(p, end, 'e');
    char digits[20];
    int count = 0;
    for (const char* q = p; q < e; ++q)
        if (*q != '.')
            digits[count++] = *q;
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+'), end, exponent);
    const int point = exponent + 1; // digits before the decimal point
    const int exponentDigits = std::abs(exponent) >= 100 ? 3 : 2;
    const int scientificLength = count + (count > 1 ? 1 : 0) + 2 + exponentDigits;
    const int fixedLength = point <= 0 ? 2 - point + count : (point < count ? count + 1 : point);

    if (negative)
        *out++ = '-';
    if (fixedLength > scientificLength) {
        std::memcpy(out, p, size_t(end - p));
        return out + (end - p);
    }
    if (point <= 0) {
        *out++ = '0';
        *out++ = '.';
        std::memset(out, '0', size_t(-point));
        out += -point;
        std::memcpy(out, digits, size_t(count));
        return out + count;
    }
    if (point < count) {
        std::memcpy(out, digits, size_t(point));
        out += point;
        *out++ = '.';
        std::memcpy(out, digits + point, size_t(count - point));
        return out + (count - point);
    }
    std::memcpy(out, digits, size_t(count));
    out += count;
    std::memset(out, '0', size_t(point - count));
    return out + (point - count);
}

} // namespace

namespace JsonWriter {

char* boolean(char* out, bool b) {
    if (b) {
        std::memcpy(out, "true", 4);
        return out + 4;
    }
    std::memcpy(out, "false", 5);
    return out + 5;
}

char* integer(char* out, std::int64_t n) {
    return std::to_chars(out, out + maxIntegerSize, n).ptr;
}

// Qt keeps an integral double within 2^53 as an integer and writes it so.
char* number(char* out, double d) {
    const double magnitude = std::fabs(d);
    if (magnitude <= exactIntegers && d == std::trunc(d))
        return integer(out, std::int64_t(d));
    if (magnitude >= 1.0 && magnitude < exactIntegers)
        return fixedDigits(out, d);
    return shortestDigits(out, d);
}

char* string(char* out, std::string_view ascii) {
    *out++ = '"';
    for (const char c : ascii) {
        const auto byte = static_cast<unsigned char>(c);
        if (needsEscape(byte))
            out = escapeAscii(out, byte);
        else
            *out++ = c;
    }
    *out++ = '"';
    return out;
}

// UTF-16 to UTF-8 in one pass. A surrogate without its partner has no UTF-8 form: it is written
// as a \u escape, as QJsonDocument does, so the text stays valid UTF-8 and reads back the same.
// U+FEFF is escaped too, the one place where the text differs from QJsonDocument's.
char* string(char* out, QStringView text) {
    *out++ = '"';
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p < end) {
        const char16_t u = *p++;
        if (u < 0x80) {
            if (needsEscape(static_cast<unsigned char>(u)))
                out = escapeAscii(out, static_cast<unsigned char>(u));
            else
                *out++ = char(u);
        } else if (u < 0x800) {
            *out++ = char(0xc0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3f));
        } else if (!QChar::isSurrogate(u) && u != 0xfeff) {
            *out++ = char(0xe0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3f));
            *out++ = char(0x80 | (u & 0x3f));
        } else if (u == 0xfeff) {
            // Qt's reader drops a raw byte order mark that starts a string; escaped it survives.
            out = escapeUnit(out, u);
        } else if (QChar::isHighSurrogate(u) && p < end && QChar::isLowSurrogate(*p)) {
            const char32_t c = QChar::surrogateToUcs4(u, *p++);
            *out++ = char(0xf0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3f));
            *out++ = char(0x80 | ((c >> 6) & 0x3f));
            *out++ = char(0x80 | (c & 0x3f));
        } else {
            out = escapeUnit(out, u);
        }
    }
    *out++ = '"';
    return out;
}

} // namespace JsonWriter
