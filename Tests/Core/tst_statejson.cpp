#include "Fixtures.h"
#include "Models/StateJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// A state that sets every field somewhere, with dates that do not print as short decimals.
AppState everyFieldState() {
    TaskItem todo = Fixtures::todo(QStringLiteral("交房租"), Date{800000000.1}, Fixtures::uuid(1),
                                   Date{-12345.678901234567});
    todo.snoozedUntil = Date{800000600.3333333};
    todo.acknowledgedDueAt = Date{799999999.9999999};

    TaskItem done = Fixtures::todo(QStringLiteral("已完成"), std::nullopt, Fixtures::uuid(2));
    done.completedAt = Date{std::nextafter(800000000.0, 1e300)};

    TaskItem longTerm = Fixtures::todo(QStringLiteral("学日语"), std::nullopt, Fixtures::uuid(3));
    longTerm.kind = ItemKind::longTerm;

    TaskItem reminder = Fixtures::todo(QStringLiteral("喝水"), std::nullopt, Fixtures::uuid(4));
    reminder.kind = ItemKind::reminder;
    reminder.isEnabled = false;
    reminder.reminder =
        ReminderRule{ReminderMode::fixed, {1, 4, 7}, {480, 750, 1439}, 540, 1080, 45};
    reminder.lastReminderAt = Date{0.0};

    const QList<BalloonSlot> slots = {
        BalloonSlot{Fixtures::uuid(10), 23, todo.id, 0.1234567890123456},
        BalloonSlot{Fixtures::uuid(11), 0, std::nullopt, 1.0},
        BalloonSlot{Fixtures::uuid(12), 7, std::nullopt, std::nullopt},
    };
    return AppState(slots, {todo, done, longTerm, reminder}, true);
}

QJsonObject rootObject(const AppState& state) {
    const auto bytes = StateJson::encode(state);
    return QJsonDocument::fromJson(bytes.value()).object();
}

QByteArray text(const QJsonObject& root) {
    return QJsonDocument(root).toJson();
}

// Edits one object inside the every-field document and returns the whole text.
using Edit = std::function<void(QJsonObject&)>;

QByteArray editedRoot(const Edit& edit) {
    QJsonObject root = rootObject(everyFieldState());
    edit(root);
    return text(root);
}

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
    return editedElement(QStringLiteral("items"), 3, [&](QJsonObject& item) {
        QJsonObject rule = item.value(QStringLiteral("reminder")).toObject();
        edit(rule);
        item.insert(QStringLiteral("reminder"), rule);
    });
}

Edit setting(const QString& key, const QJsonValue& value) {
    return [=](QJsonObject& object) { object.insert(key, value); };
}

Edit removing(const QString& key) {
    return [=](QJsonObject& object) { object.remove(key); };
}

// A JSON value the QJsonValue API cannot build exactly: spliced into the text instead.
QByteArray withRawValue(const QByteArray& document, const QByteArray& placeholder,
                        const QByteArray& raw) {
    QByteArray result = document;
    result.replace('"' + placeholder + '"', raw);
    return result;
}

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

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
};

void StateJsonTest::writingReadingAndWritingAgainIsStable() {
    const AppState state = everyFieldState();
    const auto first = StateJson::encode(state);
    QVERIFY(first.has_value());
    const AppState read = StateJson::decode(*first);
    QCOMPARE(read, state);
    const auto second = StateJson::encode(read);
    QVERIFY(second.has_value());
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
    QVERIFY(inOrder(itemKeys));
    QVERIFY(inOrder({"\"endMinute\"", "\"intervalMinutes\"", "\"mode\"", "\"startMinute\"",
                     "\"times\"", "\"weekdays\""}));
    QVERIFY(inOrder({"\"depthSeed\"", "\"id\"", "\"skin\""}));

    const QByteArray id = Fixtures::uuid(10).toString(QUuid::WithoutBraces).toUpper().toLatin1();
    QVERIFY(bytes.contains("\"" + id + "\""));
    QVERIFY(!bytes.contains('{' + id));
    QVERIFY(!bytes.contains("null"));
}

void StateJsonTest::plainItemHasFiveKeys() {
    const TaskItem item = Fixtures::todo(QStringLiteral("买牛奶"));
    const QJsonObject root = rootObject(AppState(QList<BalloonSlot>{}, {item}, false));
    const QJsonObject object = root.value(QStringLiteral("items")).toArray().at(0).toObject();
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
    const BalloonSlot slot{Fixtures::uuid(2), 0, item.id, seconds / 1e300};
    const AppState read = StateJson::decode(
        StateJson::encode(AppState(QList<BalloonSlot>{slot}, {item}, false)).value());
    QVERIFY(sameBits(read.items.value(0).dueAt.value().secondsSinceReference, seconds));
    QVERIFY(
        sameBits(read.items.value(0).createdAt.secondsSinceReference, seconds == 0 ? 0 : -seconds));
    QVERIFY(sameBits(read.slots.value(0).depthSeed.value(), seconds / 1e300));
}

void StateJsonTest::nullReadsAsAbsent_data() {
    QTest::addColumn<QByteArray>("withNull");
    QTest::addColumn<QByteArray>("without");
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
    QVERIFY(withNull.contains("null"));
    const AppState read = StateJson::decode(withNull);
    QCOMPARE(read, StateJson::decode(without));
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
    QTest::newRow("truncated") << StateJson::encode(everyFieldState()).value().chopped(3);
    QTest::newRow("trailing text") << QByteArray(R"({"isPaused":false,"items":[],"slots":[]} x)");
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
    QTest::newRow("weekday null") << editedRule(
        setting(QStringLiteral("weekdays"), QJsonArray{2, QJsonValue::Null}));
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
    QTest::newRow("skin above 64 bits") << withRawValue(overflowing, "SKIN", "9223372036854775808");
    QTest::newRow("skin 1e19") << withRawValue(overflowing, "SKIN", "1e19");
    QTest::newRow("skin far below 64 bits") << withRawValue(overflowing, "SKIN", "-1e19");

    const QString good = QStringLiteral("00000000-0000-4000-8000-000000000001");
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
    for (qsizetype i = 0; i < malformed.size(); ++i) {
        QTest::newRow(qPrintable(QStringLiteral("item id '%1'").arg(malformed[i])))
            << item(0, setting(QStringLiteral("id"), malformed[i]));
        QTest::newRow(qPrintable(QStringLiteral("slot id '%1'").arg(malformed[i])))
            << slot(1, setting(QStringLiteral("id"), malformed[i]));
        QTest::newRow(qPrintable(QStringLiteral("itemID '%1'").arg(malformed[i])))
            << slot(0, setting(QStringLiteral("itemID"), malformed[i]));
    }
}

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
    QTest::newRow("largest") << QByteArray("9223372036854775807")
                             << std::numeric_limits<qint64>::max();
    QTest::newRow("smallest") << QByteArray("-9223372036854775808")
                              << std::numeric_limits<qint64>::min();
    QTest::newRow("2^53 as double") << QByteArray("9007199254740992.0") << qint64(9007199254740992);
}

void StateJsonTest::integerFieldsAcceptIntegralValues() {
    QFETCH(QByteArray, raw);
    QFETCH(qint64, expected);
    const QByteArray document =
        editedElement(QStringLiteral("slots"), 0, setting(QStringLiteral("skin"), "SKIN"));
    const AppState read = StateJson::decode(withRawValue(document, "SKIN", raw));
    QCOMPARE(read.slots.value(0).skin, expected);
}

void StateJsonTest::uuidsReadInEitherCase() {
    const QString lower = QStringLiteral("a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d");
    const AppState read = StateJson::decode(
        editedElement(QStringLiteral("slots"), 2, setting(QStringLiteral("id"), lower)));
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
    slot.insert(QStringLiteral("ItemID"), QStringLiteral("not a uuid"));
    slots.replace(0, slot);
    root.insert(QStringLiteral("slots"), slots);

    const AppState read = StateJson::decode(text(root));
    QCOMPARE(read, everyFieldState());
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

QTEST_GUILESS_MAIN(StateJsonTest)
#include "tst_statejson.moc"
