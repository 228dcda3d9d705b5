/*
 * Checks that an AppState survives its trip through JSON and that the text has exactly the form
 * QJsonDocument would give it. Three sources feed the tests: one fixed state that uses every
 * field, awkward hand-picked titles and numbers, and seeded random states. The text from the
 * encoder is compared with a reference built through Qt's JSON classes, then decoded and compared
 * with the state it came from. Faulty input is made by editing an encoded document, so each case
 * differs from a good file in one place. The last tests drive the piecewise encoder, whose joined
 * pieces must equal the text encoded in one go.
 */
#include "Fixtures.h"
#include "Models/StateJson.h"
#include "Models/StateJsonEncoder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>

namespace {

// A state that sets every field somewhere, with dates that do not print as short decimals.
AppState everyFieldState() {
    // The second argument is the due date and the fourth the creation date. The negative creation
    // date puts a minus sign and a long fraction into the same number.
    TaskItem todo = Fixtures::todo(QStringLiteral("交房租"), Date{800000000.1}, Fixtures::uuid(1),
                                   Date{-12345.678901234567});
    todo.snoozedUntil = Date{800000600.3333333};
    todo.acknowledgedDueAt = Date{799999999.9999999};

    TaskItem done = Fixtures::todo(QStringLiteral("已完成"), std::nullopt, Fixtures::uuid(2));
    // The next double above 800000000. Neighbouring doubles are about 0.00000012 apart at this
    // size, so a writer that rounds to fewer digits would read back as the whole number and fail
    // the comparison.
    done.completedAt = Date{std::nextafter(800000000.0, 1e300)};

    TaskItem longTerm = Fixtures::todo(QStringLiteral("学日语"), std::nullopt, Fixtures::uuid(3));
    longTerm.kind = ItemKind::longTerm;

    TaskItem reminder = Fixtures::todo(QStringLiteral("喝水"), std::nullopt, Fixtures::uuid(4));
    reminder.kind = ItemKind::reminder;
    reminder.isEnabled = false;
    reminder.reminder =
        ReminderRule{ReminderMode::fixed, {1, 4, 7}, {480, 750, 1439}, 540, 1080, 45};
    // Zero is a date that is present, not a missing one. A writer that tested the number instead
    // of the optional would drop the key, and the state read back would differ.
    reminder.lastReminderAt = Date{0.0};

    // The three balloons cover the combinations the tests pick by index: 0 has an item and a seed,
    // 1 has only a seed, 2 has neither. A case that removes or nulls a key needs a balloon that
    // has it.
    const QList<BalloonSlot> slots = {
        BalloonSlot{Fixtures::uuid(10), 23, todo.id, 0.1234567890123456},
        BalloonSlot{Fixtures::uuid(11), 0, std::nullopt, 1.0},
        BalloonSlot{Fixtures::uuid(12), 7, std::nullopt, std::nullopt},
    };
    return AppState(slots, {todo, done, longTerm, reminder}, true);
}

// Parses the encoder's own output, so edits start from a document the reader accepts. If encoding
// fails, value() throws and the calling test fails there instead of going on with an empty object.
QJsonObject rootObject(const AppState& state) {
    const auto bytes = StateJson::encode(state);
    return QJsonDocument::fromJson(bytes.value()).object();
}

QByteArray text(const QJsonObject& root) {
    return QJsonDocument(root).toJson();
}

// Edits one object inside the every-field document and returns the whole text.
using Edit = std::function<void(QJsonObject&)>;

// Each call encodes and parses the state afresh, so an edit made for one data row cannot leak into
// the next.
QByteArray editedRoot(const Edit& edit) {
    QJsonObject root = rootObject(everyFieldState());
    edit(root);
    return text(root);
}

// QJsonArray and QJsonObject are values, so toArray() and toObject() give copies. The edited
// element has to go back into the array and the array back into the root; without either step the
// edit would be lost and the text would stay valid.
QByteArray editedElement(const QString& array, int index, const Edit& edit) {
    return editedRoot([&](QJsonObject& root) {
        QJsonArray elements = root.value(array).toArray();
        QJsonObject element = elements.at(index).toObject();
        edit(element);
        elements.replace(index, element);
        root.insert(array, elements);
    });
}

// items[3] is the reminder, whose rule sits under "reminder".
QByteArray editedRule(const Edit& edit) {
    // One level deeper than editedElement, with the same need to write back: the rule is a copy,
    // and only the insert puts its changes into the item that editedElement then stores.
    return editedElement(QStringLiteral("items"), 3, [&](QJsonObject& item) {
        QJsonObject rule = item.value(QStringLiteral("reminder")).toObject();
        edit(rule);
        item.insert(QStringLiteral("reminder"), rule);
    });
}

// The lambda copies the key and the value, because the Edit it returns may be called after this
// function has ended.
Edit setting(const QString& key, const QJsonValue& value) {
    return [=](QJsonObject& object) { object.insert(key, value); };
}

// Removing a key that is not there does nothing and reports nothing, so a misspelt key leaves the
// document as it was.
Edit removing(const QString& key) {
    return [=](QJsonObject& object) { object.remove(key); };
}

// A JSON value the QJsonValue API cannot build exactly: spliced into the text instead.
QByteArray withRawValue(const QByteArray& document, const QByteArray& placeholder,
                        const QByteArray& raw) {
    // The quotes go away together with the placeholder: "SKIN" with its quotes becomes 3e1, a bare
    // number. Every occurrence is replaced, so the placeholder must not appear as a whole string
    // elsewhere. The key "skin" stays because the match is case-sensitive.
    QByteArray result = document;
    result.replace('"' + placeholder + '"', raw);
    return result;
}

// Compares representations, not values: 0.0 == -0.0 is true, but their sign bits differ and this
// returns false. That makes it stricter than == for checking what a date reads back as.
bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The form QJsonDocument gives the same state: what the file looked like before the direct
// writer, kept here as the reference the writer's text must match byte for byte.
QJsonObject referenceRule(const ReminderRule& rule) {
    // The casts pick the qint64 overload of QJsonValue. Where std::int64_t is long and qint64 is
    // long long, the uncast value would match several overloads equally well and not compile.
    // Weekdays come out ascending because the rule keeps them in a std::set.
    QJsonArray weekdays;
    for (std::int64_t day : rule.weekdays)
        weekdays.append(qint64(day));
    QJsonArray times;
    for (std::int64_t minute : rule.times)
        times.append(qint64(minute));
    return QJsonObject{{"endMinute", qint64(rule.endMinute)},
                       {"intervalMinutes", qint64(rule.intervalMinutes)},
                       {"mode", rawValue(rule.mode)},
                       {"startMinute", qint64(rule.startMinute)},
                       {"times", times},
                       {"weekdays", weekdays}};
}

QByteArray referenceText(const AppState& state) {
    // QUuid prints lower-case digits, while the file format uses upper case without braces.
    const auto uuid = [](const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); };
    QJsonArray items;
    for (const TaskItem& item : state.items) {
        QJsonObject object;
        // An absent date leaves its key out; it is not written as null. The same holds below for
        // the rule, the seed and the item of a balloon.
        const auto date = [&](const char* key, const std::optional<Date>& value) {
            if (value)
                object.insert(QLatin1String(key), value->secondsSinceReference);
        };
        // The order of these inserts has no effect on the text, since QJsonObject keeps its keys
        // sorted. This is why the reference can serve as the model for the writer's key order.
        date("acknowledgedDueAt", item.acknowledgedDueAt);
        date("completedAt", item.completedAt);
        date("createdAt", item.createdAt);
        date("dueAt", item.dueAt);
        object.insert(QStringLiteral("id"), uuid(item.id));
        object.insert(QStringLiteral("isEnabled"), item.isEnabled);
        object.insert(QStringLiteral("kind"), rawValue(item.kind));
        date("lastReminderAt", item.lastReminderAt);
        if (item.reminder)
            object.insert(QStringLiteral("reminder"), referenceRule(*item.reminder));
        date("snoozedUntil", item.snoozedUntil);
        object.insert(QStringLiteral("title"), item.title);
        items.append(object);
    }
    QJsonArray slots;
    for (const BalloonSlot& slot : state.slots) {
        QJsonObject object{{"id", uuid(slot.id)}, {"skin", qint64(slot.skin)}};
        if (slot.depthSeed)
            object.insert(QStringLiteral("depthSeed"), *slot.depthSeed);
        if (slot.itemId)
            object.insert(QStringLiteral("itemID"), uuid(*slot.itemId));
        slots.append(object);
    }
    const QJsonObject root{{"isPaused", state.isPaused}, {"items", items}, {"slots", slots}};
    // The one deliberate difference: Qt's reader drops a raw U+FEFF that starts a string, so the
    // writer escapes every U+FEFF.
    return QJsonDocument(root).toJson(QJsonDocument::Indented).replace("\xEF\xBB\xBF", "\\ufeff");
}

// Every object's keys strictly ascending, read off the text: one member per line, a member's key
// first on its line, four spaces per level.
bool keysAscendInText(const QByteArray& text, QByteArray* where) {
    // One slot per nesting level holds the last key seen there. A null entry means that no key has
    // been seen yet in the object now open at that level.
    QList<QByteArray> lastKey(16);
    // Splitting on newlines is sound because JSON escapes a newline inside a string, so no title
    // can break a line in two.
    for (const QByteArray& line : text.split('\n')) {
        qsizetype indent = 0;
        while (indent < line.size() && line[indent] == ' ')
            ++indent;
        // Keys of the root have four spaces and depth 1; keys of an item have twelve and depth 3;
        // keys of its rule have sixteen and depth 4.
        const qsizetype depth = indent / 4;
        // The check is on depth + 1 because an opening bracket below writes to the next level.
        // With sixteen entries, depth 14 is the deepest that passes, and it may still touch entry
        // 15.
        if (depth + 1 >= lastKey.size()) {
            *where = "nested too deep";
            return false;
        }
        // A line that starts with a quote is taken for a member. That holds here because the
        // arrays of this format contain objects or numbers; a string element would be mistaken for
        // a key.
        if (indent < line.size() && line[indent] == '"') {
            // The key lies between the opening quote and the next one. For "items" after four
            // spaces the quotes are at 4 and 10, so the length is 10 - 4 - 1 = 5. Keys with an
            // escaped quote would be cut short, but the format has none.
            const QByteArray key = line.mid(indent + 1, line.indexOf('"', indent + 1) - indent - 1);
            // The test is strict, so a key written twice in one object fails as well as one out of
            // order.
            if (!lastKey[depth].isNull() && !(lastKey[depth] < key)) {
                *where = lastKey[depth] + " before " + key;
                return false;
            }
            lastKey[depth] = key;
        }
        // A new object or array starts without a previous key. Without this reset the first key of
        // the second item would be compared with "title", the last key of the first, and fail.
        if (line.endsWith('{') || line.endsWith('['))
            lastKey[depth + 1] = QByteArray();
    }
    return true;
}

// A state with every field set, around one awkward title and one awkward number.
AppState awkwardState(const QString& title, double number) {
    // The number appears in several derived forms, so one row tests several digit patterns. Each
    // derived value stays finite for a finite input, even the largest double, so encoding must
    // succeed. For 0.0 the creation date becomes -0.0, and nextafter towards 0.0 stays at zero.
    TaskItem full = Fixtures::todo(title, Date{number}, Fixtures::uuid(1), Date{-number});
    full.kind = ItemKind::reminder;
    full.completedAt = Date{number / 3};
    full.snoozedUntil = Date{number * 0.5};
    full.acknowledgedDueAt = Date{std::nextafter(number, 0.0)};
    full.lastReminderAt = Date{number + 1};
    full.isEnabled = false;
    // The weekdays and minutes go far beyond what a calendar allows, up to both ends of the 64-bit
    // range. The test demands that they read back unchanged, so the JSON layer checks that they
    // are integers and leaves their range alone.
    full.reminder = ReminderRule{ReminderMode::interval,
                                 {std::numeric_limits<std::int64_t>::min(), 0, 7},
                                 {std::numeric_limits<std::int64_t>::max(), -1, 0},
                                 -5,
                                 1440,
                                 1};
    // Doubling the title puts its end next to its start. For the title made of a low surrogate
    // followed by a high one, the seam in the middle forms a valid pair while the outer two stay
    // alone.
    const TaskItem plain = Fixtures::todo(title + title, std::nullopt, Fixtures::uuid(2));
    const QList<BalloonSlot> slots = {
        BalloonSlot{QUuid::fromString(QStringLiteral("abcdef01-2345-6789-abcd-ef0123456789")), 23,
                    plain.id, number},
        BalloonSlot{Fixtures::uuid(3), -1, std::nullopt, std::nullopt},
    };
    return AppState(slots, {full, plain}, true);
}

// Seeded, so a failure names a state that can be built again.
class RandomStates {
public:
    explicit RandomStates(std::uint64_t seed)
        : m_random(seed) {}

    // Lists may be empty: below(6) gives 0 to 5 items and below(5) gives 0 to 4 balloons. The
    // braces around the balloon's values fix their evaluation order from left to right, which
    // keeps the sequence of draws the same for every compiler.
    AppState next() {
        QList<TaskItem> items;
        for (int n = below(6); n > 0; --n)
            items.append(item());
        QList<BalloonSlot> slots;
        for (int n = below(5); n > 0; --n)
            slots.append(BalloonSlot{uuid(), integer(), maybe(uuid()), maybe(number())});
        return AppState(slots, items, below(2) == 1);
    }

private:
    // Gives 0 to n - 1; n must be positive, as zero would divide by zero. A plain remainder is
    // used with an engine whose output the C++ standard fixes, so a seed gives the same states on
    // every platform, which the standard distributions do not promise.
    int below(int n) { return int(m_random() % std::uint64_t(n)); }

    // The argument is drawn before the coin is tossed, so the generator advances equally whether
    // the value is kept or dropped.
    template <typename T>
    std::optional<T> maybe(T value) {
        return below(2) ? std::optional<T>(value) : std::nullopt;
    }

    // A third of the values lie from -10 to 1489, around the 1440 minutes of a day; a third take
    // all 64 bits at random; the rest are exactly the smallest or the largest value, where a
    // detour through double would show.
    std::int64_t integer() {
        switch (below(3)) {
        case 0:
            return below(1500) - 10;
        case 1:
            return std::int64_t(m_random());
        default:
            return below(2) ? std::numeric_limits<std::int64_t>::min()
                            : std::numeric_limits<std::int64_t>::max();
        }
    }

    // Any finite double, biased towards the ones whose digits are hard to lay out.
    double number() {
        // Random bits can spell an infinity or a NaN, which have no JSON form and would make
        // encoding fail. The loop draws again until the number is finite.
        for (;;) {
            double d = 0;
            switch (below(5)) {
            case 0: {
                const std::uint64_t bits = m_random();
                std::memcpy(&d, &bits, sizeof d);
                break;
            }
            case 1: { // few significant digits: ties between fixed and exponent form
                // One to three digits with an exponent from -25 to 24, such as 250e-3, which is
                // 0.25. Going through strtod gives the double nearest to that short decimal.
                const std::string text =
                    std::to_string(1 + below(999)) + "e" + std::to_string(below(50) - 25);
                d = std::strtod(text.c_str(), nullptr);
                break;
            }
            case 2: // integral, on both sides of 2^53 and past 2^63
                // The shift leaves 53 bits, which a double holds exactly. Scaling by 2^-10 to 2^19
                // then gives magnitudes up to 2^72; trunc removes the fraction that a negative
                // exponent can leave.
                d = std::ldexp(double(m_random() >> 11), below(30) - 10);
                d = std::trunc(d);
                break;
            case 3:
                // Steps of 1/1024 second over 2^20 seconds, about twelve days. These sums are
                // exact in binary, so their decimal forms end after at most ten places.
                d = 800000000.0 + double(below(1 << 30)) / 1024;
                break;
            default:
                // Zero to 999 times the smallest subnormal. Zero is among them, and the sign flip
                // below can turn it into -0.0.
                d = std::numeric_limits<double>::denorm_min() * below(1000);
                break;
            }
            if (below(2))
                d = -d;
            if (std::isfinite(d))
                return d;
        }
    }

    QString title() {
        static const char16_t awkward[] = {
            0,     0x1f,   '"',    '\\',   '\n',   '\t',   '/',    0x7f,   0x80,   0xe9,   0x7ff,
            0x800, 0x4e2d, 0x2028, 0x2029, 0xfeff, 0xfffd, 0xffff, 0xd83d, 0xde00, 0xdbff, 0xdc00};
        QString text;
        // A third of the characters are printable ASCII, a sixth are any UTF-16 unit and half come
        // from the list above. Units are drawn one at a time, so surrogate halves turn up paired,
        // alone and in the wrong order.
        for (int n = below(12); n > 0; --n) {
            if (below(3) == 0)
                text += QChar(char16_t(0x20 + below(0x5f)));
            else if (below(4) == 0)
                text += QChar(char16_t(m_random()));
            else
                text += QChar(awkward[below(int(std::size(awkward)))]);
        }
        return text;
    }

    QUuid uuid() {
        // Two separate statements fix which draw fills which half. No version or variant bits are
        // set, so the round trip also demands that the reader take a UUID by its shape and not by
        // its version.
        const std::uint64_t a = m_random();
        const std::uint64_t b = m_random();
        return QUuid(uint(a), ushort(a >> 32), ushort(a >> 48), uchar(b), uchar(b >> 8),
                     uchar(b >> 16), uchar(b >> 24), uchar(b >> 32), uchar(b >> 40), uchar(b >> 48),
                     uchar(b >> 56));
    }

    std::optional<Date> date() {
        if (below(2))
            return std::nullopt;
        return Date{number()};
    }

    TaskItem item() {
        TaskItem item;
        item.id = uuid();
        // The kind is drawn independently of the other fields, so a to-do may carry a reminder
        // rule and a reminder may lack one. The JSON layer has to keep such combinations as they
        // are.
        item.kind = allItemKinds[std::size_t(below(int(allItemKinds.size())))];
        item.title = title();
        item.createdAt = Date{number()};
        item.dueAt = date();
        item.completedAt = date();
        if (below(2)) {
            ReminderRule rule;
            rule.mode = allReminderModes[std::size_t(below(int(allReminderModes.size())))];
            // Weekdays are a set, so repeated draws merge and the rule may hold fewer than were
            // drawn. Times are a list and keep each draw.
            for (int n = below(8); n > 0; --n)
                rule.weekdays.insert(integer());
            for (int n = below(5); n > 0; --n)
                rule.times.append(integer());
            rule.startMinute = integer();
            rule.endMinute = integer();
            rule.intervalMinutes = integer();
            item.reminder = rule;
        }
        item.isEnabled = below(2) == 1;
        item.snoozedUntil = date();
        item.acknowledgedDueAt = date();
        item.lastReminderAt = date();
        return item;
    }

    // The only state of the class, advanced by each draw. Adding, removing or moving a draw in any
    // method changes all the states that follow for the same seed.
    std::mt19937_64 m_random;
};

} // namespace

// Qt Test finds the tests through the private slots and runs a slot ending in _data first, to fill
// the rows for the test of the same name. A pair must keep matching names, or the test runs
// without its rows.
class StateJsonTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writingReadingAndWritingAgainIsStable();
    void keysAreWrittenSortedWithUpperCaseUuids();
    void plainItemHasFiveKeys();
    void emptyBalloonWithoutSeedHasTwoKeys();
    void datesReadBackToTheLastBit_data();
    void datesReadBackToTheLastBit();
    void nullReadsAsAbsent_data();
    void nullReadsAsAbsent();
    void readingFaultsFailTheWholeFile_data();
    void readingFaultsFailTheWholeFile();
    void integerFieldsAcceptIntegralValues_data();
    void integerFieldsAcceptIntegralValues();
    void uuidsReadInEitherCase();
    void unknownKeysAreIgnoredAndDropped();
    void repeatedWeekdaysCollapse();
    void nonFiniteNumbersFailToEncode_data();
    void nonFiniteNumbersFailToEncode();
    void textMatchesQJsonDocument_data();
    void textMatchesQJsonDocument();
    void emptyListsMatchQJsonDocument();
    void randomStatesRoundTripInQJsonDocumentForm();
    void numbersMatchQJsonDocument_data();
    void numbersMatchQJsonDocument();
    void filesWrittenBeforeAreWrittenAgainByteForByte_data();
    void filesWrittenBeforeAreWrittenAgainByteForByte();
    void piecesJoinIntoTheWholeText_data();
    void piecesJoinIntoTheWholeText();
    void aLongTextComesInPiecesOfTheGivenSize();
    void aNumberWithoutJsonFormEndsThePieces();
};

void StateJsonTest::writingReadingAndWritingAgainIsStable() {
    const AppState state = everyFieldState();
    const auto first = StateJson::encode(state);
    QVERIFY(first.has_value());
    const AppState read = StateJson::decode(*first);
    QCOMPARE(read, state);
    const auto second = StateJson::encode(read);
    QVERIFY(second.has_value());
    // The parsed documents are compared before the bytes, so a failure here means the content
    // changed, while a failure on the next line alone means only the layout did.
    QCOMPARE(QJsonDocument::fromJson(*second), QJsonDocument::fromJson(*first));
    QCOMPARE(*second, *first);

    // An empty list of balloons stays empty instead of becoming the first-run set.
    const AppState empty(QList<BalloonSlot>{}, {}, false);
    QCOMPARE(StateJson::decode(StateJson::encode(empty).value()), empty);
}

void StateJsonTest::keysAreWrittenSortedWithUpperCaseUuids() {
    // One item with all eleven keys, written after the root's "isPaused".
    TaskItem item = everyFieldState().items.value(3);
    item.dueAt = item.completedAt = item.snoozedUntil = item.acknowledgedDueAt = Date{1.5};
    const BalloonSlot slot{Fixtures::uuid(10), 1, std::nullopt, 0.5};
    const QByteArray bytes =
        StateJson::encode(AppState(QList<BalloonSlot>{slot}, {item}, false)).value();
    // Pretty-printed: one member per line.
    QVERIFY(bytes.count('\n') > 20);

    const QList<QByteArray> rootKeys = {"\"isPaused\"", "\"items\"", "\"slots\""};
    const QList<QByteArray> itemKeys = {"\"acknowledgedDueAt\"",
                                        "\"completedAt\"",
                                        "\"createdAt\"",
                                        "\"dueAt\"",
                                        "\"id\"",
                                        "\"isEnabled\"",
                                        "\"kind\"",
                                        "\"lastReminderAt\"",
                                        "\"reminder\"",
                                        "\"snoozedUntil\"",
                                        "\"title\""};
    // Looks for each key after the place where the one before it was found, starting at 0 for the
    // first. It returns false if a key is missing or stands only before its predecessor. The
    // quotes in the search text keep "id" from matching inside a longer name.
    const auto inOrder = [&](const QList<QByteArray>& keys) {
        qsizetype last = -1;
        for (const QByteArray& key : keys) {
            const qsizetype at = bytes.indexOf(key, last + 1);
            if (at < 0)
                return false;
            last = at;
        }
        return true;
    };
    QVERIFY(inOrder(rootKeys));
    // With one item in the document and the balloons written after the items, the eleven keys in
    // this order can be matched within that item.
    QVERIFY(inOrder(itemKeys));
    QVERIFY(inOrder({"\"endMinute\"", "\"intervalMinutes\"", "\"mode\"", "\"startMinute\"",
                     "\"times\"", "\"weekdays\""}));
    QVERIFY(inOrder({"\"depthSeed\"", "\"id\"", "\"skin\""}));

    const QByteArray id = Fixtures::uuid(10).toString(QUuid::WithoutBraces).toUpper().toLatin1();
    QVERIFY(bytes.contains("\"" + id + "\""));
    // Rules out the braced form that QUuid prints by default; the line before would also fail for
    // it, and this one names the reason.
    QVERIFY(!bytes.contains('{' + id));
    // The balloon here has no item, so this checks that an absent value leaves no key behind
    // instead of a null.
    QVERIFY(!bytes.contains("null"));
}

void StateJsonTest::plainItemHasFiveKeys() {
    const TaskItem item = Fixtures::todo(QStringLiteral("买牛奶"));
    const QJsonObject root = rootObject(AppState(QList<BalloonSlot>{}, {item}, false));
    const QJsonObject object = root.value(QStringLiteral("items")).toArray().at(0).toObject();
    // QJsonObject::keys() is sorted whatever the order in the text, so this checks which keys
    // exist and not how they were ordered.
    QCOMPARE(object.keys(), QStringList({"createdAt", "id", "isEnabled", "kind", "title"}));
    QCOMPARE(object.value(QStringLiteral("kind")).toString(), QStringLiteral("todo"));
    QCOMPARE(object.value(QStringLiteral("isEnabled")), QJsonValue(true));
    QCOMPARE(root.keys(), QStringList({"isPaused", "items", "slots"}));
}

void StateJsonTest::emptyBalloonWithoutSeedHasTwoKeys() {
    const BalloonSlot slot{Fixtures::uuid(5), 9, std::nullopt, std::nullopt};
    const AppState state(QList<BalloonSlot>{slot}, {}, false);
    const QByteArray bytes = StateJson::encode(state).value();
    const QJsonObject object = QJsonDocument::fromJson(bytes)
                                   .object()
                                   .value(QStringLiteral("slots"))
                                   .toArray()
                                   .at(0)
                                   .toObject();
    QCOMPARE(object.keys(), QStringList({"id", "skin"}));
    QCOMPARE(object.value(QStringLiteral("skin")).toInteger(), 9);

    // The missing keys must come back as empty optionals. A seed read as 0.0 would be a different
    // balloon.
    const BalloonSlot read = StateJson::decode(bytes).slots.value(0);
    QVERIFY(!read.itemId.has_value());
    QVERIFY(!read.depthSeed.has_value());
    QCOMPARE(read, slot);
}

void StateJsonTest::datesReadBackToTheLastBit_data() {
    QTest::addColumn<double>("seconds");
    QTest::newRow("reference") << 0.0;
    QTest::newRow("tenth") << 0.1;
    QTest::newRow("sub-microsecond") << 800000000.123456789;
    QTest::newRow("next after whole") << std::nextafter(800000000.0, 0.0);
    QTest::newRow("before 2001") << -978307200.5;
    QTest::newRow("smallest subnormal") << std::numeric_limits<double>::denorm_min();
    QTest::newRow("huge") << 1.7976931348623157e308;
    QTest::newRow("third") << 1.0 / 3.0;
}

void StateJsonTest::datesReadBackToTheLastBit() {
    QFETCH(double, seconds);
    TaskItem item =
        Fixtures::todo(QStringLiteral("x"), Date{seconds}, Fixtures::uuid(1), Date{-seconds});
    // Dividing by 1e300 sends the seed to the other end of the range: the huge row becomes about
    // 1.8e8, the everyday dates become values near 1e-291, and the subnormal underflows to zero.
    const BalloonSlot slot{Fixtures::uuid(2), 0, item.id, seconds / 1e300};
    const AppState read = StateJson::decode(
        StateJson::encode(AppState(QList<BalloonSlot>{slot}, {item}, false)).value());
    QVERIFY(sameBits(read.items.value(0).dueAt.value().secondsSinceReference, seconds));
    // For the row with 0.0 the creation date is -0.0, but plain 0 is expected back, as the text
    // does not keep the sign of zero. The bitwise comparison would otherwise reject it.
    QVERIFY(
        sameBits(read.items.value(0).createdAt.secondsSinceReference, seconds == 0 ? 0 : -seconds));
    QVERIFY(sameBits(read.slots.value(0).depthSeed.value(), seconds / 1e300));
}

void StateJsonTest::nullReadsAsAbsent_data() {
    QTest::addColumn<QByteArray>("withNull");
    QTest::addColumn<QByteArray>("without");
    // Each row pairs two documents that differ in one member: null in the first, no key at all in
    // the second. The index has to name an object where that member is set, or the test's last
    // check fails.
    const auto itemCase = [](const char* name, int index, const QString& key) {
        QTest::newRow(name) << editedElement(QStringLiteral("items"), index,
                                             setting(key, QJsonValue::Null))
                            << editedElement(QStringLiteral("items"), index, removing(key));
    };
    itemCase("dueAt", 0, QStringLiteral("dueAt"));
    itemCase("snoozedUntil", 0, QStringLiteral("snoozedUntil"));
    itemCase("acknowledgedDueAt", 0, QStringLiteral("acknowledgedDueAt"));
    itemCase("completedAt", 1, QStringLiteral("completedAt"));
    itemCase("lastReminderAt", 3, QStringLiteral("lastReminderAt"));
    itemCase("reminder", 3, QStringLiteral("reminder"));
    const auto slotCase = [](const char* name, int index, const QString& key) {
        QTest::newRow(name) << editedElement(QStringLiteral("slots"), index,
                                             setting(key, QJsonValue::Null))
                            << editedElement(QStringLiteral("slots"), index, removing(key));
    };
    slotCase("itemID", 0, QStringLiteral("itemID"));
    slotCase("depthSeed", 1, QStringLiteral("depthSeed"));
}

void StateJsonTest::nullReadsAsAbsent() {
    QFETCH(QByteArray, withNull);
    QFETCH(QByteArray, without);
    // Makes sure the edit reached the text, so the row cannot pass by comparing two documents that
    // both lack the key.
    QVERIFY(withNull.contains("null"));
    const AppState read = StateJson::decode(withNull);
    QCOMPARE(read, StateJson::decode(without));
    // Shows that the member mattered: if the null were overlooked and the old value kept, or the
    // wrong key edited, the state would equal the unedited one.
    QVERIFY(read != everyFieldState());
}

void StateJsonTest::readingFaultsFailTheWholeFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QString items = QStringLiteral("items");
    const QString slots = QStringLiteral("slots");
    const auto item = [&](int index, const Edit& edit) {
        return editedElement(items, index, edit);
    };
    const auto slot = [&](int index, const Edit& edit) {
        return editedElement(slots, index, edit);
    };

    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("state");
    // The text ends with a newline, the closing brace and another newline. Dropping only one byte
    // would leave valid JSON; dropping three leaves the root object open.
    QTest::newRow("truncated") << StateJson::encode(everyFieldState()).value().chopped(3);
    QTest::newRow("trailing text") << QByteArray(R"({"isPaused":false,"items":[],"slots":[]} x)");
    // The bad byte sits under a key the reader does not know. Unknown keys are otherwise ignored,
    // so this checks that broken encoding fails the file wherever it stands.
    QTest::newRow("invalid UTF-8")
        << QByteArray("{\"isPaused\":false,\"items\":[],\"slots\":[],\"x\":\"\xff\"}");
    QTest::newRow("root array") << QByteArray("[]");
    QTest::newRow("root string") << QByteArray("\"state\"");

    QTest::newRow("no isPaused") << editedRoot(removing(QStringLiteral("isPaused")));
    QTest::newRow("no items") << editedRoot(removing(items));
    QTest::newRow("no slots") << editedRoot(removing(slots));
    QTest::newRow("isPaused null")
        << editedRoot(setting(QStringLiteral("isPaused"), QJsonValue::Null));
    QTest::newRow("isPaused string") << editedRoot(setting(QStringLiteral("isPaused"), "false"));
    QTest::newRow("isPaused number") << editedRoot(setting(QStringLiteral("isPaused"), 0));
    QTest::newRow("items object") << editedRoot(setting(items, QJsonObject()));
    QTest::newRow("item not object") << editedRoot(setting(items, QJsonArray{1}));
    QTest::newRow("slot not object") << editedRoot(setting(slots, QJsonArray{"slot"}));

    // The long-term item has just these five keys, so each row takes one required key away and
    // leaves no optional member that could be the cause of the failure.
    for (const char* key : {"createdAt", "id", "isEnabled", "kind", "title"})
        QTest::newRow(qPrintable(QStringLiteral("item without ") + key))
            << item(2, removing(QString::fromLatin1(key)));
    QTest::newRow("title null") << item(0, setting(QStringLiteral("title"), QJsonValue::Null));
    QTest::newRow("title number") << item(0, setting(QStringLiteral("title"), 7));
    QTest::newRow("createdAt string") << item(0, setting(QStringLiteral("createdAt"), "800000000"));
    QTest::newRow("dueAt bool") << item(0, setting(QStringLiteral("dueAt"), true));
    QTest::newRow("isEnabled number") << item(0, setting(QStringLiteral("isEnabled"), 1));
    QTest::newRow("kind capitalised") << item(0, setting(QStringLiteral("kind"), "Todo"));
    QTest::newRow("kind unknown") << item(0, setting(QStringLiteral("kind"), "task"));
    QTest::newRow("kind empty") << item(0, setting(QStringLiteral("kind"), ""));
    QTest::newRow("kind number") << item(0, setting(QStringLiteral("kind"), 0));
    QTest::newRow("reminder array") << item(3, setting(QStringLiteral("reminder"), QJsonArray()));

    for (const char* key :
         {"endMinute", "intervalMinutes", "mode", "startMinute", "times", "weekdays"})
        QTest::newRow(qPrintable(QStringLiteral("rule without ") + key))
            << editedRule(removing(QString::fromLatin1(key)));
    QTest::newRow("mode unknown") << editedRule(setting(QStringLiteral("mode"), "weekly"));
    QTest::newRow("mode capitalised") << editedRule(setting(QStringLiteral("mode"), "Fixed"));
    QTest::newRow("times not array") << editedRule(setting(QStringLiteral("times"), 480));
    QTest::newRow("time string") << editedRule(setting(QStringLiteral("times"), QJsonArray{"480"}));
    // Null stands for absence in an optional member, but inside a list it is no integer and fails
    // the file.
    QTest::newRow("weekday null") << editedRule(
        setting(QStringLiteral("weekdays"), QJsonArray{2, QJsonValue::Null}));
    // A fraction is refused, not rounded: 1.5 must become neither 1 nor 2.
    QTest::newRow("startMinute fractional")
        << editedRule(setting(QStringLiteral("startMinute"), 1.5));
    QTest::newRow("time fractional")
        << editedRule(setting(QStringLiteral("times"), QJsonArray{480.5}));
    QTest::newRow("weekday fractional")
        << editedRule(setting(QStringLiteral("weekdays"), QJsonArray{2.5}));

    for (const char* key : {"id", "skin"})
        QTest::newRow(qPrintable(QStringLiteral("slot without ") + key))
            << slot(1, removing(QString::fromLatin1(key)));
    QTest::newRow("skin string") << slot(0, setting(QStringLiteral("skin"), "3"));
    QTest::newRow("skin fractional") << slot(0, setting(QStringLiteral("skin"), 3.25));
    QTest::newRow("depthSeed string") << slot(0, setting(QStringLiteral("depthSeed"), "0.5"));
    QTest::newRow("itemID number") << slot(0, setting(QStringLiteral("itemID"), 1));
    const QByteArray overflowing = slot(0, setting(QStringLiteral("skin"), "SKIN"));
    // This is 2^63, one more than the largest signed 64-bit value. The other two rows, at 1e19 and
    // -1e19, are whole numbers too, so a reader that tests only for a fraction and then converts
    // would overflow.
    QTest::newRow("skin above 64 bits") << withRawValue(overflowing, "SKIN", "9223372036854775808");
    QTest::newRow("skin 1e19") << withRawValue(overflowing, "SKIN", "1e19");
    QTest::newRow("skin far below 64 bits") << withRawValue(overflowing, "SKIN", "-1e19");

    const QString good = QStringLiteral("00000000-0000-4000-8000-000000000001");
    // Each entry breaks the 8-4-4-4-12 form in one way. QUuid accepts some of them, such as the
    // braced one, so parsing through it is not check enough. The entry starting with seven zeros
    // still has 36 characters; only its first hyphen is one place early.
    const QStringList malformed = {
        QLatin1Char('{') + good + QLatin1Char('}'),
        QString(good).remove(QLatin1Char('-')),
        good.chopped(1),
        good + QLatin1Char('0'),
        good + QLatin1Char(' '),
        QStringLiteral("00000000-0000-4000-8000-00000000000G"),
        QStringLiteral("0000000-00000-4000-8000-000000000001"),
        QStringLiteral("00000000_0000_4000_8000_000000000001"),
        QStringLiteral("urn:uuid:") + good,
        QString(),
    };
    // Each malformed text is tried in the three places that hold a UUID. The itemID rows use
    // balloon 0, which carries an item; the optional key may be absent, but when present it must
    // be well formed.
    for (qsizetype i = 0; i < malformed.size(); ++i) {
        QTest::newRow(qPrintable(QStringLiteral("item id '%1'").arg(malformed[i])))
            << item(0, setting(QStringLiteral("id"), malformed[i]));
        QTest::newRow(qPrintable(QStringLiteral("slot id '%1'").arg(malformed[i])))
            << slot(1, setting(QStringLiteral("id"), malformed[i]));
        QTest::newRow(qPrintable(QStringLiteral("itemID '%1'").arg(malformed[i])))
            << slot(0, setting(QStringLiteral("itemID"), malformed[i]));
    }
}

// The exception type counts: a partly filled state, or an exception unrelated to
// CorruptStateError, fails the row.
void StateJsonTest::readingFaultsFailTheWholeFile() {
    QFETCH(QByteArray, bytes);
    QVERIFY_THROWS_EXCEPTION(CorruptStateError, StateJson::decode(bytes));
}

void StateJsonTest::integerFieldsAcceptIntegralValues_data() {
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("plain") << QByteArray("3") << qint64(3);
    QTest::newRow("negative") << QByteArray("-3") << qint64(-3);
    QTest::newRow("with .0") << QByteArray("3.0") << qint64(3);
    QTest::newRow("exponent") << QByteArray("3e1") << qint64(30);
    // Both ends of the range need an integer path through the reader. As a double,
    // 9223372036854775807 rounds up to 2^63 and no longer fits.
    QTest::newRow("largest") << QByteArray("9223372036854775807")
                             << std::numeric_limits<qint64>::max();
    QTest::newRow("smallest") << QByteArray("-9223372036854775808")
                              << std::numeric_limits<qint64>::min();
    QTest::newRow("2^53 as double") << QByteArray("9007199254740992.0") << qint64(9007199254740992);
}

void StateJsonTest::integerFieldsAcceptIntegralValues() {
    QFETCH(QByteArray, raw);
    QFETCH(qint64, expected);
    // The number is spliced in as text because QJsonValue keeps the value and not its spelling:
    // 3.0 or 3e1 would be written back in Qt's own form, and the row would test something else.
    const QByteArray document =
        editedElement(QStringLiteral("slots"), 0, setting(QStringLiteral("skin"), "SKIN"));
    const AppState read = StateJson::decode(withRawValue(document, "SKIN", raw));
    QCOMPARE(read.slots.value(0).skin, expected);
}

void StateJsonTest::uuidsReadInEitherCase() {
    const QString lower = QStringLiteral("a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d");
    const AppState read = StateJson::decode(
        editedElement(QStringLiteral("slots"), 2, setting(QStringLiteral("id"), lower)));
    // Both spellings give the same QUuid, since it stores the value and not the case of its
    // digits. The sample contains letters, so the checks below can tell upper from lower case in
    // the rewritten text.
    QCOMPARE(read.slots.value(2).id, QUuid::fromString(lower.toUpper()));
    const QByteArray rewritten = StateJson::encode(read).value();
    QVERIFY(rewritten.contains(lower.toUpper().toLatin1()));
    QVERIFY(!rewritten.contains(lower.toLatin1()));
}

void StateJsonTest::unknownKeysAreIgnoredAndDropped() {
    QJsonObject root = rootObject(everyFieldState());
    root.insert(QStringLiteral("version"), 2);
    QJsonArray items = root.value(QStringLiteral("items")).toArray();
    QJsonObject reminder = items.at(3).toObject();
    QJsonObject rule = reminder.value(QStringLiteral("reminder")).toObject();
    rule.insert(QStringLiteral("timeZone"), QStringLiteral("Asia/Shanghai"));
    reminder.insert(QStringLiteral("reminder"), rule);
    reminder.insert(QStringLiteral("colour"), QJsonArray{1, 2});
    items.replace(3, reminder);
    root.insert(QStringLiteral("items"), items);
    QJsonArray slots = root.value(QStringLiteral("slots")).toArray();
    QJsonObject slot = slots.at(0).toObject();
    // Differs from the real key "itemID" in the case of one letter. If names were matched without
    // regard to case, this text would be read as a UUID and fail the file.
    slot.insert(QStringLiteral("ItemID"), QStringLiteral("not a uuid"));
    slots.replace(0, slot);
    root.insert(QStringLiteral("slots"), slots);

    const AppState read = StateJson::decode(text(root));
    QCOMPARE(read, everyFieldState());
    // The rewritten text equals that of the plain state, so the unknown members at the root, in
    // the item, in its rule and in the balloon are gone after one read and write.
    QCOMPARE(StateJson::encode(read).value(), StateJson::encode(everyFieldState()).value());
}

void StateJsonTest::repeatedWeekdaysCollapse() {
    const AppState read =
        StateJson::decode(editedRule(setting(QStringLiteral("weekdays"), QJsonArray{2, 2, 3})));
    QCOMPARE(read.items.value(3).reminder.value().weekdays, (std::set<std::int64_t>{2, 3}));
    // Times are a list: their order and repeats are kept for the loader to judge.
    const AppState times =
        StateJson::decode(editedRule(setting(QStringLiteral("times"), QJsonArray{900, 60, 60})));
    QCOMPARE(times.items.value(3).reminder.value().times, (QList<std::int64_t>{900, 60, 60}));
}

void StateJsonTest::nonFiniteNumbersFailToEncode_data() {
    QTest::addColumn<double>("value");
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
}

void StateJsonTest::nonFiniteNumbersFailToEncode() {
    QFETCH(double, value);
    AppState state = everyFieldState();
    // Only one number is spoilt and the rest of the state is good, so the message checked below
    // must come from this member and name it.
    state.slots[1].depthSeed = value;
    QString error;
    QVERIFY(!StateJson::encode(state, &error).has_value());
    QVERIFY(error.contains(QStringLiteral("depthSeed")));
    QVERIFY(!StateJson::encode(state).has_value()); // no error slot given

    // A date has no JSON form either; writing null would lose it on the next read.
    AppState withDate = everyFieldState();
    withDate.items[0].dueAt = Date{value};
    QVERIFY(!StateJson::encode(withDate).has_value());
}

void StateJsonTest::textMatchesQJsonDocument_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<double>("number");
    // Collects U+0000 to U+001F, 32 characters, by appending. The first is the null character,
    // which would end a C string at once.
    QString controls;
    for (char16_t c = 0; c < 0x20; ++c)
        controls += QChar(c);
    const struct {
        const char* name;
        QString title;
    } titles[] = {
        {"quotes", QStringLiteral("say \"hi\" \"")},
        {"backslashes", QStringLiteral("C:\\dir\\ \\\" \\u0041")},
        {"newline and tab", QStringLiteral("one\ntwo\tthree\r\n")},
        {"every control character", controls},
        {"slash and DEL", QStringLiteral("a/b\x7f</script>")},
        {"emoji and CJK", QStringLiteral("交房租 😀👍🏽 한국어 ﬁ")},
        {"line and paragraph separators", QStringLiteral("a\u2028b\u2029c")},
        {"BOM and noncharacters", QStringLiteral("\ufeff\ufffe\uffff\ufffd")},
        {"only a BOM", QStringLiteral("\ufeff")},
        {"BOM inside", QStringLiteral("a\ufeff\ufeffb")},
        {"lone surrogates", QString(QChar(0xd800)) + QChar(0xdc00) + QChar('x') + QChar(0xdbff)},
        {"swapped pair", QString(QChar(0xde00)) + QChar(0xd83d)},
        {"empty", QString()},
    };
    // Titles run with one plain number, and the numbers further down with one plain title, so a
    // failing row points to either the escaping or the digits.
    for (const auto& row : titles)
        QTest::newRow(row.name) << row.title << 800000000.25;

    const struct {
        const char* name;
        double number;
    } numbers[] = {
        {"zero", 0.0},
        {"minus zero", -0.0},
        {"one", 1.0},
        {"0.1 + 0.2", 0.1 + 0.2},
        {"negative fractional", -978307200.123},
        {"tiny fixed", 0.000123},
        {"tiny exponent", 0.0001},
        {"2^53", 9007199254740992.0},
        {"past 2^53", 9.5e15},
        {"2^63", 9223372036854775808.0},
        {"padded digits", 762026164456749184.0},
        {"1e21", 1e21},
        {"huge", 1.7976931348623157e308},
        {"smallest normal", std::numeric_limits<double>::min()},
        {"subnormal", std::numeric_limits<double>::denorm_min() * 3},
        {"third", 1.0 / 3.0},
    };
    for (const auto& row : numbers)
        QTest::newRow(row.name) << QStringLiteral("交房租") << row.number;
}

void StateJsonTest::textMatchesQJsonDocument() {
    QFETCH(QString, title);
    QFETCH(double, number);
    const AppState state = awkwardState(title, number);
    const QByteArray written = StateJson::encode(state).value();
    const QByteArray reference = referenceText(state);

    // The checks go from coarse to fine: the text parses, then it means the same as the reference,
    // then it matches byte for byte. The first that fails tells how deep the difference goes.
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(written, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(parsed, QJsonDocument::fromJson(reference));
    QCOMPARE(written, reference);
    // Decoding replaces invalid bytes with U+FFFD, so encoding again would give different bytes if
    // the text held any.
    QVERIFY(QString::fromUtf8(written).toUtf8() == written); // valid UTF-8 throughout
    QCOMPARE(StateJson::decode(written), state);
}

void StateJsonTest::emptyListsMatchQJsonDocument() {
    const AppState empty(QList<BalloonSlot>{}, {}, false);
    QCOMPARE(StateJson::encode(empty).value(), referenceText(empty));

    TaskItem reminder = Fixtures::todo(QStringLiteral("喝水"), std::nullopt, Fixtures::uuid(1));
    reminder.kind = ItemKind::reminder;
    // A rule with empty lists and zero minutes is still complete, since its six keys are all
    // present. Reading must accept it and must not take an empty list for a missing one.
    reminder.reminder = ReminderRule{ReminderMode::fixed, {}, {}, 0, 0, 0};
    const AppState emptyRule(QList<BalloonSlot>{}, {reminder}, false);
    const QByteArray written = StateJson::encode(emptyRule).value();
    QCOMPARE(written, referenceText(emptyRule));
    QCOMPARE(StateJson::decode(written), emptyRule);
}

void StateJsonTest::randomStatesRoundTripInQJsonDocumentForm() {
    RandomStates random(20261218);
    // States come from one running generator, so the number in the label counts calls: to rebuild
    // state 17, start from the same seed and take the eighteenth.
    for (int i = 0; i < 300; ++i) {
        const AppState state = random.next();
        const QByteArray written = StateJson::encode(state).value();
        const QByteArray label = "state " + QByteArray::number(i);
        QVERIFY2(written == referenceText(state), label.constData());
        QVERIFY2(StateJson::decode(written) == state, label.constData());
        QByteArray where;
        // The order is read from the text itself, because parsing into a QJsonObject would sort
        // the keys and hide a mistake.
        QVERIFY2(keysAscendInText(written, &where), (label + ": " + where).constData());
    }
}

void StateJsonTest::numbersMatchQJsonDocument_data() {
    QTest::addColumn<int>("shape");
    QTest::newRow("dates to the nanosecond") << 0;
    QTest::newRow("dates to the millisecond") << 1;
    QTest::newRow("a few binary places") << 2;
    QTest::newRow("any binary places, 1 to 2^53") << 3;
    QTest::newRow("neighbours of whole numbers") << 4;
    QTest::newRow("short decimals") << 5;
}

// Dates are written by a search for their shortest digits of our own: it must give the digits
// Qt gives, for every kind of number a date can be.
void StateJsonTest::numbersMatchQJsonDocument() {
    QFETCH(int, shape);
    // Each shape has its own seed, so a row gives the same numbers when run alone as it does after
    // the others.
    std::mt19937_64 random(std::uint64_t(1000 + shape));
    const auto below = [&](std::uint64_t n) { return double(random() % n); };
    QList<TaskItem> items;
    for (int i = 0; i < 2000; ++i) {
        double number = 0;
        switch (shape) {
        case 0:
            // A nanosecond is finer than a double can hold at this size, where neighbours are at
            // least 0.0000001 apart. The sum rounds to the nearest double, and its shortest
            // decimal is often long.
            number = 756692800.0 + below(1000000000) + below(1000000000) * 1e-9;
            break;
        case 1:
            number = Date::fromUnixSeconds((1.7e12 + below(100000000000)) / 1000.0)
                         .secondsSinceReference;
            break;
        case 2:
            // A power of two plus a small multiple of another: 2^3 + 5 * 2^-2 is 9.25. Where the
            // two exponents lie too far apart, the sum rounds.
            number = std::ldexp(1.0, int(below(53))) + std::ldexp(1.0 + below(15), -int(below(53)));
            break;
        case 3: {
            // Builds the double from its bits. The exponent field runs from 1023 to 1075, for 2^0
            // to 2^52, and the lower 52 bits are random, so the number is at least 1 and below
            // 2^53.
            const std::uint64_t bits = (std::uint64_t(1023 + random() % 53) << 52) |
                                       (random() & ((std::uint64_t(1) << 52) - 1));
            std::memcpy(&number, &bits, sizeof number);
            break;
        }
        case 4:
            // One step below or above a whole number: for 1 these are 0.9999999999999999 and
            // 1.0000000000000002. A search that stops a digit early would give the whole number
            // itself.
            number = std::nextafter(1.0 + below(std::uint64_t(1) << (random() % 53)),
                                    random() % 2 ? 0.0 : 1e300);
            break;
        default:
            // Up to ten digits before the point and six after it. The fraction is not padded, so
            // 42 gives .42 and not .000042.
            number = std::strtod(
                (std::to_string(random() % 10000000000) + "." + std::to_string(random() % 1000000))
                    .c_str(),
                nullptr);
            break;
        }
        if (random() % 2)
            number = -number;
        items.append(Fixtures::todo(QStringLiteral("x"), Date{number}, Fixtures::uuid(i)));
    }
    const AppState state(QList<BalloonSlot>{}, items, false);
    const QByteArray written = StateJson::encode(state).value();
    // Matching text shows the digits are Qt's; the decode that follows shows they lead back to the
    // same numbers.
    QCOMPARE(written, referenceText(state));
    QCOMPARE(StateJson::decode(written), state);
}

void StateJsonTest::filesWrittenBeforeAreWrittenAgainByteForByte_data() {
    QTest::addColumn<QString>("name");
    // The fuzzer's seeds, as the writer wrote them; compact.json was written by hand.
    for (const char* name : {"empty", "firstrun", "sample", "overdue", "stress", "everyfield"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void StateJsonTest::filesWrittenBeforeAreWrittenAgainByteForByte() {
    QFETCH(QString, name);
    // The macro is joined to the text beside it at compile time, so the build must define it as a
    // quoted string. The test reads the files from that folder at run time.
    QFile file(QStringLiteral(NUBIRO_STATE_CORPUS "/%1.json").arg(name));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QByteArray bytes = file.readAll();
    // The files must already be in the writer's exact form. A deliberate change to key order,
    // indentation or number format fails every row until the files are written anew.
    QCOMPARE(StateJson::encode(StateJson::decode(bytes)).value(), bytes);
}

void StateJsonTest::piecesJoinIntoTheWholeText_data() {
    QTest::addColumn<qint64>("pieceSize");
    QTest::newRow("a byte: every item a piece of its own") << qint64(1);
    QTest::newRow("a few items") << qint64(700);
    QTest::newRow("4 KiB") << qint64(4096);
    QTest::newRow("what a save uses") << qint64(StateJsonEncoder::defaultPieceSize);
}

void StateJsonTest::piecesJoinIntoTheWholeText() {
    QFETCH(qint64, pieceSize);
    QList<AppState> states = {
        AppState(QList<BalloonSlot>{}, {}, false),
        everyFieldState(),
        // One title far longer than a piece.
        awkwardState(QString(20000, QChar(0x4e2d)), 800000000.25),
    };
    // A seed of its own, separate from the other random test, so changing the number of states
    // there does not affect this one.
    RandomStates random(77);
    for (int i = 0; i < 50; ++i)
        states.append(random.next());
    for (const AppState& state : states) {
        StateJsonEncoder encoder(state, pieceSize);
        QByteArray joined;
        for (;;) {
            // next() has three outcomes: no value means the state cannot be written, an empty view
            // means the end, and anything else is the next stretch of text.
            const std::optional<QByteArrayView> piece = encoder.next();
            QVERIFY(piece.has_value());
            if (piece->isEmpty())
                break;
            // The piece is only a view and owns no bytes, so it is copied before next() is called
            // again.
            joined.append(*piece);
        }
        QCOMPARE(joined, StateJson::encode(state).value());
        // Asking once more after the end must give the end again, not start over or report a
        // failure.
        QCOMPARE(encoder.next(), std::optional<QByteArrayView>(QByteArrayView()));
    }
}

void StateJsonTest::aLongTextComesInPiecesOfTheGivenSize() {
    // About a megabyte of completed to-dos: a save holds one piece of it at a time.
    QList<TaskItem> items;
    for (int i = 0; i < 3000; ++i) {
        TaskItem done =
            Fixtures::todo(QStringLiteral("完成的事项 %1").arg(i), Date{800000000.0 + i});
        done.completedAt = Date{800100000.123 + i};
        items.append(done);
    }
    const AppState state(QList<BalloonSlot>{}, items, false);
    constexpr qsizetype pieceSize = 64 * 1024;
    StateJsonEncoder encoder(state, pieceSize);
    qsizetype total = 0;
    int pieces = 0;
    // The loop also stops when next() gives no value. The total would then be too small and fail
    // the comparison below.
    while (const auto piece = encoder.next()) {
        if (piece->isEmpty())
            break;
        // The limit can hold because each to-do here is far smaller than a piece. It is no general
        // promise: with a piece size of 1, a piece still carries a whole item.
        QVERIFY(piece->size() <= pieceSize);
        total += piece->size();
        ++pieces;
    }
    QCOMPARE(total, StateJson::encode(state).value().size());
    // The division rounds down, so a text of 1000000 bytes gives 15 and asks for at least 16
    // pieces. One big piece would fail.
    QVERIFY2(pieces > total / pieceSize, qPrintable(QString::number(pieces)));
}

void StateJsonTest::aNumberWithoutJsonFormEndsThePieces() {
    AppState state = everyFieldState();
    state.slots.last().depthSeed = std::numeric_limits<double>::quiet_NaN();
    // Every item is a piece of its own, so the balloons come after pieces were handed out.
    StateJsonEncoder encoder(state, 1);
    // For this state of four items and three balloons the count is 1 + 4 + 1 + 2 = 8. The bad seed
    // sits in the last balloon, so everything before it is handed out first.
    int pieces = 0;
    std::optional<QByteArrayView> piece;
    while ((piece = encoder.next()) && !piece->isEmpty())
        ++pieces;
    QVERIFY(!piece.has_value());
    // The head, every item, the middle, and the balloons before the last.
    QCOMPARE(pieces, 1 + state.items.size() + 1 + state.slots.size() - 1);
    QVERIFY(encoder.error().contains(QStringLiteral("depthSeed")));
    // The failure is final: a further call must not skip the bad balloon and go on, which would
    // yield text with a gap.
    QVERIFY(!encoder.next().has_value());
}

QTEST_GUILESS_MAIN(StateJsonTest)
#include "tst_statejson.moc"
