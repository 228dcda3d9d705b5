/*
 * Runs StateJson::decode over variants of one small state document to fix which bytes count as
 * JSON. Raw text is spliced into a number, a string or an ignored value, and the data functions
 * turn the results into rows. Refused text must throw CorruptStateError; accepted text must come
 * back as the expected date, title or skin. Byte order marks get tests of their own, because one
 * may open the file while those inside strings belong to the text. The last test takes the same
 * path through AppStore and a real file.
 */
#include "AppStore/AppStore.h"
#include "Models/StateJson.h"
#include "StoreFixtures.h"
#include "Time/Clock.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One to-do on one balloon, with three places to splice raw text into: the to-do's creation
// date, its title and the value of a key the reader ignores.
const QByteArray document = R"({
    "isPaused": false,
    "items": [
        {
            "createdAt": CREATED,
            "id": "00000000-0000-4000-8000-000000000001",
            "isEnabled": true,
            "kind": "todo",
            "title": TITLE,
            "x": EXTRA
        }
    ],
    "slots": [
        {"id": "00000000-0000-4000-8000-000000000002",
         "itemID": "00000000-0000-4000-8000-000000000001", "skin": 3}
    ]
}
)";

// The markers are replaced one after the other throughout the text, so a created value must not
// contain TITLE or EXTRA, nor a title EXTRA. Matching is case sensitive, which keeps the keys
// "createdAt" and "title" intact.
QByteArray spliced(const QByteArray& created, const QByteArray& title = "\"买牛奶\"",
                   const QByteArray& extra = "null") {
    QByteArray text = document;
    text.replace("CREATED", created).replace("TITLE", title).replace("EXTRA", extra);
    return text;
}

// The number lands in a field that is read, so its value can be checked as well as its syntax.
QByteArray withCreated(const QByteArray& raw) {
    return spliced(raw);
}
QByteArray withTitle(const QByteArray& raw) {
    return spliced("800000000", raw);
}
// The reader ignores the key "x", so a row made here can only fail on syntax, not because the
// value has the wrong type for a field.
QByteArray withExtra(const QByteArray& raw) {
    return spliced("800000000", "\"买牛奶\"", raw);
}

// U+FEFF in UTF-8, three bytes.
const QByteArray bom = "\xEF\xBB\xBF";

} // namespace

// The state file is JSON as RFC 8259 defines it: what the standard refuses fails the whole
// file (Qt's parser alone takes some of it), and strings are read exactly as written.
class JsonSyntaxTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void whatJsonRefusesFailsTheWholeFile_data();
    void whatJsonRefusesFailsTheWholeFile();
    void numbersJsonAllowsAreRead_data();
    void numbersJsonAllowsAreRead();
    void stringsJsonAllowsAreRead_data();
    void stringsJsonAllowsAreRead();
    void valuesAndSpacingJsonAllowsAreRead_data();
    void valuesAndSpacingJsonAllowsAreRead();
    void byteOrderMarksInStringsAreKept_data();
    void byteOrderMarksInStringsAreKept();
    void keyStartingWithAByteOrderMarkIsAnotherKey();
    void titleOfAByteOrderMarkAloneLoads();

private:
    // The clock and the generator are there for the AppStore test; decode takes neither.
    ManualClock clock;
    QRandomGenerator random{1};
};

void JsonSyntaxTest::whatJsonRefusesFailsTheWholeFile_data() {
    // Among the numbers below, the Arabic-Indic digit three is a digit to Unicode but not to JSON,
    // which knows 0 to 9 only.
    QTest::addColumn<QByteArray>("bytes");

    // Numbers need a digit on both sides of the point and after the exponent, no leading zero
    // or plus sign.
    for (const char* number :
         {".5",    "-.5",      "7.",        "1.e5", "1.E5", "-",    "+1",   "01",   "-01",
          "00",    "1e",       "1e+",       "1E-",  "1.5e", ".",    "-.",   "1ee5", "0x10",
          "1_000", "Infinity", "-Infinity", "NaN",  "- 1",  "1 .5", "1. 5", "٣"})
        QTest::newRow(qPrintable(QStringLiteral("number %1").arg(QString::fromUtf8(number))))
            << withCreated(number);

    // Control characters inside strings must be escaped.
    for (const char control : {'\t', '\n', '\r', '\x01', '\x1f', '\b', '\f'}) {
        // The tag spells the character as four hex digits, for example U+001f, since a raw control
        // character would garble the test log.
        QTest::newRow(qPrintable(
            QStringLiteral("raw U+%1 in a string").arg(int(control), 4, 16, QLatin1Char('0'))))
            << withTitle(QByteArray("\"a") + control + "b\"");
    }
    // The length 5 is needed: without it the QByteArray would end at the NUL and hold only the
    // quote and the a.
    QTest::newRow("raw NUL in a string") << withTitle(QByteArray("\"a\0b\"", 5));
    QTest::newRow("raw tab in a key") << withExtra("{\"a\tb\": 1}");

    // The last entry is a lone backslash. It escapes the closing quote, so the string runs on into
    // the document and meets a raw line feed.
    for (const char* escape :
         {"\\x41", "\\u12", "\\u12G4", "\\U0041", "\\'", "\\a", "\\0", "\\v", "\\ ", "\\"})
        QTest::newRow(qPrintable(QStringLiteral("escape %1").arg(QString::fromUtf8(escape))))
            << withTitle(QByteArray("\"") + escape + "\"");
    QTest::newRow("single quotes") << withTitle("'买牛奶'");
    // Without its closing quote the string takes in the comma behind it and then a raw line feed.
    QTest::newRow("unterminated string") << withTitle("\"买牛奶");

    // In the two comment entries the 1 is a good value by itself, so the comment is what has to be
    // refused.
    for (const char* value : {"tru", "True", "nul", "NULL", "falsey", "[1,]", "[,1]", "[1 2]",
                              "{,}", "{\"a\":1,}", "{\"a\" 1}", "{a:1}", "{\"a\":}", "{1:2}",
                              "[1]]", "[[1]", "// note\n1", "/* note */1", "undefined"})
        QTest::newRow(qPrintable(QStringLiteral("value %1").arg(QString::fromUtf8(value))))
            << withExtra(value);

    // White space is space, tab, line feed and carriage return only.
    QTest::newRow("form feed between tokens") << withExtra("\f1");
    QTest::newRow("vertical tab between tokens") << withExtra("\v1");
    // The space after the hex escape ends it: "\xA01" would be read as one escape that is too
    // large. The space itself is allowed between tokens, so it does not cause the failure.
    QTest::newRow("no-break space between tokens") << withExtra("\xC2\xA0 1");
    QTest::newRow("line separator between tokens") << withExtra("\xE2\x80\xA8 1");
    QTest::newRow("byte order mark between tokens") << withExtra(bom + "1");

    const QByteArray valid = withExtra("1");
    // One mark may open the text; the second then stands where a token has to start.
    QTest::newRow("two byte order marks") << bom + bom + valid;
    // The mark is accepted as the very first bytes only, so even a single space before it makes
    // the file corrupt.
    QTest::newRow("byte order mark after white space") << " " + bom + valid;
    // Built from a count and a character, because appending the literal "\0" would add nothing.
    QTest::newRow("trailing NUL") << valid + QByteArray(1, '\0');
    QTest::newRow("trailing comma") << valid + ",";
    QTest::newRow("second document") << valid + "{}";
    QTest::newRow("only white space") << QByteArray(" \n\t ");
    QTest::newRow("only a byte order mark") << bom;
    // The brackets are balanced, so depth is the only thing wrong. The value already sits inside
    // an object, an array and another object, which makes 1033 levels here and 1023 in the
    // accepted row further down.
    QTest::newRow("deeper than the parser goes")
        << withExtra(QByteArray(1030, '[') + QByteArray(1030, ']'));
}

void JsonSyntaxTest::whatJsonRefusesFailsTheWholeFile() {
    QFETCH(QByteArray, bytes);
    // Another exception type fails the test as well, and so does a normal return.
    QVERIFY_THROWS_EXCEPTION(CorruptStateError, StateJson::decode(bytes));
}

void JsonSyntaxTest::numbersJsonAllowsAreRead_data() {
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<double>("seconds");
    QTest::newRow("zero") << QByteArray("0") << 0.0;
    // Minus zero compares equal to 0.0, so the sign may be kept or lost. The comparison with zero
    // has no tolerance: QCOMPARE allows doubles a relative error, and that is nothing at zero.
    QTest::newRow("minus zero") << QByteArray("-0") << 0.0;
    QTest::newRow("minus zero point zero") << QByteArray("-0.0") << 0.0;
    QTest::newRow("fraction") << QByteArray("800000000.25") << 800000000.25;
    QTest::newRow("negative fraction") << QByteArray("-0.5") << -0.5;
    QTest::newRow("exponent") << QByteArray("8e8") << 8e8;
    QTest::newRow("capital exponent with sign") << QByteArray("1E+2") << 100.0;
    QTest::newRow("negative exponent") << QByteArray("0.5e-3") << 0.0005;
    // Leading zeros are forbidden in the integer part only; in an exponent they are fine.
    QTest::newRow("exponent with leading zeros") << QByteArray("1e007") << 1e7;
    // More digits than a double can hold are rounded, not refused.
    QTest::newRow("many digits") << QByteArray("800000000.12345678901234567890")
                                 << 800000000.12345678901234567890;
}

void JsonSyntaxTest::numbersJsonAllowsAreRead() {
    QFETCH(QByteArray, raw);
    QFETCH(double, seconds);
    const AppState read = StateJson::decode(withCreated(raw));
    // value(0) gives a default item when the list is empty, so a lost item shows up as a failed
    // comparison and not as an access out of range.
    QCOMPARE(read.items.value(0).createdAt.secondsSinceReference, seconds);
}

void JsonSyntaxTest::stringsJsonAllowsAreRead_data() {
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("title");
    // The raw string literal passes the backslashes on as they are, so the reader has to resolve
    // all eight short escapes itself.
    QTest::newRow("every short escape")
        << QByteArray(R"("\"\\\/\b\f\n\r\t")") << QStringLiteral("\"\\/\b\f\n\r\t");
    // The title must come back with three characters; code that treats it as a C string would cut
    // it after the a.
    QTest::newRow("escaped NUL") << QByteArray(R"("a\u0000b")")
                                 << QString(QStringLiteral("a")) + QChar(0) + QLatin1Char('b');
    QTest::newRow("escapes in either case")
        << QByteArray(R"("\u4E70\u725b")") << QStringLiteral("买牛");
    // The two escapes form one character: 0x10000 + 0x3d * 0x400 + 0x200 is U+1F600.
    QTest::newRow("escaped pair") << QByteArray(R"("\ud83d\ude00")") << QStringLiteral("😀");
    // An escaped half of a surrogate pair is kept as a single code unit, neither refused nor
    // replaced by U+FFFD.
    QTest::newRow("escaped lone surrogate")
        << QByteArray(R"("a\ud800")") << QStringLiteral("a") + QChar(0xd800);
    // The characters that must be escaped end at U+001F, so DEL may stand in a string as it is.
    QTest::newRow("raw DEL") << QByteArray("\"a\x7f\"") << QStringLiteral("a\x7f");
    // Allowed inside a string, although the same character between tokens fails the file.
    QTest::newRow("raw line separator")
        << QByteArray("\"a\xE2\x80\xA8\"") << QStringLiteral("a\u2028");
    QTest::newRow("raw CJK and emoji") << QByteArray("\"买牛奶 😀\"") << QStringLiteral("买牛奶 😀");
    QTest::newRow("slash unescaped") << QByteArray("\"a/b\"") << QStringLiteral("a/b");
}

void JsonSyntaxTest::stringsJsonAllowsAreRead() {
    QFETCH(QByteArray, raw);
    QFETCH(QString, title);
    QCOMPARE(StateJson::decode(withTitle(raw)).items.value(0).title, title);
}

void JsonSyntaxTest::valuesAndSpacingJsonAllowsAreRead_data() {
    QTest::addColumn<QByteArray>("bytes");
    for (const char* value :
         {"true", "false", "null", "[]", "{}", "[1, -2.5e3, \"x\", [[]], {\"a\": {}}]",
          "{\"a\": 1, \"a\": 2}", "[\r\n\t 1 \r\n\t]", "\"\"", "0"})
        QTest::newRow(qPrintable(QStringLiteral("value %1").arg(QString::fromUtf8(value))))
            << withExtra(value);
    const QByteArray valid = withExtra("1");
    QTest::newRow("byte order mark before the text") << bom + valid;
    QTest::newRow("white space around the text") << " \r\n\t" + valid + "\r\n\t ";
    QByteArray tight = valid;
    // Stripping spaces and line feeds from the whole text leaves the data unchanged only because
    // no string in it contains either.
    tight.replace(' ', "").replace('\n', "");
    QTest::newRow("no white space at all") << tight;
    QTest::newRow("as deep as the parser goes")
        << withExtra(QByteArray(1020, '[') + QByteArray(1020, ']'));
}

void JsonSyntaxTest::valuesAndSpacingJsonAllowsAreRead() {
    QFETCH(QByteArray, bytes);
    const AppState read = StateJson::decode(bytes);
    // The title comes before the spliced value and the slots after it, so the two checks show that
    // the reader picked up again in the right place.
    QCOMPARE(read.items.value(0).title, QStringLiteral("买牛奶"));
    QCOMPARE(read.slots.value(0).skin, 3);
}

void JsonSyntaxTest::byteOrderMarksInStringsAreKept_data() {
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("title");
    const QString mark(QChar(0xfeff));
    QTest::newRow("at the start") << "\"" + bom + "买牛奶\"" << mark + QStringLiteral("买牛奶");
    // The title is then not empty but one character long.
    QTest::newRow("alone") << "\"" + bom + "\"" << mark;
    QTest::newRow("two at the start") << "\"" + bom + bom + "x\"" << mark + mark + "x";
    QTest::newRow("inside") << "\"买" + bom + "牛奶\"" << QStringLiteral("买") + mark + "牛奶";
    QTest::newRow("at the end") << "\"买牛奶" + bom + "\"" << QStringLiteral("买牛奶") + mark;
    QTest::newRow("after an escape") << "\"\\n" + bom + "\"" << QStringLiteral("\n") + mark;
    // Written as an escape the mark never appears as bytes, and it must still give the same
    // character.
    QTest::newRow("escaped") << QByteArray("\"\\ufeffx\"") << mark + "x";
}

void JsonSyntaxTest::byteOrderMarksInStringsAreKept() {
    QFETCH(QByteArray, raw);
    QFETCH(QString, title);
    // The string starts with the mark's own bytes in several rows, where dropping it as if it
    // opened a text would shorten the title.
    QCOMPARE(StateJson::decode(withTitle(raw)).items.value(0).title, title);
    // Also behind the byte order mark that may open the text.
    QCOMPARE(StateJson::decode(bom + withTitle(raw)).items.value(0).title, title);
}

void JsonSyntaxTest::keyStartingWithAByteOrderMarkIsAnotherKey() {
    QByteArray text = withTitle("\"买牛奶\"");
    // The quotes in the pattern restrict the replacement to the key, which now reads as an unknown
    // name with a mark in front.
    text.replace("\"title\"", "\"" + bom + "title\"");
    QVERIFY_THROWS_EXCEPTION(CorruptStateError, StateJson::decode(text)); // no "title"
}

void JsonSyntaxTest::titleOfAByteOrderMarkAloneLoads() {
    // Declared before the store, so the directory is removed after the store is gone.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("state.json"));
    const QByteArray bytes = withTitle("\"" + bom + "\"");
    QVERIFY(StoreFixtures::writeFile(file, bytes));
    AppStore store(file, std::nullopt, clock, random);
    QCOMPARE(store.errorMessage(), std::nullopt);
    QCOMPARE(store.state().items.value(0).title, QString(QChar(0xfeff)));
    // Loading must leave the file byte for byte as it was, mark included.
    QCOMPARE(StoreFixtures::readFile(file), bytes);
}

QTEST_GUILESS_MAIN(JsonSyntaxTest)
#include "tst_jsonsyntax.moc"
