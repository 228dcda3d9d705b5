#pragma once

#include <QByteArray>
#include <QStringView>

#include <cstdint>
#include <string_view>
#include <vector>

// Writes pretty-printed JSON straight into a byte buffer, laid out exactly as
// QJsonDocument::toJson(Indented) lays out the same values (4-space indent, one member per line,
// the same escapes and number digits; only U+FEFF is escaped where Qt writes it raw), without
// building a QJsonObject tree first.
// The caller writes object members in the order they should appear: nothing is sorted here.
class JsonWriter {
public:
    explicit JsonWriter(qsizetype expectedSize = 0);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();

    // The next value is this member's. Keys are written escaped like any string.
    void key(std::string_view name);

    void value(bool b);
    void value(std::int64_t n);
    // Integral values within 2^53 as integers, others in the shortest digits that read back to
    // the same bits; a non-finite value as null, as QJsonDocument does (check before calling).
    void value(double d);
    void value(QStringView text);
    void value(std::string_view utf8);

    // The finished text; the writer is empty afterwards.
    QByteArray take();

private:
    void beforeValue();
    void newLine();
    void close(char bracket);
    char* reserve(qsizetype extra);
    void append(std::string_view bytes);
    void appendQuoted(std::string_view utf8);
    void appendQuoted(QStringView text);
    void appendDouble(double d);

    QByteArray m_buffer;
    qsizetype m_size = 0;
    std::vector<bool> m_hasMembers; // one per open object or array
    bool m_afterKey = false;
};
