/*
 * Pins how FixedTimesReader turns typed clock times into minutes since midnight, reads single
 * integers and writes minutes back as text. Two of the checks are table driven: Qt Test runs such
 * a slot once per row of the slot with the same name plus _data, and QFETCH takes the row's
 * columns by name. Reading is all or nothing, so a row says whether a value comes back and, if so,
 * which one. Writing is checked apart from reading, because it keeps the given order while reading
 * sorts.
 */
#include "AppViews/FixedTimesReader.h"

#include <QtTest>

#include <limits>

using Minutes = QList<std::int64_t>;

class FixedTimesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsTimesAsWritten_data();
    void readsTimesAsWritten();
    void integersAreSignedAsciiDecimalsOf64Bits_data();
    void integersAreSignedAsciiDecimalsOf64Bits();
    void writesTimesTwoDigitsEachInGivenOrder();
};

void FixedTimesTest::readsTimesAsWritten_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<Minutes>("times");

    // A time becomes hour × 60 + minute, so 10:00 is 600 and 15:00 is 900. The full-width comma
    // separates just as the ASCII one does.
    QTest::newRow("full-width comma")
        << QStringLiteral("10:00，15:00") << true << Minutes{600, 900};
    QTest::newRow("spaces around a piece")
        << QStringLiteral("  9:5 ,10:00") << true << Minutes{545, 600};
    // The result is sorted and free of repeats: 600, 600, 570 comes back as 570, 600.
    QTest::newRow("repeats and order")
        << QStringLiteral("10:00, 10:00, 9:30") << true << Minutes{570, 600};
    QTest::newRow("plus sign") << QStringLiteral("+9:05") << true << Minutes{545};
    // The sign belongs to the hour number, not to the whole time: -0 is 0, a valid hour, and the
    // 30 minutes are added. The -1 further down fails on the range of the hour.
    QTest::newRow("minus zero hour") << QStringLiteral("-0:30") << true << Minutes{30};
    QTest::newRow("bounds of the day") << QStringLiteral("0:00, 23:59") << true << Minutes{0, 1439};
    QTest::newRow("tab and newline trimmed") << QStringLiteral("\t8:00\n") << true << Minutes{480};
    QTest::newRow("ideographic space trimmed")
        << QStringLiteral("\u30008:00\u3000") << true << Minutes{480};
    QTest::newRow("leading zeros") << QStringLiteral("0009:0005") << true << Minutes{545};

    // In the rows that must fail, the times column is a filler and is not compared.
    QTest::newRow("empty text") << QString() << false << Minutes{};
    QTest::newRow("only spaces") << QStringLiteral("   ") << false << Minutes{};
    QTest::newRow("trailing comma") << QStringLiteral("10:00,") << false << Minutes{};
    QTest::newRow("two commas") << QStringLiteral("10:00,,15:00") << false << Minutes{};
    QTest::newRow("hour only") << QStringLiteral("10") << false << Minutes{};
    QTest::newRow("seconds") << QStringLiteral("10:00:00") << false << Minutes{};
    QTest::newRow("hour 24") << QStringLiteral("24:00") << false << Minutes{};
    QTest::newRow("minute 60") << QStringLiteral("9:60") << false << Minutes{};
    QTest::newRow("negative hour") << QStringLiteral("-1:30") << false << Minutes{};
    // Blanks are trimmed around a whole piece, not around the numbers inside it. The colon has to
    // be ASCII, although the comma need not be.
    QTest::newRow("spaces beside colon") << QStringLiteral("10 : 00") << false << Minutes{};
    QTest::newRow("full-width colon") << QStringLiteral("10：00") << false << Minutes{};
    QTest::newRow("letters") << QStringLiteral("a:b") << false << Minutes{};
    QTest::newRow("empty minute") << QStringLiteral("10:") << false << Minutes{};
    QTest::newRow("sign alone") << QStringLiteral("+:30") << false << Minutes{};
    QTest::newRow("full-width digits") << QStringLiteral("１０:００") << false << Minutes{};
    QTest::newRow("one bad piece spoils all")
        << QStringLiteral("10:00, 25:00") << false << Minutes{};
}

void FixedTimesTest::readsTimesAsWritten() {
    QFETCH(QString, text);
    QFETCH(bool, reads);
    QFETCH(Minutes, times);
    const std::optional<Minutes> read = FixedTimesReader::read(text);
    // A mismatch ends the test here, so the dereference below is reached only when a value is
    // present.
    QCOMPARE(read.has_value(), reads);
    if (reads)
        QCOMPARE(*read, times);
}

void FixedTimesTest::integersAreSignedAsciiDecimalsOf64Bits_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<qint64>("value");

    QTest::newRow("plain") << QStringLiteral("42") << true << qint64(42);
    QTest::newRow("plus") << QStringLiteral("+7") << true << qint64(7);
    QTest::newRow("minus") << QStringLiteral("-7") << true << qint64(-7);
    QTest::newRow("largest") << QStringLiteral("9223372036854775807") << true
                             << std::numeric_limits<qint64>::max();
    // The smallest value is one further from zero than the largest, so building the positive
    // number first and negating it afterwards would overflow on this row.
    QTest::newRow("smallest") << QStringLiteral("-9223372036854775808") << true
                              << std::numeric_limits<qint64>::min();
    QTest::newRow("one past largest")
        << QStringLiteral("9223372036854775808") << false << qint64(0);
    QTest::newRow("one past smallest")
        << QStringLiteral("-9223372036854775809") << false << qint64(0);
    // The value decides, not the length: a long run of leading zeros is no overflow.
    QTest::newRow("very long") << QStringLiteral("00000000000000000000000000001") << true
                               << qint64(1);
    QTest::newRow("empty") << QString() << false << qint64(0);
    QTest::newRow("two signs") << QStringLiteral("+-1") << false << qint64(0);
    QTest::newRow("inner space") << QStringLiteral("1 0") << false << qint64(0);
    QTest::newRow("leading space") << QStringLiteral(" 10") << false << qint64(0);
    // Unicode counts U+0661 as a decimal digit and so does QChar::isDigit, so accepting digits by
    // that test would break this row.
    QTest::newRow("arabic-indic digit") << QStringLiteral("\u0661") << false << qint64(0);
}

void FixedTimesTest::integersAreSignedAsciiDecimalsOf64Bits() {
    QFETCH(QString, text);
    QFETCH(bool, reads);
    QFETCH(qint64, value);
    const std::optional<std::int64_t> read = FixedTimesReader::readInteger(text);
    QCOMPARE(read.has_value(), reads);
    if (reads)
        QCOMPARE(*read, value);
}

void FixedTimesTest::writesTimesTwoDigitsEachInGivenOrder() {
    // 5 splits into hour 0 and minute 5, each padded to two digits. It stays behind 900, so
    // nothing is sorted on the way out.
    QCOMPARE(FixedTimesReader::format({900, 5, 1439}), QStringLiteral("15:00, 00:05, 23:59"));
    QCOMPARE(FixedTimesReader::format({}), QString());
}

QTEST_MAIN(FixedTimesTest)
#include "tst_fixedtimes.moc"
