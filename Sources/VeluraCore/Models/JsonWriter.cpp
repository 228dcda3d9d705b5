#include "Models/JsonWriter.h"

#include <QChar>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr int indentWidth = 4;
constexpr char hexDigits[] = "0123456789abcdef";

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

} // namespace

JsonWriter::JsonWriter(qsizetype expectedSize)
    : m_buffer(std::max<qsizetype>(expectedSize, 64), Qt::Uninitialized) {
    m_hasMembers.reserve(8);
}

char* JsonWriter::reserve(qsizetype extra) {
    if (m_size + extra > m_buffer.size())
        m_buffer.resize(std::max(m_buffer.size() * 2, m_size + extra));
    return m_buffer.data() + m_size;
}

void JsonWriter::append(std::string_view bytes) {
    char* out = reserve(qsizetype(bytes.size()));
    std::memcpy(out, bytes.data(), bytes.size());
    m_size += qsizetype(bytes.size());
}

void JsonWriter::newLine() {
    const qsizetype spaces = qsizetype(m_hasMembers.size()) * indentWidth;
    char* out = reserve(1 + spaces);
    *out++ = '\n';
    std::memset(out, ' ', size_t(spaces));
    m_size += 1 + spaces;
}

// Inside an array every value starts a line of its own; after a key it follows on the same line.
void JsonWriter::beforeValue() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_hasMembers.empty())
        return;
    if (m_hasMembers.back())
        append(",");
    m_hasMembers.back() = true;
    newLine();
}

void JsonWriter::key(std::string_view name) {
    if (m_hasMembers.back())
        append(",");
    m_hasMembers.back() = true;
    newLine();
    appendQuoted(name);
    append(": ");
    m_afterKey = true;
}

void JsonWriter::beginObject() {
    beforeValue();
    append("{");
    m_hasMembers.push_back(false);
}

void JsonWriter::beginArray() {
    beforeValue();
    append("[");
    m_hasMembers.push_back(false);
}

// An empty object or array still takes two lines, "{" and "}".
void JsonWriter::close(char bracket) {
    m_hasMembers.pop_back();
    newLine();
    append(std::string_view(&bracket, 1));
    if (m_hasMembers.empty())
        append("\n");
}

void JsonWriter::endObject() {
    close('}');
}

void JsonWriter::endArray() {
    close(']');
}

void JsonWriter::value(bool b) {
    beforeValue();
    append(b ? "true" : "false");
}

void JsonWriter::value(std::int64_t n) {
    beforeValue();
    char* out = reserve(24);
    m_size = std::to_chars(out, out + 24, n).ptr - m_buffer.data();
}

void JsonWriter::value(double d) {
    beforeValue();
    appendDouble(d);
}

void JsonWriter::value(QStringView text) {
    beforeValue();
    appendQuoted(text);
}

void JsonWriter::value(std::string_view utf8) {
    beforeValue();
    appendQuoted(utf8);
}

// Qt stores an integral double within 2^53 as an integer and writes it so; every other value
// gets the shortest digits that read back to the same double, in fixed or exponent form,
// whichever is shorter (fixed on a tie), with at least two exponent digits. Big numbers in fixed
// form are those digits padded with zeros, not the double's exact decimal expansion.
void JsonWriter::appendDouble(double d) {
    if (!std::isfinite(d)) {
        append("null");
        return;
    }
    constexpr double exactIntegers = 9007199254740992.0; // 2^53
    if (std::fabs(d) <= exactIntegers && d == std::trunc(d)) {
        char* out = reserve(24);
        m_size = std::to_chars(out, out + 24, std::int64_t(d)).ptr - m_buffer.data();
        return;
    }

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

    char* out = reserve(1 + std::max(scientificLength, fixedLength));
    char* const start = out;
    if (negative)
        *out++ = '-';
    if (fixedLength > scientificLength) {
        std::memcpy(out, p, size_t(end - p));
        out += end - p;
    } else if (point <= 0) {
        *out++ = '0';
        *out++ = '.';
        std::memset(out, '0', size_t(-point));
        out += -point;
        std::memcpy(out, digits, size_t(count));
        out += count;
    } else if (point < count) {
        std::memcpy(out, digits, size_t(point));
        out += point;
        *out++ = '.';
        std::memcpy(out, digits + point, size_t(count - point));
        out += count - point;
    } else {
        std::memcpy(out, digits, size_t(count));
        out += count;
        std::memset(out, '0', size_t(point - count));
        out += point - count;
    }
    m_size += out - start;
}

void JsonWriter::appendQuoted(std::string_view utf8) {
    char* const start = reserve(qsizetype(utf8.size()) * 6 + 2);
    char* out = start;
    *out++ = '"';
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (needsEscape(byte))
            out = escapeAscii(out, byte);
        else
            *out++ = c;
    }
    *out++ = '"';
    m_size += out - start;
}

// UTF-16 to UTF-8 in one pass. A surrogate without its partner has no UTF-8 form: it is written
// as a \u escape, as QJsonDocument does, so the text stays valid UTF-8 and reads back the same.
// U+FEFF is escaped too, the one place where the text differs from QJsonDocument's.
void JsonWriter::appendQuoted(QStringView text) {
    char* const start = reserve(text.size() * 6 + 2);
    char* out = start;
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
        } else if (u == 0xfeff) {
            // Qt's reader drops a raw byte order mark that starts a string; escaped it survives.
            out = escapeUnit(out, u);
        } else if (!QChar::isSurrogate(u)) {
            *out++ = char(0xe0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3f));
            *out++ = char(0x80 | (u & 0x3f));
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
    m_size += out - start;
}

QByteArray JsonWriter::take() {
    m_buffer.truncate(m_size);
    m_size = 0;
    m_hasMembers.clear();
    m_afterKey = false;
    return std::exchange(m_buffer, QByteArray());
}
