/*
 * Pins down how a command line and the daily data directory become either a set of LaunchOptions
 * or a LaunchError with an exact message. initTestCase builds a small tree of folders and links
 * and makes its work folder the current directory, which the relative paths in the tables depend
 * on. Most tests go through parse(), which takes text; the last ones go through parseEncoded(),
 * which takes raw bytes and must agree with it. Together the tables fix an order: arguments are
 * walked from left to right, --help or a fault ends the walk, and checks between options come
 * after it.
 */
#include "AppMain/LaunchOptions.h"
#include "Platform/UserHomes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

// A slot ending in _data fills a table, and Qt Test runs the slot of the same name without that
// ending once per row. The tables are built after initTestCase, so they may use rootPath and
// daily.
class LaunchOptionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void noArgumentsGiveTheDefaults();
    void refusalsCarryTheirMessage_data();
    void refusalsCarryTheirMessage();
    void helpWinsWhereverItIsAnOption_data();
    void helpWinsWhereverItIsAnOption();
    void pathsAreExpandedAndStandardised_data();
    void pathsAreExpandedAndStandardised();
    void valuesAreTakenAsWritten_data();
    void valuesAreTakenAsWritten();
    void helpTextHasSevenAlignedLines();
    void undecodableArgumentsAreRefused_data();
    void undecodableArgumentsAreRefused();
    void encodedArgumentsAreTakenAsText();

private:
    // Joins text and nothing more: the result is neither cleaned nor checked for existence.
    QString path(const QString& relative) const { return rootPath + QLatin1Char('/') + relative; }

    QTemporaryDir root;
    QString rootPath; // canonical, so expected paths need no resolving of their own
    // Restored at the end, so the process is not left standing in a folder that root is about to
    // remove.
    QString previousCurrent;
    // The canonical path of data/VeluraTodo, which plays the daily data directory in most rows.
    QString daily;
};

// daily-link leads to the daily directory itself, data-link to its parent, and real-link to
// elsewhere/real, a folder with nothing in it. The tables use them to reach one place by different
// spellings.
void LaunchOptionsTest::initTestCase() {
    QVERIFY(root.isValid());
    rootPath = QFileInfo(root.path()).canonicalFilePath();
    QVERIFY(QDir().mkpath(path(QStringLiteral("data/VeluraTodo"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("elsewhere/real"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("work"))));
    daily = QFileInfo(path(QStringLiteral("data/VeluraTodo"))).canonicalFilePath();
    QVERIFY(QFile::link(daily, path(QStringLiteral("daily-link"))));
    QVERIFY(QFile::link(QFileInfo(path(QStringLiteral("data"))).canonicalFilePath(),
                        path(QStringLiteral("data-link"))));
    QVERIFY(QFile::link(QFileInfo(path(QStringLiteral("elsewhere/real"))).canonicalFilePath(),
                        path(QStringLiteral("real-link"))));
    previousCurrent = QDir::currentPath();
    // From here on a relative value such as "qa" means work/qa under the root.
    QVERIFY(QDir::setCurrent(path(QStringLiteral("work"))));
}

void LaunchOptionsTest::cleanupTestCase() {
    QDir::setCurrent(previousCurrent);
}

void LaunchOptionsTest::noArgumentsGiveTheDefaults() {
    const LaunchOptions options = LaunchOptions::parse({}, daily);
    QCOMPARE(options, LaunchOptions{});
    QVERIFY(!options.qaMode.has_value());
    QVERIFY(!options.desktop);
    QVERIFY(!options.helpRequested);

    // Arguments starting with -psn_, the process serial number macOS can pass to an application,
    // are skipped: they take no value and do not count as unknown.
    const LaunchOptions ignored =
        LaunchOptions::parse({QStringLiteral("-psn_0_12345"), QStringLiteral("-psn_")}, daily);
    QCOMPARE(ignored, LaunchOptions{});
}

void LaunchOptionsTest::refusalsCarryTheirMessage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("dailyDirectory");
    QTest::addColumn<QString>("message");

    // A duration must be finite and above zero. So 1e400, too large for a double, is refused like
    // inf, and -0 like 0.
    const QString duration = QStringLiteral("QA 时长需要为正数秒数。");
    const QString modeAlone =
        QStringLiteral("--qa-mode 必须配合 --qa-directory，避免改动日常事项。");
    const QString sameAsDaily = QStringLiteral("QA 目录不能使用日常数据目录。");
    // initTestCase does not create this folder, so the rows using it cover a test directory that
    // is still to be made.
    const QString qaDir = path(QStringLiteral("qa"));

    QTest::newRow("directory without value")
        << QStringList{"--qa-directory"} << daily << QStringLiteral("缺少 --qa-directory 的值。");
    QTest::newRow("snapshot without value") << QStringList{"--desktop", "--qa-snapshot"} << daily
                                            << QStringLiteral("缺少 --qa-snapshot 的值。");
    // The value is looked for before the name is judged. An unknown word at the end is therefore
    // reported as lacking a value, and one with something after it as unknown.
    QTest::newRow("unknown word last")
        << QStringList{"--bogus"} << daily << QStringLiteral("缺少 --bogus 的值。");
    QTest::newRow("names are case-sensitive")
        << QStringList{"--Desktop"} << daily << QStringLiteral("缺少 --Desktop 的值。");
    QTest::newRow("unknown word with a value")
        << QStringList{"--bogus", "x"} << daily << QStringLiteral("未知参数：--bogus");
    // The first word is taken for an option name and --desktop for its value, so the message names
    // state.json.
    QTest::newRow("bare value") << QStringList{"state.json", "--desktop"} << daily
                                << QStringLiteral("未知参数：state.json");
    // Whatever follows an option that needs a value is that value, so --help is judged as a mode
    // here and gives no help.
    QTest::newRow("help as mode") << QStringList{"--qa-mode", "--help"} << daily
                                  << QStringLiteral("未知 QA 模式：--help");
    QTest::newRow("mode capitalised") << QStringList{"--qa-directory", qaDir, "--qa-mode", "Stress"}
                                      << daily << QStringLiteral("未知 QA 模式：Stress");

    // The whole text must be the number: no white space around it either.
    for (const char* value :
         {"0", "-3", "inf", "-inf", "nan", "abc", "", "1e400", "-0", " 2", "2 ", "\t2", "2\n", " "})
        QTest::newRow(qPrintable(QStringLiteral("duration '%1'").arg(value)))
            << QStringList{"--qa-duration", value} << daily << duration;
    // The walk stops at the first fault, before the checks that follow it.
    QTest::newRow("walk before mode check")
        << QStringList{"--qa-mode", "stress", "--qa-duration", "0"} << daily << duration;
    // The bad duration comes first and ends the walk, so the later --help is never reached. The
    // help table has the opposite case.
    QTest::newRow("fault before help")
        << QStringList{"--qa-duration", "0", "--help"} << daily << duration;

    // A mode needs a directory of its own. This is checked after the walk, as --qa-directory may
    // also follow --qa-mode.
    QTest::newRow("mode without directory")
        << QStringList{"--qa-mode", "stress"} << daily << modeAlone;
    QTest::newRow("mode without directory, with desktop")
        << QStringList{"--desktop", "--qa-mode", "sample", "--qa-snapshot", "/tmp/x.png"} << daily
        << modeAlone;

    QTest::newRow("daily directory itself")
        << QStringList{"--qa-directory", daily} << daily << sameAsDaily;
    // Cleaning the path drops the dot parts: data/VeluraTodo/../VeluraTodo/. is data/VeluraTodo
    // again.
    QTest::newRow("daily directory spelt with dots")
        << QStringList{"--qa-directory", daily + "/../VeluraTodo/."} << daily << sameAsDaily;
    QTest::newRow("link to the daily directory")
        << QStringList{"--qa-directory", path("daily-link")} << daily << sameAsDaily;
    // The link is on the other side this time: the daily directory has to be resolved too before
    // the two are compared.
    QTest::newRow("daily directory given through a link")
        << QStringList{"--qa-directory", daily} << path("daily-link") << sameAsDaily;
    QTest::newRow("through a linked parent")
        << QStringList{"--qa-directory", path("data-link/VeluraTodo")} << daily << sameAsDaily;
    // Taken from work, ../daily-link is the link under the root, so the path must be made absolute
    // before links are followed.
    QTest::newRow("relative through a link")
        << QStringList{"--qa-directory", "../daily-link"} << daily << sameAsDaily;
    // Neither exists yet: the links above them still lead to one folder.
    QTest::newRow("not yet created, linked parent")
        << QStringList{"--qa-directory", path("real-link/VeluraTodo")}
        << path("elsewhere/real/VeluraTodo") << sameAsDaily;

    // Diagnostics and snapshots never replace a state file: the test run's nor the daily one.
    const QString diagnostics = QStringLiteral("诊断文件不能覆盖状态文件。");
    const QString snapshot = QStringLiteral("截图不能覆盖状态文件。");
    const QString qaState = qaDir + QStringLiteral("/state.json");
    const QString dailyState = daily + QStringLiteral("/state.json");
    QTest::newRow("diagnostics on the test state")
        << QStringList{"--qa-directory", qaDir, "--diagnostics", qaState} << daily << diagnostics;
    // The snapshot is named before the directory it collides with, so this comparison has to wait
    // until the walk is over.
    QTest::newRow("snapshot on the test state")
        << QStringList{"--qa-snapshot", qaState, "--qa-directory", qaDir} << daily << snapshot;
    // x does not exist and need not: x/.. cancels out as text, which leaves qa/state.json.
    QTest::newRow("snapshot on the test state, spelt with dots")
        << QStringList{"--qa-directory", qaDir, "--qa-snapshot", qaDir + "/x/.././state.json"}
        << daily << snapshot;
    // No test directory is given, yet the daily state file is still protected.
    QTest::newRow("diagnostics on the daily state")
        << QStringList{"--diagnostics", dailyState} << daily << diagnostics;
    // There is no state.json in the daily folder, so the link has to be resolved in the part of
    // the path that does exist.
    QTest::newRow("snapshot on the daily state through a link")
        << QStringList{"--qa-snapshot", path("daily-link/state.json")} << daily << snapshot;
    QTest::newRow("snapshot on the daily state from a test run")
        << QStringList{"--qa-directory", qaDir, "--qa-snapshot", dailyState} << daily << snapshot;
    // From the current directory, qa/state.json is work/qa/state.json, the state file of the test
    // directory given here.
    QTest::newRow("relative diagnostics on the test state")
        << QStringList{"--qa-directory", path("work/qa"), "--diagnostics", "qa/state.json"} << daily
        << diagnostics;
    // The snapshot is written first but the diagnostics message wins: the order of these checks is
    // fixed and does not follow the arguments.
    QTest::newRow("both on the state: diagnostics first")
        << QStringList{"--qa-snapshot", dailyState, "--diagnostics", dailyState} << daily
        << diagnostics;
}

void LaunchOptionsTest::refusalsCarryTheirMessage() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, dailyDirectory);
    QFETCH(QString, message);
    try {
        LaunchOptions::parse(arguments, dailyDirectory);
        // Reached when parse() did not throw; QFAIL records the failure and returns from the slot.
        QFAIL("the command line was accepted");
    } catch (const LaunchError& error) {
        QCOMPARE(error.description, message);
    }
}

void LaunchOptionsTest::helpWinsWhereverItIsAnOption_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("alone") << QStringList{"--help"};
    QTest::newRow("after desktop") << QStringList{"--desktop", "--help"};
    QTest::newRow("after a psn argument") << QStringList{"-psn_0_1", "--help"};
    // The walk ends at --help, so the unknown word behind it is never judged.
    QTest::newRow("before a fault") << QStringList{"--help", "--bogus"};
    QTest::newRow("before the mode check") << QStringList{"--qa-mode", "stress", "--help"};
    // Two faults stay unseen: the daily directory used for a test run, which is checked after the
    // walk, and --qa-duration without a value, which stands behind --help.
    QTest::newRow("before the daily check")
        << QStringList{"--qa-directory", daily, "--help", "--qa-duration"};
}

void LaunchOptionsTest::helpWinsWhereverItIsAnOption() {
    QFETCH(QStringList, arguments);
    const LaunchOptions options = LaunchOptions::parse(arguments, daily);
    QVERIFY(options.helpRequested);
    // Nothing but the help flag may be set. Values read before --help are dropped, so "--desktop
    // --help" leaves desktop off.
    LaunchOptions help;
    help.helpRequested = true;
    QCOMPARE(options, help);
}

void LaunchOptionsTest::pathsAreExpandedAndStandardised_data() {
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("expected");
    const QString work = path(QStringLiteral("work"));
    const QString home = QDir::homePath();

    QTest::newRow("absolute") << path("qa") << path("qa");
    // Doubled slashes, dot parts and the closing slash all go: a//b/./../qa/ becomes a/qa.
    QTest::newRow("dots and slashes") << path("a//b/./../qa/") << path("a/qa");
    QTest::newRow("relative") << "qa" << work + "/qa";
    QTest::newRow("relative upwards") << "../x/./qa" << path("x/qa");
    // An empty value still counts as a value, so it is not refused as missing.
    QTest::newRow("empty is the current directory") << "" << work;
    QTest::newRow("tilde") << "~" << QDir::cleanPath(home);
    QTest::newRow("tilde slash") << "~/qa/../nubiro-qa" << QDir::cleanPath(home + "/nubiro-qa");
    // A tilde is expanded at the start of a path and nowhere else.
    QTest::newRow("tilde inside is literal") << "a/~/b" << work + "/a/~/b";
    // If no such user is known the tilde stays as written, and the whole text is a relative path
    // below work.
    QTest::newRow("unknown user") << "~no-such-user-4711/qa" << work + "/~no-such-user-4711/qa";
    // These rows are added where a home directory for root can be found, so the number of rows may
    // differ between machines.
    if (const auto rootHome = UserHomes::homeDirectory(QStringLiteral("root"))) {
        QTest::newRow("named user") << "~root/qa" << QDir::cleanPath(*rootHome + "/qa");
        QTest::newRow("named user alone") << "~root" << QDir::cleanPath(*rootHome);
    }
    // In the place of a value, -psn_ is not skipped and --help is not obeyed; both become plain
    // file names.
    QTest::newRow("psn as a value") << "-psn_0_1" << work + "/-psn_0_1";
    QTest::newRow("help as a value") << "--help" << work + "/--help";
}

void LaunchOptionsTest::pathsAreExpandedAndStandardised() {
    QFETCH(QString, written);
    QFETCH(QString, expected);
    // One spelling goes through all three path options, which must treat it alike. They may share
    // one path here because it does not name a state file.
    const LaunchOptions options = LaunchOptions::parse(
        {"--qa-directory", written, "--qa-snapshot", written, "--diagnostics", written}, daily);
    QCOMPARE(options.qaDirectory, expected);
    QCOMPARE(options.snapshotUrl, expected);
    QCOMPARE(options.diagnosticsUrl, expected);
    QVERIFY(!options.helpRequested);
}

void LaunchOptionsTest::valuesAreTakenAsWritten_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("qaDirectory"); // empty = none
    QTest::addColumn<QString>("qaMode");      // empty = none
    QTest::addColumn<double>("duration");     // 0 = none
    QTest::addColumn<bool>("desktop");
    const QString a = path("a");
    const QString b = path("b");

    // A test directory without a mode gets "sample"; with neither given, as in the duration rows
    // below, the mode stays unset.
    QTest::newRow("mode defaults to sample")
        << QStringList{"--qa-directory", a} << a << "sample" << 0.0 << false;
    QTest::newRow("mode given") << QStringList{"--qa-mode", "overdue", "--qa-directory", a} << a
                                << "overdue" << 0.0 << false;
    // Each option appears twice and the later value replaces the earlier one: b over a, stress
    // over overdue, 1.5 over 9.
    QTest::newRow("repeated options keep the last")
        << QStringList{"--qa-directory", a, "--qa-mode", "overdue", "--qa-duration", "9",
                       "--qa-directory", b, "--qa-mode", "stress",  "--qa-duration", "1.5"}
        << b << "stress" << 1.5 << false;
    QTest::newRow("fractional duration") << QStringList{"--qa-duration", "1.5"} << ""
                                         << "" << 1.5 << false;
    QTest::newRow("exponent duration") << QStringList{"--qa-duration", "2e1"} << ""
                                       << "" << 20.0 << false;
    // There is no lower limit beyond being above zero, so even 1e-300 is accepted.
    QTest::newRow("tiny duration") << QStringList{"--qa-duration", "1e-300"} << ""
                                   << "" << 1e-300 << false;
    QTest::newRow("desktop between psn arguments")
        << QStringList{"-psn_1", "--desktop", "-psn_2", "--desktop"} << ""
        << "" << 0.0 << true;
    // The daily directory itself is refused, but a folder inside it is not.
    QTest::newRow("inside the daily directory is allowed")
        << QStringList{"--qa-directory", daily + "/qa"} << daily + "/qa"
        << "sample" << 0.0 << false;
}

void LaunchOptionsTest::valuesAreTakenAsWritten() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, qaDirectory);
    QFETCH(QString, qaMode);
    QFETCH(double, duration);
    QFETCH(bool, desktop);
    const LaunchOptions options = LaunchOptions::parse(arguments, daily);
    QCOMPARE(options.qaDirectory.value_or(QString()), qaDirectory);
    QCOMPARE(options.qaMode.value_or(QString()), qaMode);
    // Zero can stand for "not given" because parse() refuses a duration of zero, so no accepted
    // value is mistaken for it.
    QCOMPARE(options.duration.value_or(0.0), duration);
    QCOMPARE(options.desktop, desktop);
    QVERIFY(!options.helpRequested);
}

void LaunchOptionsTest::helpTextHasSevenAlignedLines() {
    // Seven lines also means no newline at the end, which would add an empty eighth. Each option
    // is padded so that its description starts after 26 characters.
    const QStringList lines = LaunchOptions::helpText().split(QLatin1Char('\n'));
    QCOMPARE(
        lines,
        (QStringList{
            QStringLiteral("Nubiro"),
            QStringLiteral("  --qa-directory PATH     使用独立 QA 数据目录"),
            QStringLiteral("  --qa-mode MODE          sample | overdue | stress，仅初始化新目录"),
            QStringLiteral("  --qa-duration SECONDS   到时自动退出"),
            QStringLiteral("  --qa-snapshot PATH      启动 3 秒后导出场景截图"),
            QStringLiteral("  --diagnostics PATH      每 2 秒写入诊断记录"),
            QStringLiteral("  --desktop               显式开启桌面漂浮（默认仅普通预览窗口）"),
        }));
}

void LaunchOptionsTest::undecodableArgumentsAreRefused_data() {
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<QString>("message"); // empty: the help text is asked for
    const QString refused = QStringLiteral("参数不是有效的 UTF-8 文本：");
    // The path as bytes, so that a row can append one that is not valid UTF-8. The message then
    // shows U+FFFD in its place.
    const QByteArray qa = QFile::encodeName(path(QStringLiteral("qa-")));
    const QString replaced = path(QStringLiteral("qa-\uFFFD"));

    // qa-\xff and qa-\xfe would both become qa-\uFFFD: two runs sharing one folder.
    QTest::newRow("directory with a stray byte")
        << QList<QByteArray>{"--qa-directory", qa + "\xff"} << refused + replaced;
    QTest::newRow("directory with another stray byte")
        << QList<QByteArray>{"--qa-directory", qa + "\xfe"} << refused + replaced;
    // 0xC0 0xAF is a slash in a longer form than UTF-8 allows, and each byte is replaced on its
    // own, giving two U+FFFD. The literal is split because "\xafb" would read the b as another hex
    // digit.
    QTest::newRow("snapshot with an overlong slash")
        << QList<QByteArray>{"--qa-snapshot", "a\xc0\xaf"
                                              "b.png"}
        << refused + QStringLiteral("a\uFFFD\uFFFDb.png");
    // These three bytes would encode U+D800, half of a surrogate pair, which UTF-8 forbids; each
    // one is replaced separately.
    QTest::newRow("diagnostics with an encoded surrogate")
        << QList<QByteArray>{"--desktop", "--diagnostics", "d\xed\xa0\x80"}
        << refused + QStringLiteral("d\uFFFD\uFFFD\uFFFD");
    // "stress" with a broken byte is refused for its encoding before it can be called an unknown
    // mode.
    QTest::newRow("mode with a stray byte")
        << QList<QByteArray>{"--qa-mode", "stress\xff"} << refused + QStringLiteral("stress\uFFFD");
    QTest::newRow("option name with a stray byte")
        << QList<QByteArray>{"--qa-directory\xff", "x"}
        << refused + QStringLiteral("--qa-directory\uFFFD");
    // Bytes behind --help are not reached, so they cannot spoil the request for help.
    QTest::newRow("stray byte after help") << QList<QByteArray>{"--help", "\xff"} << QString();
    // A skipped argument may hold broken bytes, as its text is never used.
    QTest::newRow("ignored psn argument") << QList<QByteArray>{"-psn_\xff", "--help"} << QString();
}

void LaunchOptionsTest::undecodableArgumentsAreRefused() {
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(QString, message);
    try {
        const LaunchOptions options = LaunchOptions::parseEncoded(arguments, daily);
        // A row with a message expects a throw, so coming this far fails it. The rows without one
        // go on to check that help was asked for.
        QVERIFY2(message.isEmpty(), "the command line was accepted");
        QVERIFY(options.helpRequested);
    } catch (const LaunchError& error) {
        QCOMPARE(error.description, message);
    }
}

void LaunchOptionsTest::encodedArgumentsAreTakenAsText() {
    const QString qa = path(QStringLiteral("测试 qa"));
    const LaunchOptions options = LaunchOptions::parseEncoded(
        {"--qa-directory", qa.toUtf8(), "--qa-duration", "1.5", "--qa-snapshot", "天空.png"},
        daily);
    QCOMPARE(options.qaDirectory, qa);
    QCOMPARE(options.duration, 1.5);
    QCOMPARE(options.snapshotUrl, path(QStringLiteral("work/天空.png")));
    // Valid bytes must give the same options as the same arguments passed as text, so the two
    // entry points cannot drift apart.
    QCOMPARE(options, LaunchOptions::parse({"--qa-directory", qa, "--qa-duration", "1.5",
                                            "--qa-snapshot", QStringLiteral("天空.png")},
                                           daily));
}

QTEST_MAIN(LaunchOptionsTest)
#include "tst_launchoptions.moc"
