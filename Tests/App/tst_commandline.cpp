/*
 * Starts the program named by an environment variable as a child process and compares its exit
 * code, standard output and standard error with exact expected bytes. One table-driven test covers
 * help and refused arguments, a second passes bytes that are not UTF-8 through a shell, and a
 * third runs a short session to its own end. The path is read once before the tests and shared by
 * them through the one member.
 */
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

// Runs the built program: what a refused or help-only command line leaves on its streams.
class CommandLineTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void exitStatusAndStreams_data();
    void exitStatusAndStreams();
    void undecodableArgumentIsRefused();
    void qtsOwnOptionsAreOurValues_data();
    void qtsOwnOptionsAreOurValues();

private:
    QString binary;
};

void CommandLineTest::initTestCase() {
    // A QSKIP here, in initTestCase(), skips the whole class, so the tests below can count on a
    // non-empty path.
    binary = QProcessEnvironment::systemEnvironment().value(QStringLiteral("NUBIRO_BINARY"));
    if (binary.isEmpty())
        QSKIP("NUBIRO_BINARY is not set");
}

void CommandLineTest::exitStatusAndStreams_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    // Seven lines: the name and six options. The count in exitStatusAndStreams() goes with this
    // text, so an added option changes both.
    const QByteArray help =
        QStringLiteral("Nubiro\n"
                       "  --qa-directory PATH     使用独立 QA 数据目录\n"
                       "  --qa-mode MODE          sample | overdue | stress，仅初始化新目录\n"
                       "  --qa-duration SECONDS   到时自动退出\n"
                       "  --qa-snapshot PATH      启动 3 秒后导出场景截图\n"
                       "  --diagnostics PATH      每 2 秒写入诊断记录\n"
                       "  --desktop               显式开启桌面漂浮（默认仅普通预览窗口）\n")
            .toUtf8();
    QTest::newRow("help") << QStringList{"--help"} << 0 << help << QByteArray();
    QTest::newRow("help after desktop")
        << QStringList{"--desktop", "--help"} << 0 << help << QByteArray();
    QTest::newRow("missing value") << QStringList{"--qa-directory"} << 2 << QByteArray()
                                   << QStringLiteral("缺少 --qa-directory 的值。\n").toUtf8();
    // The bad value comes before --help and still decides the outcome: status 2, and no help on
    // standard output.
    QTest::newRow("bad duration") << QStringList{"--qa-duration", "abc", "--help"} << 2
                                  << QByteArray()
                                  << QStringLiteral("QA 时长需要为正数秒数。\n").toUtf8();
    QTest::newRow("unknown mode") << QStringList{"--qa-mode", "长"} << 2 << QByteArray()
                                  << QStringLiteral("未知 QA 模式：长\n").toUtf8();
    QTest::newRow("duration with a space")
        << QStringList{"--qa-duration", " 2"} << 2 << QByteArray()
        << QStringLiteral("QA 时长需要为正数秒数。\n").toUtf8();
    // The daily state file of this test environment (XDG_DATA_HOME is the test's own).
    const QString dailyState = QProcessEnvironment::systemEnvironment().value("XDG_DATA_HOME") +
                               QStringLiteral("/VeluraTodo/state.json");
    QTest::newRow("snapshot over the state file")
        << QStringList{"--qa-snapshot", dailyState} << 2 << QByteArray()
        << QStringLiteral("截图不能覆盖状态文件。\n").toUtf8();
    // The duration limits the run to about a second should the path ever be accepted, so the row
    // fails on its status instead of waiting for the timeout.
    QTest::newRow("diagnostics over the state file")
        << QStringList{"--diagnostics", dailyState, "--qa-duration", "1"} << 2 << QByteArray()
        << QStringLiteral("诊断文件不能覆盖状态文件。\n").toUtf8();
}

void CommandLineTest::exitStatusAndStreams() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QProcess process;
    process.start(binary, arguments);
    QVERIFY(process.waitForFinished(30000));
    // The exit code means something only after a normal exit, so this is checked first.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), status);
    QCOMPARE(process.readAllStandardOutput(), out);
    QCOMPARE(process.readAllStandardError(), err);
    if (status == 0)
        QCOMPARE(out.count('\n'), 7);
}

void CommandLineTest::undecodableArgumentIsRefused() {
    // QProcess can only pass text: the shell hands over the stray byte itself.
    QProcess process;
    // With sh -c the argument after the script becomes $0, here the program's path, and exec
    // replaces the shell, so the exit code read below is the program's own. The octal escape \377
    // is the byte 0xFF, which cannot occur in UTF-8. The bogus mode would be refused too, so the
    // test also settles which complaint wins.
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("exec \"$0\" --qa-directory \"$(printf 'qa-\\377')\" "
                                  "--qa-mode bogus"),
                   binary});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 2);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    // Decoding turns a stray 0xFF into U+FFFD as well, so the comparison holds whether the program
    // writes the replacement character or the raw byte.
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             QStringLiteral("参数不是有效的 UTF-8 文本：qa-\uFFFD\n"));
}

void CommandLineTest::qtsOwnOptionsAreOurValues_data() {
    QTest::addColumn<QString>("option");
    QTest::newRow("snapshot named -platform") << QStringLiteral("--qa-snapshot");
    QTest::newRow("diagnostics named -platform") << QStringLiteral("--diagnostics");
}

void CommandLineTest::qtsOwnOptionsAreOurValues() {
    // Qt would read "-platform --qa-directory" as its own and give up on that platform.
    QFETCH(QString, option);
    QTemporaryDir directory;
    QProcess process;
    // The name "-platform" is relative, so the output file lands in the temporary directory.
    process.setWorkingDirectory(directory.path());
    process.start(binary, {option, QStringLiteral("-platform"), QStringLiteral("--qa-directory"),
                           directory.filePath(QStringLiteral("qa")),
                           QStringLiteral("--qa-duration"), QStringLiteral("0.5")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    // Diagnostics are written at launch, beside us, under the name given.
    if (option == QLatin1String("--diagnostics"))
        QVERIFY(QFile::exists(directory.filePath(QStringLiteral("-platform"))));
    // The state file under qa shows that --qa-directory was still read as an option with its
    // value, not swallowed by the argument before it.
    QVERIFY(QFile::exists(directory.filePath(QStringLiteral("qa/state.json"))));
}

QTEST_MAIN(CommandLineTest)
#include "tst_commandline.moc"
