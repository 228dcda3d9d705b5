/*
 * Turns an application state into JSON text in bounded pieces, writing bytes straight into one
 * reused buffer. A call to next() empties the buffer and runs fill(), which resumes at the stored
 * stage and list index and stops when the following fragment might not fit. Space is reserved
 * before anything is written: room() takes an upper bound, and the put functions then write
 * without checks and return the new end. A non-finite number leaves the put functions as an
 * exception, which next() turns into a lasting failure with a message.
 */
#include "Models/StateJsonEncoder.h"

#include "Models/JsonWriter.h"

#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

// The text is laid out as QJsonDocument::toJson(Indented) lays out the same object with its keys
// sorted (four spaces a level, one member per line), which is what every state file has held so
// far. The indents and keys are written as whole fragments, since every object sits at a depth
// known in advance.

namespace {

// A number without a JSON form: QJsonDocument would silently write it as null.
struct NonFiniteNumber {
    // Only the pointer is kept, so it must outlive the throw; the callers pass string literals.
    const char* field;
};

// What one item or balloon can take at most, besides its title and its rule's lists.
constexpr qsizetype itemBound = 1024;
// The writers never check for space, so these bounds must stay above the longest possible output.
// A new member or a longer key has to be counted here. The mode's text is not included; boundOf()
// adds it through m_rawBound.
constexpr qsizetype ruleBound = 512;
// A list element takes 22 bytes of comma, newline and indent, plus at most 20 for a 64-bit
// integer: 42 in all.
constexpr qsizetype ruleElementBound = 48;
constexpr qsizetype slotBound = 512;
// About what a completed to-do and a balloon take, so a text made whole rarely grows.
constexpr qsizetype typicalItem = 360;
constexpr qsizetype typicalSlot = 160;
constexpr qsizetype typicalFrame = 64; // the root's head, middle and tail

// N counts the literal's terminating zero, which must not reach the text, hence N - 1.
template <std::size_t N>
char* put(char* out, const char (&text)[N]) {
    std::memcpy(out, text, N - 1);
    return out + (N - 1);
}

// The check comes before the number is written. Bytes of the same element already in the buffer do
// no harm, because m_used moves only once a whole element is done.
char* putFinite(char* out, double value, const char* field) {
    if (!std::isfinite(value))
        throw NonFiniteNumber{field};
    return JsonWriter::number(out, value);
}

// Upper case, without braces: 8-4-4-4-12 hexadecimal digits, quoted.
char* putUuid(char* out, const QUuid& id) {
    // Two digits for every byte value, built at compile time. Byte 0xAF is 175, so its digits A
    // and F lie at 350 and 351.
    static constexpr auto pairs = [] {
        constexpr char hex[] = "0123456789ABCDEF";
        std::array<char, 512> table{};
        for (int i = 0; i < 256; ++i) {
            table[std::size_t(2 * i)] = hex[i >> 4];
            table[std::size_t(2 * i + 1)] = hex[i & 0xf];
        }
        return table;
    }();
    // The mask drops the higher bits, so callers can pass a shifted field without trimming it.
    const auto byte = [&](unsigned value) {
        std::memcpy(out, &pairs[2 * (value & 0xff)], 2);
        out += 2;
    };
    *out++ = '"';
    // Shifting takes the high byte first whatever the machine's byte order; copying the integer's
    // memory would not.
    byte(id.data1 >> 24);
    byte(id.data1 >> 16);
    byte(id.data1 >> 8);
    byte(id.data1);
    *out++ = '-';
    byte(id.data2 >> 8);
    byte(id.data2);
    *out++ = '-';
    byte(id.data3 >> 8);
    byte(id.data3);
    *out++ = '-';
    byte(id.data4[0]);
    byte(id.data4[1]);
    *out++ = '-';
    // The last eight bytes are split two and six, giving the groups of 4 and 12 digits.
    for (int i = 2; i < 8; ++i)
        byte(id.data4[i]);
    *out++ = '"';
    return out;
}

std::string_view view(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

// A list of integers as the value of a rule's member. Every element is written after a comma;
// the first one's becomes the opening bracket.
template <typename Integers>
char* putIntegers(char* out, const Integers& values) {
    // Remembers where the first comma lands. A list holding only 5 is written as a comma, newline,
    // indent and 5, and the comma is then replaced by the bracket. An empty list has no comma, so
    // a bracket is put there to keep the position filled.
    char* const bracket = out;
    if (values.empty())
        out = put(out, "[");
    for (const std::int64_t value : values) {
        out = put(out, ",\n                    ");
        out = JsonWriter::integer(out, value);
    }
    *bracket = '[';
    return put(out, "\n                ]");
}

// The mode comes as ready text, looked up by the caller. Members are written in key order by hand,
// so a new one must go in at its sorted place.
char* putRule(char* out, const ReminderRule& rule, std::string_view mode) {
    out = put(out, "{\n                \"endMinute\": ");
    out = JsonWriter::integer(out, rule.endMinute);
    out = put(out, ",\n                \"intervalMinutes\": ");
    out = JsonWriter::integer(out, rule.intervalMinutes);
    out = put(out, ",\n                \"mode\": ");
    out = JsonWriter::string(out, mode);
    out = put(out, ",\n                \"startMinute\": ");
    out = JsonWriter::integer(out, rule.startMinute);
    out = put(out, ",\n                \"times\": ");
    out = putIntegers(out, rule.times);
    out = put(out, ",\n                \"weekdays\": ");
    out = putIntegers(out, rule.weekdays);
    return put(out, "\n            }");
}

// An element of the items or slots array. Every member is written after a comma; the first
// one's becomes the object's brace.
template <std::size_t N>
char* putDate(char* out, const char (&key)[N], const std::optional<Date>& date, const char* field) {
    // Returning the position unchanged leaves out the key along with the value.
    if (!date)
        return out;
    out = put(out, key);
    return putFinite(out, date->secondsSinceReference, field);
}

char* putItem(char* out, const TaskItem& item, bool first, std::string_view kind,
              std::string_view mode) {
    out = first ? put(out, "\n        ") : put(out, ",\n        ");
    // Optional members may be missing, so which one comes first is known only at run time.
    // createdAt and id are written for every item, so a comma is sure to stand here for the brace
    // to replace.
    char* const brace = out;
    out = putDate(out, ",\n            \"acknowledgedDueAt\": ", item.acknowledgedDueAt,
                  "acknowledgedDueAt");
    out = putDate(out, ",\n            \"completedAt\": ", item.completedAt, "completedAt");
    // createdAt is a plain date that converts to a filled optional, so it is never left out.
    out = putDate(out, ",\n            \"createdAt\": ", item.createdAt, "createdAt");
    out = putDate(out, ",\n            \"dueAt\": ", item.dueAt, "dueAt");
    out = put(out, ",\n            \"id\": ");
    out = putUuid(out, item.id);
    out = put(out, ",\n            \"isEnabled\": ");
    out = JsonWriter::boolean(out, item.isEnabled);
    out = put(out, ",\n            \"kind\": ");
    out = JsonWriter::string(out, kind);
    out =
        putDate(out, ",\n            \"lastReminderAt\": ", item.lastReminderAt, "lastReminderAt");
    if (item.reminder) {
        out = put(out, ",\n            \"reminder\": ");
        out = putRule(out, *item.reminder, mode);
    }
    out = putDate(out, ",\n            \"snoozedUntil\": ", item.snoozedUntil, "snoozedUntil");
    out = put(out, ",\n            \"title\": ");
    out = JsonWriter::string(out, QStringView(item.title));
    *brace = '{';
    return put(out, "\n        }");
}

char* putSlot(char* out, const BalloonSlot& slot, bool first) {
    out = first ? put(out, "\n        ") : put(out, ",\n        ");
    // The brace replaces the comma of depthSeed or, without a seed, that of id.
    char* const brace = out;
    if (slot.depthSeed) {
        out = put(out, ",\n            \"depthSeed\": ");
        out = putFinite(out, *slot.depthSeed, "depthSeed");
    }
    out = put(out, ",\n            \"id\": ");
    out = putUuid(out, slot.id);
    if (slot.itemId) {
        out = put(out, ",\n            \"itemID\": ");
        out = putUuid(out, *slot.itemId);
    }
    out = put(out, ",\n            \"skin\": ");
    out = JsonWriter::integer(out, slot.skin);
    *brace = '{';
    return put(out, "\n        }");
}

} // namespace

StateJsonEncoder::StateJsonEncoder(const AppState& state, qsizetype pieceSize)
    : m_state(state)
    , m_pieceSize(std::max<qsizetype>(pieceSize, 1)) {
    // Enumerators serve as array indexes here and in fill(), so their values must run from zero
    // without gaps.
    for (ItemKind kind : allItemKinds)
        m_kinds[std::size_t(kind)] = rawValue(kind).toUtf8();
    for (ReminderMode mode : allReminderModes)
        m_modes[std::size_t(mode)] = rawValue(mode).toUtf8();
    for (const QByteArray& raw : m_kinds)
        m_rawBound = std::max(m_rawBound, JsonWriter::maxStringSize(raw.size()));
    for (const QByteArray& raw : m_modes)
        m_rawBound = std::max(m_rawBound, JsonWriter::maxStringSize(raw.size()));
    // Only a starting size, since room() grows the buffer when needed. Ten items and ten slots
    // give 3600 + 1600 + 64 = 5264 bytes, far less than a default piece.
    const qsizetype typical =
        state.items.size() * typicalItem + state.slots.size() * typicalSlot + typicalFrame;
    m_buffer.resize(std::min(m_pieceSize, typical));
}

std::optional<QByteArrayView> StateJsonEncoder::next() {
    if (m_failed)
        return std::nullopt;
    // Starting over at the front overwrites the previous piece, which is why its view expires with
    // this call.
    m_used = 0;
    try {
        fill();
    } catch (const NonFiniteNumber& fault) {
        m_failed = true;
        m_error =
            QStringLiteral("%1 不是有限数值，无法写成 JSON。").arg(QLatin1String(fault.field));
        return std::nullopt;
    }
    // room() never refuses the first fragment of a piece, so an empty result can only mean that
    // the text is complete.
    return QByteArrayView(m_buffer.constData(), m_used);
}

const QString& StateJsonEncoder::error() const {
    return m_error;
}

QByteArray StateJsonEncoder::takeLastPiece() {
    m_buffer.truncate(m_used);
    m_used = 0;
    // With the buffer given away, the done stage makes a later next() return an empty piece
    // instead of resuming.
    m_stage = Stage::done;
    return std::exchange(m_buffer, QByteArray());
}

char* StateJsonEncoder::room(qsizetype bound) {
    const qsizetype needed = m_used + bound;
    // An empty piece accepts any size; otherwise an element larger than a piece would be refused
    // forever. With a piece size of 1000 and 900 bytes used, a bound of 200 is refused now and
    // accepted at the start of the next piece.
    if (m_used > 0 && needed > m_pieceSize)
        return nullptr;
    // Doubling up to the piece size keeps repeated growth cheap: at size 400 with 500 needed, the
    // buffer becomes 800. Resizing can move the bytes, so pointers from earlier calls must not be
    // kept.
    if (needed > m_buffer.size())
        m_buffer.resize(std::max(needed, std::min(m_buffer.size() * 2, m_pieceSize)));
    return m_buffer.data() + m_used;
}

template <typename List, typename Bound, typename Put>
bool StateJsonEncoder::putElements(const List& list, Bound bound, Put put) {
    // When the piece is full, m_next stays on the unwritten element and the next call starts
    // there. The state is read live between calls, so its lists must not change until the text is
    // complete.
    for (; m_next < list.size(); ++m_next) {
        char* const out = room(bound(list[m_next]));
        if (!out)
            return false;
        // Records the bytes really written, usually fewer than the bound, so the next element
        // follows without a gap.
        m_used = put(out, list[m_next], m_next == 0) - m_buffer.constData();
    }
    // Both lists share this index; without the reset the slots would start at the item count and
    // lack their first element.
    m_next = 0;
    return true;
}

bool StateJsonEncoder::putFrame(std::string_view text) {
    char* const out = room(qsizetype(text.size()));
    if (!out)
        return false;
    std::memcpy(out, text.data(), text.size());
    m_used += qsizetype(text.size());
    return true;
}

qsizetype StateJsonEncoder::boundOf(const TaskItem& item) const {
    // m_rawBound counts twice, for kind and mode. A reminder with two times and five weekdays adds
    // 512 + 48 * 7 = 848 bytes.
    qsizetype bound = itemBound + 2 * m_rawBound + JsonWriter::maxStringSize(item.title.size());
    if (item.reminder)
        bound += ruleBound + ruleElementBound * qsizetype(item.reminder->times.size() +
                                                          item.reminder->weekdays.size());
    return bound;
}

// Each stage goes on where the last piece ended, and on to the next once it is complete.
void StateJsonEncoder::fill() {
    const auto itemBoundOf = [this](const TaskItem& item) { return boundOf(item); };
    const auto putItemAt = [this](char* out, const TaskItem& item, bool first) {
        // Without a reminder the mode stays empty, and putItem() does not read it.
        const std::string_view mode =
            item.reminder ? view(m_modes[std::size_t(item.reminder->mode)]) : std::string_view();
        return putItem(out, item, first, view(m_kinds[std::size_t(item.kind)]), mode);
    };
    const auto slotBoundOf = [](const BalloonSlot&) { return slotBound; };
    // The stage advances only after its part is fully written, so an early return repeats nothing.
    // A small state falls through from head to done in one call, and the following call yields the
    // empty piece.
    switch (m_stage) {
    case Stage::head:
        if (!putFrame(m_state.isPaused ? "{\n    \"isPaused\": true,\n    \"items\": ["
                                       : "{\n    \"isPaused\": false,\n    \"items\": ["))
            return;
        m_stage = Stage::items;
        [[fallthrough]];
    case Stage::items:
        if (!putElements(m_state.items, itemBoundOf, putItemAt))
            return;
        m_stage = Stage::middle;
        [[fallthrough]];
    case Stage::middle:
        // The newline belongs to the closing text, so an empty list also has its bracket on a line
        // of its own.
        if (!putFrame("\n    ],\n    \"slots\": ["))
            return;
        m_stage = Stage::slots;
        [[fallthrough]];
    case Stage::slots:
        if (!putElements(m_state.slots, slotBoundOf, putSlot))
            return;
        m_stage = Stage::tail;
        [[fallthrough]];
    case Stage::tail:
        if (!putFrame("\n    ]\n}\n"))
            return;
        m_stage = Stage::done;
        [[fallthrough]];
    case Stage::done:
        return;
    }
}
