// libFuzzer target for the state file's reader. Whatever the bytes, reading either refuses them
// with the corrupt-file error or gives a state that writes, reads back equal, and writes again to
// the very same bytes, also when written in the pieces a save writes; the strict JSON check and
// its escaping of raw byte order marks keep valid text valid.
#include "Models/JsonSyntax.h"
#include "Models/StateJson.h"
#include "Models/StateJsonEncoder.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {
[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "fuzz_statejson: %s\n", what);
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    if (!JsonSyntax::firstFault(bytes) &&
        JsonSyntax::firstFault(JsonSyntax::escapingByteOrderMarks(bytes)))
        broken("escaping the byte order marks made valid JSON invalid");

    std::optional<AppState> first;
    try {
        first = StateJson::decode(bytes);
    } catch (const CorruptStateError&) {
        return 0;
    }
    // Every number read is finite, so whatever was read can be written.
    const std::optional<QByteArray> written = StateJson::encode(*first);
    if (!written)
        broken("a state that was read cannot be written");
    // Pieces of any size, down to one item each, join into the same text.
    StateJsonEncoder pieces(*first, qsizetype(1 + size % 2048));
    QByteArray joined;
    for (;;) {
        const std::optional<QByteArrayView> piece = pieces.next();
        if (!piece)
            broken("a piece of a state that was read cannot be written");
        if (piece->isEmpty())
            break;
        joined.append(*piece);
    }
    if (joined != *written)
        broken("the pieces join into other bytes than the whole text");
    std::optional<AppState> second;
    try {
        second = StateJson::decode(*written);
    } catch (const CorruptStateError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        broken("the writer's own text does not read back");
    }
    if (!(*second == *first))
        broken("the state read back differs from the one written");
    if (StateJson::encode(*second) != written)
        broken("writing the state read back gives other bytes");
    return 0;
}
