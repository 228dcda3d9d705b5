/*
 * Converts an AppState to JSON text and back. Decoding narrows the input in stages: a strict
 * syntax check, Qt's parser, then readers that walk the object tree and build the structs. A
 * Members object fetches a key, a value function checks its type, and a Where passed alongside
 * remembers the path for error messages. Faults found in the text are thrown as CorruptStateError,
 * so decoding never returns a partly filled state. Encoding delegates to StateJsonEncoder and
 * reports failure through its return value.
 */
#include "Models/StateJson.h"

#include "Models/JsonSyntax.h"
#include "Models/StateJsonEncoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QUuid>
#include <QVariant>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// Where a value sits, spelt out ("items[3].title") only when reading it fails: building the text
// for every field of every item cost more than reading them.
struct Where {
    // Not owned: the parent must still be alive when text() runs. The chain consists of objects on
    // the readers' stacks, so a Where must not outlive the call that made it.
    const Where* parent = nullptr;
    QLatin1StringView key;
    qsizetype index = -1; // an array element when not negative

    Where member(QLatin1StringView name) const { return Where{this, name, -1}; }
    Where element(qsizetype i) const { return Where{this, {}, i}; }

    // Recurses to the outermost Where, which has neither key nor index and reads "root". A title
    // in the fourth item therefore comes out as "root.items[3].title".
    QString text() const {
        const QString head = parent ? parent->text() : QString();
        if (index >= 0)
            return head + QStringLiteral("[%1]").arg(index);
        if (head.isEmpty())
            return key.isEmpty() ? QStringLiteral("root") : QString(key);
        return head + QLatin1Char('.') + key;
    }
};

// Being noreturn lets the value functions below end in a call to it without a return statement.
[[noreturn]] void fail(const Where& where, const char* what) {
    throw CorruptStateError(
        (where.text() + QStringLiteral(": ") + QLatin1StringView(what)).toStdString());
}

// Present and not null; a missing required key is a fault.
QJsonValue required(const QJsonObject& object, const Where& where, QLatin1StringView key) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        fail(where.member(key), "missing");
    return value;
}

// Absent and null both mean no value.
std::optional<QJsonValue> optional(const QJsonObject& object, QLatin1StringView key) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}

// Qt's parser already keeps every number with an integral value that fits in 64 bits as an
// integer, whether written 3, 3.0 or 3e0, so those are taken; what it keeps as a double is either
// fractional or too large.
std::int64_t integerValue(const QJsonValue& value, const Where& where) {
    if (!value.isDouble())
        fail(where, "not a number");
    // isDouble() is true for integers as well, so the variant's type is what tells them apart: 3.0
    // arrives as LongLong, 2.5 as Double.
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    // Both paths fail from here on; the test only picks the message. 1e30 is whole and reports
    // "integer out of range", 2.5 reports "not an integer".
    const double d = value.toDouble();
    if (std::isfinite(d) && d == std::trunc(d))
        fail(where, "integer out of range");
    fail(where, "not an integer");
}

double numberValue(const QJsonValue& value, const Where& where) {
    if (!value.isDouble())
        fail(where, "not a number");
    return value.toDouble();
}

QString stringValue(const QJsonValue& value, const Where& where) {
    if (!value.isString())
        fail(where, "not a string");
    return value.toString();
}

bool boolValue(const QJsonValue& value, const Where& where) {
    if (!value.isBool())
        fail(where, "not true or false");
    return value.toBool();
}

QJsonArray arrayValue(const QJsonValue& value, const Where& where) {
    if (!value.isArray())
        fail(where, "not an array");
    return value.toArray();
}

QJsonObject objectValue(const QJsonValue& value, const Where& where) {
    if (!value.isObject())
        fail(where, "not an object");
    return value.toObject();
}

// ASCII only, unlike QChar::isDigit, which also accepts the digits of other scripts.
bool isHex(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// Only the 36-character 8-4-4-4-12 form; QUuid alone would also take braces.
QUuid uuidValue(const QJsonValue& value, const Where& where) {
    const QString text = stringValue(value, where);
    // The length is settled first, so the loop runs only over text of 36 characters, and it stops
    // at the first wrong one.
    bool wellFormed = text.size() == 36;
    for (qsizetype i = 0; wellFormed && i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        wellFormed = hyphen ? text[i] == QLatin1Char('-') : isHex(text[i]);
    }
    if (!wellFormed)
        fail(where, "not a UUID");
    return QUuid::fromString(text);
}

// The typed readers of one object's members.
class Members {
public:
    // Keeps references only, so the object and the Where must outlive this reader. A temporary
    // passed as a function argument is fine, as it lives until the call returns.
    Members(const QJsonObject& object, const Where& where)
        : m_object(object)
        , m_where(where) {}

    // The leading :: is needed: inside the class, the plain name finds this one-parameter member
    // and hides the free function.
    QJsonValue required(QLatin1StringView key) const { return ::required(m_object, m_where, key); }
    Where at(QLatin1StringView key) const { return m_where.member(key); }

    std::int64_t integer(QLatin1StringView key) const {
        return integerValue(required(key), at(key));
    }
    QString string(QLatin1StringView key) const { return stringValue(required(key), at(key)); }
    bool boolean(QLatin1StringView key) const { return boolValue(required(key), at(key)); }
    QUuid uuid(QLatin1StringView key) const { return uuidValue(required(key), at(key)); }
    QJsonArray array(QLatin1StringView key) const { return arrayValue(required(key), at(key)); }
    Date date(QLatin1StringView key) const { return Date{numberValue(required(key), at(key))}; }

    // Only an absent or null key gives no value; a string under the key still fails as "not a
    // number".
    std::optional<Date> optionalDate(QLatin1StringView key) const {
        const auto value = optional(m_object, key);
        if (!value)
            return std::nullopt;
        return Date{numberValue(*value, at(key))};
    }
    std::optional<QJsonValue> optionalValue(QLatin1StringView key) const {
        return optional(m_object, key);
    }

private:
    const QJsonObject& m_object;
    const Where& m_where;
};

// The view points into the string literal, which lives as long as the program, so a Where can hold
// the key without copying it.
constexpr QLatin1StringView operator""_key(const char* text, std::size_t size) {
    return QLatin1StringView(text, qsizetype(size));
}

// Checks types and the mode's name; validationMessage() is not called here. All six keys must be
// present, including those the mode does not use. The reading order only decides which of several
// faults is reported.
ReminderRule readRule(const QJsonObject& object, const Where& where) {
    const Members members(object, where);
    ReminderRule rule;
    rule.endMinute = members.integer("endMinute"_key);
    rule.intervalMinutes = members.integer("intervalMinutes"_key);
    const auto mode = reminderModeFromRawValue(members.string("mode"_key));
    if (!mode)
        fail(members.at("mode"_key), "not a reminder mode");
    rule.mode = *mode;
    rule.startMinute = members.integer("startMinute"_key);
    const Where timesAt = members.at("times"_key);
    const QJsonArray times = members.array("times"_key);
    for (qsizetype i = 0; i < times.size(); ++i)
        rule.times.append(integerValue(times[i], timesAt.element(i)));
    // The set drops repeats and sorts: [3, 2, 2] becomes {2, 3}. The times above are a list and
    // keep both order and repeats.
    const Where daysAt = members.at("weekdays"_key);
    const QJsonArray days = members.array("weekdays"_key);
    for (qsizetype i = 0; i < days.size(); ++i)
        rule.weekdays.insert(integerValue(days[i], daysAt.element(i)));
    return rule;
}

TaskItem readItem(const QJsonObject& object, const Where& where) {
    const Members members(object, where);
    TaskItem item;
    item.acknowledgedDueAt = members.optionalDate("acknowledgedDueAt"_key);
    item.completedAt = members.optionalDate("completedAt"_key);
    item.createdAt = members.date("createdAt"_key);
    item.dueAt = members.optionalDate("dueAt"_key);
    item.id = members.uuid("id"_key);
    item.isEnabled = members.boolean("isEnabled"_key);
    const auto kind = itemKindFromRawValue(members.string("kind"_key));
    if (!kind)
        fail(members.at("kind"_key), "not an item kind");
    item.kind = *kind;
    item.lastReminderAt = members.optionalDate("lastReminderAt"_key);
    // Absent or null leaves the item without a rule, whereas an object must be a complete one.
    if (const auto rule = members.optionalValue("reminder"_key)) {
        const Where ruleAt = members.at("reminder"_key);
        item.reminder = readRule(objectValue(*rule, ruleAt), ruleAt);
    }
    item.snoozedUntil = members.optionalDate("snoozedUntil"_key);
    item.title = members.string("title"_key);
    return item;
}

BalloonSlot readSlot(const QJsonObject& object, const Where& where) {
    const Members members(object, where);
    BalloonSlot slot;
    // When left empty, resolvedDepthSeed() derives the seed from the id: one starting with bytes
    // 80 00 (hex) gives 128 × 256 / 65536 = 0.5.
    if (const auto seed = members.optionalValue("depthSeed"_key))
        slot.depthSeed = numberValue(*seed, members.at("depthSeed"_key));
    slot.id = members.uuid("id"_key);
    if (const auto itemId = members.optionalValue("itemID"_key))
        slot.itemId = uuidValue(*itemId, members.at("itemID"_key));
    slot.skin = members.integer("skin"_key);
    return slot;
}

} // namespace

namespace StateJson {

// The error text is written only on failure, and a null pointer is accepted when the caller does
// not want it.
std::optional<QByteArray> encode(const AppState& state, QString* error) {
    StateJsonEncoder encoder(state, StateJsonEncoder::wholeText);
    if (!encoder.next()) {
        if (error)
            *error = encoder.error();
        return std::nullopt;
    }
    return encoder.takeLastPiece();
}

AppState decode(const QByteArray& bytes) {
    const Where root;
    // Must come before the parser, which would accept some malformed text, and before
    // escapingByteOrderMarks, which requires valid JSON text.
    if (const auto fault = JsonSyntax::firstFault(bytes))
        throw CorruptStateError(
            QStringLiteral("offset %1: %2").arg(fault->offset).arg(fault->what).toStdString());
    // Rare: only a title (or key) holding a raw U+FEFF needs the copy, not the mark that may
    // open the text.
    const QByteArrayView mark("\xEF\xBB\xBF");
    // The search starts at byte 3 when a mark opens the text; otherwise that mark would be found
    // and force a copy every time.
    const bool rawMark = bytes.indexOf(mark, bytes.startsWith(mark) ? mark.size() : 0) >= 0;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(
        rawMark ? JsonSyntax::escapingByteOrderMarks(bytes) : bytes, &parseError);
    // Malformed UTF-8 inside strings is caught here. The offset counts bytes in the text the
    // parser was given: in an escaped copy, each mark before the fault has grown from 3 bytes to
    // 6.
    if (parseError.error != QJsonParseError::NoError)
        throw CorruptStateError(QStringLiteral("offset %1: %2")
                                    .arg(parseError.offset)
                                    .arg(parseError.errorString())
                                    .toStdString());
    if (!document.isObject())
        fail(root, "not an object");
    // Needs a name of its own, because the reader below refers to it until the end of the
    // function.
    const QJsonObject object = document.object();
    const Members members(object, root);

    const bool isPaused = members.boolean("isPaused"_key);
    // Kept as a named local because each element's Where points back to it; with a temporary, that
    // pointer would dangle by the next statement.
    const Where itemsAt = members.at("items"_key);
    const QJsonArray itemArray = members.array("items"_key);
    QList<TaskItem> items;
    items.reserve(itemArray.size());
    for (qsizetype i = 0; i < itemArray.size(); ++i) {
        const Where at = itemsAt.element(i);
        items.append(readItem(objectValue(itemArray[i], at), at));
    }
    const Where slotsAt = members.at("slots"_key);
    const QJsonArray slotArray = members.array("slots"_key);
    QList<BalloonSlot> slots;
    slots.reserve(slotArray.size());
    for (qsizetype i = 0; i < slotArray.size(); ++i) {
        const Where at = slotsAt.element(i);
        slots.append(readSlot(objectValue(slotArray[i], at), at));
    }
    // Reached only after every item and slot has been read. An earlier throw destroys the local
    // lists, and the caller gets nothing.
    return AppState(std::move(slots), std::move(items), isPaused);
}

} // namespace StateJson
