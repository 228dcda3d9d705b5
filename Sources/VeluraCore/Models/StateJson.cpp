#include "Models/StateJson.h"

#include "Models/JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QUuid>
#include <QVariant>

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace {

// ---- writing ----

// A number without a JSON form: QJsonDocument would silently write it as null.
struct NonFiniteNumber {
    QString field;
};

double finite(double value, std::string_view field) {
    if (!std::isfinite(value))
        throw NonFiniteNumber{QString::fromLatin1(field.data(), qsizetype(field.size()))};
    return value;
}

// Upper case, without braces: 8-4-4-4-12 hexadecimal digits.
void putUuid(JsonWriter& out, const QUuid& id) {
    static constexpr char hex[] = "0123456789ABCDEF";
    char text[36];
    char* p = text;
    const auto bytes = [&](std::uint64_t value, int count) {
        for (int shift = count * 8 - 4; shift >= 0; shift -= 4)
            *p++ = hex[(value >> shift) & 0xf];
    };
    bytes(id.data1, 4);
    *p++ = '-';
    bytes(id.data2, 2);
    *p++ = '-';
    bytes(id.data3, 2);
    *p++ = '-';
    bytes(id.data4[0], 1);
    bytes(id.data4[1], 1);
    *p++ = '-';
    for (int i = 2; i < 8; ++i)
        bytes(id.data4[i], 1);
    out.value(std::string_view(text, sizeof text));
}

void putDate(JsonWriter& out, std::string_view key, const std::optional<Date>& date) {
    if (!date)
        return;
    out.key(key);
    out.value(finite(date->secondsSinceReference, key));
}

// The enumerations' raw values as UTF-8, converted once per file rather than once per item.
struct RawValues {
    std::array<QByteArray, allItemKinds.size()> kinds;
    std::array<QByteArray, allReminderModes.size()> modes;

    RawValues() {
        for (ItemKind kind : allItemKinds)
            kinds[std::size_t(kind)] = rawValue(kind).toUtf8();
        for (ReminderMode mode : allReminderModes)
            modes[std::size_t(mode)] = rawValue(mode).toUtf8();
    }
    std::string_view of(ItemKind kind) const { return view(kinds[std::size_t(kind)]); }
    std::string_view of(ReminderMode mode) const { return view(modes[std::size_t(mode)]); }
    static std::string_view view(const QByteArray& bytes) {
        return std::string_view(bytes.constData(), std::size_t(bytes.size()));
    }
};

// Every object's keys are written in ascending order, as QJsonObject used to sort them.
void putRule(JsonWriter& out, const ReminderRule& rule, const RawValues& raw) {
    out.beginObject();
    out.key("endMinute");
    out.value(rule.endMinute);
    out.key("intervalMinutes");
    out.value(rule.intervalMinutes);
    out.key("mode");
    out.value(raw.of(rule.mode));
    out.key("startMinute");
    out.value(rule.startMinute);
    out.key("times");
    out.beginArray();
    for (std::int64_t minute : rule.times)
        out.value(minute);
    out.endArray();
    out.key("weekdays");
    out.beginArray();
    for (std::int64_t day : rule.weekdays)
        out.value(day);
    out.endArray();
    out.endObject();
}

void putItem(JsonWriter& out, const TaskItem& item, const RawValues& raw) {
    out.beginObject();
    putDate(out, "acknowledgedDueAt", item.acknowledgedDueAt);
    putDate(out, "completedAt", item.completedAt);
    putDate(out, "createdAt", item.createdAt);
    putDate(out, "dueAt", item.dueAt);
    out.key("id");
    putUuid(out, item.id);
    out.key("isEnabled");
    out.value(item.isEnabled);
    out.key("kind");
    out.value(raw.of(item.kind));
    putDate(out, "lastReminderAt", item.lastReminderAt);
    if (item.reminder) {
        out.key("reminder");
        putRule(out, *item.reminder, raw);
    }
    putDate(out, "snoozedUntil", item.snoozedUntil);
    out.key("title");
    out.value(QStringView(item.title));
    out.endObject();
}

void putSlot(JsonWriter& out, const BalloonSlot& slot) {
    out.beginObject();
    if (slot.depthSeed) {
        out.key("depthSeed");
        out.value(finite(*slot.depthSeed, "depthSeed"));
    }
    out.key("id");
    putUuid(out, slot.id);
    if (slot.itemId) {
        out.key("itemID");
        putUuid(out, *slot.itemId);
    }
    out.key("skin");
    out.value(slot.skin);
    out.endObject();
}

// ---- reading ----

[[noreturn]] void fail(const QString& where, const QString& what) {
    throw CorruptStateError((where + QStringLiteral(": ") + what).toStdString());
}

QString at(const QString& path, const QString& key) {
    return path.isEmpty() ? key : path + QLatin1Char('.') + key;
}

QString at(const QString& path, qsizetype index) {
    return path + QStringLiteral("[%1]").arg(index);
}

// Present and not null; a missing required key is a fault.
QJsonValue required(const QJsonObject& object, const QString& path, const QString& key) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        fail(at(path, key), QStringLiteral("missing"));
    return value;
}

// Absent and null both mean no value.
std::optional<QJsonValue> optional(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}

// Qt's parser already keeps every number with an integral value that fits in 64 bits as an
// integer, whether written 3, 3.0 or 3e0, so those are taken; what it keeps as a double is either
// fractional or too large.
std::int64_t integerValue(const QJsonValue& value, const QString& where) {
    if (!value.isDouble())
        fail(where, QStringLiteral("not a number"));
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    const double d = value.toDouble();
    if (std::isfinite(d) && d == std::trunc(d))
        fail(where, QStringLiteral("integer out of range"));
    fail(where, QStringLiteral("not an integer"));
}

double numberValue(const QJsonValue& value, const QString& where) {
    if (!value.isDouble())
        fail(where, QStringLiteral("not a number"));
    return value.toDouble();
}

QString stringValue(const QJsonValue& value, const QString& where) {
    if (!value.isString())
        fail(where, QStringLiteral("not a string"));
    return value.toString();
}

bool boolValue(const QJsonValue& value, const QString& where) {
    if (!value.isBool())
        fail(where, QStringLiteral("not true or false"));
    return value.toBool();
}

QJsonArray arrayValue(const QJsonValue& value, const QString& where) {
    if (!value.isArray())
        fail(where, QStringLiteral("not an array"));
    return value.toArray();
}

QJsonObject objectValue(const QJsonValue& value, const QString& where) {
    if (!value.isObject())
        fail(where, QStringLiteral("not an object"));
    return value.toObject();
}

bool isHex(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// Only the 36-character 8-4-4-4-12 form; QUuid alone would also take braces.
QUuid uuidValue(const QJsonValue& value, const QString& where) {
    const QString text = stringValue(value, where);
    bool wellFormed = text.size() == 36;
    for (qsizetype i = 0; wellFormed && i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        wellFormed = hyphen ? text[i] == QLatin1Char('-') : isHex(text[i]);
    }
    if (!wellFormed)
        fail(where, QStringLiteral("not a UUID"));
    return QUuid::fromString(text);
}

Date dateValue(const QJsonValue& value, const QString& where) {
    return Date{numberValue(value, where)};
}

std::optional<Date> optionalDate(const QJsonObject& object, const QString& path,
                                 const QString& key) {
    const auto value = optional(object, key);
    if (!value)
        return std::nullopt;
    return dateValue(*value, at(path, key));
}

ReminderRule readRule(const QJsonObject& object, const QString& path) {
    const auto integer = [&](const QString& key) {
        return integerValue(required(object, path, key), at(path, key));
    };
    ReminderRule rule;
    rule.endMinute = integer(QStringLiteral("endMinute"));
    rule.intervalMinutes = integer(QStringLiteral("intervalMinutes"));
    const QString modePath = at(path, QStringLiteral("mode"));
    const auto mode = reminderModeFromRawValue(
        stringValue(required(object, path, QStringLiteral("mode")), modePath));
    if (!mode)
        fail(modePath, QStringLiteral("not a reminder mode"));
    rule.mode = *mode;
    rule.startMinute = integer(QStringLiteral("startMinute"));
    const QString timesPath = at(path, QStringLiteral("times"));
    const QJsonArray times = arrayValue(required(object, path, QStringLiteral("times")), timesPath);
    for (qsizetype i = 0; i < times.size(); ++i)
        rule.times.append(integerValue(times[i], at(timesPath, i)));
    const QString daysPath = at(path, QStringLiteral("weekdays"));
    const QJsonArray days =
        arrayValue(required(object, path, QStringLiteral("weekdays")), daysPath);
    for (qsizetype i = 0; i < days.size(); ++i)
        rule.weekdays.insert(integerValue(days[i], at(daysPath, i)));
    return rule;
}

TaskItem readItem(const QJsonObject& object, const QString& path) {
    TaskItem item;
    item.acknowledgedDueAt = optionalDate(object, path, QStringLiteral("acknowledgedDueAt"));
    item.completedAt = optionalDate(object, path, QStringLiteral("completedAt"));
    item.createdAt = dateValue(required(object, path, QStringLiteral("createdAt")),
                               at(path, QStringLiteral("createdAt")));
    item.dueAt = optionalDate(object, path, QStringLiteral("dueAt"));
    item.id =
        uuidValue(required(object, path, QStringLiteral("id")), at(path, QStringLiteral("id")));
    item.isEnabled = boolValue(required(object, path, QStringLiteral("isEnabled")),
                               at(path, QStringLiteral("isEnabled")));
    const QString kindPath = at(path, QStringLiteral("kind"));
    const auto kind =
        itemKindFromRawValue(stringValue(required(object, path, QStringLiteral("kind")), kindPath));
    if (!kind)
        fail(kindPath, QStringLiteral("not an item kind"));
    item.kind = *kind;
    item.lastReminderAt = optionalDate(object, path, QStringLiteral("lastReminderAt"));
    if (const auto rule = optional(object, QStringLiteral("reminder"))) {
        const QString rulePath = at(path, QStringLiteral("reminder"));
        item.reminder = readRule(objectValue(*rule, rulePath), rulePath);
    }
    item.snoozedUntil = optionalDate(object, path, QStringLiteral("snoozedUntil"));
    item.title = stringValue(required(object, path, QStringLiteral("title")),
                             at(path, QStringLiteral("title")));
    return item;
}

BalloonSlot readSlot(const QJsonObject& object, const QString& path) {
    BalloonSlot slot;
    if (const auto seed = optional(object, QStringLiteral("depthSeed")))
        slot.depthSeed = numberValue(*seed, at(path, QStringLiteral("depthSeed")));
    slot.id =
        uuidValue(required(object, path, QStringLiteral("id")), at(path, QStringLiteral("id")));
    if (const auto itemId = optional(object, QStringLiteral("itemID")))
        slot.itemId = uuidValue(*itemId, at(path, QStringLiteral("itemID")));
    slot.skin = integerValue(required(object, path, QStringLiteral("skin")),
                             at(path, QStringLiteral("skin")));
    return slot;
}

} // namespace

namespace StateJson {

std::optional<QByteArray> encode(const AppState& state, QString* error) {
    try {
        // Roughly what a completed to-do and a balloon take, so the buffer rarely grows.
        JsonWriter out(state.items.size() * 360 + state.slots.size() * 160 + 64);
        const RawValues raw;
        out.beginObject();
        out.key("isPaused");
        out.value(state.isPaused);
        out.key("items");
        out.beginArray();
        for (const TaskItem& item : state.items)
            putItem(out, item, raw);
        out.endArray();
        out.key("slots");
        out.beginArray();
        for (const BalloonSlot& slot : state.slots)
            putSlot(out, slot);
        out.endArray();
        out.endObject();
        return out.take();
    } catch (const NonFiniteNumber& fault) {
        if (error)
            *error = QStringLiteral("%1 不是有限数值，无法写成 JSON。").arg(fault.field);
        return std::nullopt;
    }
}

AppState decode(const QByteArray& bytes) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        fail(QStringLiteral("offset %1").arg(parseError.offset), parseError.errorString());
    if (!document.isObject())
        fail(QStringLiteral("root"), QStringLiteral("not an object"));
    const QJsonObject root = document.object();

    const bool isPaused =
        boolValue(required(root, {}, QStringLiteral("isPaused")), QStringLiteral("isPaused"));
    const QJsonArray itemArray =
        arrayValue(required(root, {}, QStringLiteral("items")), QStringLiteral("items"));
    QList<TaskItem> items;
    items.reserve(itemArray.size());
    for (qsizetype i = 0; i < itemArray.size(); ++i) {
        const QString path = at(QStringLiteral("items"), i);
        items.append(readItem(objectValue(itemArray[i], path), path));
    }
    const QJsonArray slotArray =
        arrayValue(required(root, {}, QStringLiteral("slots")), QStringLiteral("slots"));
    QList<BalloonSlot> slots;
    slots.reserve(slotArray.size());
    for (qsizetype i = 0; i < slotArray.size(); ++i) {
        const QString path = at(QStringLiteral("slots"), i);
        slots.append(readSlot(objectValue(slotArray[i], path), path));
    }
    return AppState(std::move(slots), std::move(items), isPaused);
}

} // namespace StateJson
