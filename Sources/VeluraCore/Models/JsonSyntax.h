#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// JSON text as RFC 8259 defines it, checked strictly before Qt's parser sees it: that parser takes
// raw control characters inside strings, numbers written .5, -.5, 7. or 1.e5 and unknown escapes
// as if they were JSON, and drops a raw U+FEFF that starts a string.
namespace JsonSyntax {

// Qt's parser goes no deeper.
inline constexpr int maxDepth = 1024;

struct Fault {
    qsizetype offset;
    const char* what;
};

// Where `text` first stops being JSON text; none when it is JSON. A byte order mark before the
// text is allowed, as RFC 8259 lets readers ignore it. UTF-8 inside strings is left to the parser,
// which refuses malformed sequences itself.
std::optional<Fault> firstFault(QByteArrayView text);

// `text`, which must be JSON text, with every raw U+FEFF inside a string written as the escape
// \ufeff, which Qt's parser reads exactly. The text stays the same JSON value.
QByteArray escapingByteOrderMarks(QByteArrayView text);

} // namespace JsonSyntax
