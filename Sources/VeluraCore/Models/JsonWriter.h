#pragma once

#include <QStringView>

#include <cstdint>
#include <string_view>

// The values of a JSON text, written straight into memory the caller has made room for, each as
// QJsonDocument::toJson writes the same value (the same escapes and number digits; only U+FEFF is
// escaped where Qt writes it raw). Each returns the end of what it wrote. The layout around the
// values (indents, keys, brackets) is the caller's.
namespace JsonWriter {

// The most bytes one value takes.
inline constexpr qsizetype maxIntegerSize = 20;
inline constexpr qsizetype maxNumberSize = 32;
constexpr qsizetype maxStringSize(qsizetype utf16Units) {
    return utf16Units * 6 + 2;
}

char* boolean(char* out, bool b);
char* integer(char* out, std::int64_t n);
// Integral values within 2^53 as integers, others in the shortest digits that read back to the
// same bits. Finite values only (QJsonDocument would write null): the caller refuses the others.
char* number(char* out, double d);
// Quoted and escaped.
char* string(char* out, QStringView text);
char* string(char* out, std::string_view ascii);

} // namespace JsonWriter
