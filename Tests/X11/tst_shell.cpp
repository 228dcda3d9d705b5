#include "AppProcess.h"
#include "JsonFiles.h"
#include "XDriver.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

// The shell on a private X display with a tray (trayer): the status item and its menu, the
// preview that closes into the tray, one Nubiro per state file, the hide hot key held by the
// first Nubiro so that a second one is refused desktop floating, and desktop floating started
// from the command line and taken off by the hot key.
namespace {
using AppProcess::finishes;
using AppProcess::hasEnded;
using AppProcess::panelsOf;
using AppProcess::pressUntil;
using AppProcess::previewOf;
using AppProcess::seed;
using AppProcess::start;
using AppProcess::windowOf;
using XDriver::run;
using XDriver::waitFor;
using XDriver::windowsNamed;

// The status item's window inside the tray: its centre on the screen, or none.
std::optional<QPoint> trayIcon() {
    const QString tree = XDriver::output(QStringLiteral("xwininfo"),
                                         {QStringLiteral("-root"), QStringLiteral("-tree")});
    // A child of trayer's panel:   0x800006 "nubiro": ("nubiro" "nubiro")  22x26+0+0  +1417+1
    static const QRegularExpression line(QStringLiteral(
        R"(\("nubiro" "nubiro"\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+))"));
    bool inPanel = false;
    int panelDepth = 0;
    for (const QString& row : tree.split(QLatin1Char('\n'))) {
        const int depth = int(row.indexOf(QRegularExpression(QStringLiteral("\\S"))));
        if (row.contains(QLatin1String("(\"panel\" \"trayer\")"))) {
            inPanel = true;
            panelDepth = depth;
            continue;
        }
        if (inPanel && depth <= panelDepth)
            inPanel = false;
        const auto match = line.match(row);
        if (inPanel && match.hasMatch()) {
            return QPoint(match.captured(3).toInt() + match.captured(1).toInt() / 2,
                          match.captured(4).toInt() + match.captured(2).toInt() / 2);
        }
    }
    return std::nullopt;
}
} // namespace

class ShellTest : public QObject {
    Q_OBJECT
private:
    QString qa(const QString& name) const { return directory.filePath(name); }

    std::unique_ptr<QProcess> startSeeded(const QString& name, QStringList extra = {}) {
        seed(qa(name));
        return start(QStringList{QStringLiteral("--qa-directory"), qa(name)} + extra);
    }

    QTemporaryDir directory;
    QProcess tray;
    std::unique_ptr<QProcess> first;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(QFile::exists(qEnvironmentVariable("NUBIRO_BINARY")),
                 "NUBIRO_BINARY names no program");
        tray.start(QStringLiteral("trayer"),
                   {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                    QStringLiteral("right"), QStringLiteral("--widthtype"),
                    QStringLiteral("request"), QStringLiteral("--height"), QStringLiteral("28"),
                    QStringLiteral("--SetDockType"), QStringLiteral("true")});
        QVERIFY(tray.waitForStarted());
        QVERIFY(waitFor(
            [] {
                return XDriver::output(QStringLiteral("xwininfo"),
                                       {QStringLiteral("-root"), QStringLiteral("-tree")})
                    .contains(QLatin1String("(\"panel\" \"trayer\")"));
            },
            5000));

        first = startSeeded(QStringLiteral("first"), {QStringLiteral("--diagnostics"),
                                                      qa(QStringLiteral("out/first.json"))});
        QVERIFY(first->waitForStarted());
        QVERIFY2(waitFor([&] { return !previewOf(*first).isEmpty(); }, 10000),
                 "the preview window did not appear");
    }

    void cleanupTestCase() {
        if (first && first->state() != QProcess::NotRunning) {
            first->kill();
            first->waitForFinished();
        }
        tray.kill();
        tray.waitForFinished();
    }

    void theStatusItemSitsInTheTrayAndOpensItsMenu() {
        std::optional<QPoint> icon;
        QVERIFY2(waitFor([&] { return (icon = trayIcon()).has_value(); }, 5000),
                 "the status item was not embedded in the tray");
        run({QStringLiteral("mousemove"), QString::number(icon->x()), QString::number(icon->y()),
             QStringLiteral("click"), QStringLiteral("1")});
        // The open menu's window is named after its count title.
        QVERIFY2(
            waitFor([] { return !windowsNamed(QStringLiteral("^10 / 60 个飞行物$")).isEmpty(); },
                    5000),
            "the status menu did not open with its count");
        run({QStringLiteral("key"), QStringLiteral("Escape")});
        QVERIFY(waitFor([] { return windowsNamed(QStringLiteral("个飞行物")).isEmpty(); }, 3000));
    }

    void closingThePreviewLeavesNubiroInTheTray() {
        QVERIFY(pressUntil(previewOf(*first), QStringLiteral("alt+F4"),
                           [&] { return previewOf(*first).isEmpty(); }));
        QVERIFY(!first->waitForFinished(1500));
        QVERIFY(previewOf(*first).isEmpty());
    }

    void aSecondStartOnTheSameFolderShowsTheFirst() {
        auto second = start({QStringLiteral("--qa-directory"), qa(QStringLiteral("first"))});
        QVERIFY(finishes(*second, 10000));
        QCOMPARE(second->exitCode(), 0);
        QVERIFY2(waitFor([&] { return !previewOf(*first).isEmpty(); }, 5000),
                 "the first Nubiro did not show its preview again");
    }

    void aDesktopStartWhileTheKeysAreHeldIsRefusedWithTheirCode() {
        // The first Nubiro holds Control+Alt+Super+H: the X server refuses a second grab.
        auto other = startSeeded(QStringLiteral("other"), {QStringLiteral("--desktop")});
        // Found by its short name (icon text), which carries the alert's whole message.
        QString alert;
        QString name;
        QVERIFY2(waitFor(
                     [&] {
                         alert = windowOf(*other, false);
                         name = alert.isEmpty() ? QString() : AppProcess::iconNameOf(alert);
                         return name.contains(QStringLiteral("暂时无法开启桌面漂浮"));
                     },
                     10000),
                 qPrintable(name));
        QVERIFY2(name.contains(QStringLiteral("Control + Alt + Super + H")), qPrintable(name));
        QVERIFY2(name.endsWith(QStringLiteral("错误码：10\"")), qPrintable(name));
        // Refused, the sky stays in the preview window.
        QVERIFY(!previewOf(*other).isEmpty());

        QVERIFY(pressUntil(alert, QStringLiteral("Return"),
                           [&] { return windowOf(*other, false).isEmpty(); }));

        // Ctrl+Q in the preview quits.
        QVERIFY(pressUntil(previewOf(*other), QStringLiteral("ctrl+q"),
                           [&] { return hasEnded(*other); }));
        QVERIFY(finishes(*other, 10000));
        QCOMPARE(other->exitCode(), 0);
    }

    void quittingWritesTheLastDiagnosticsOfTheSkyAsItShows() {
        const QString path = qa(QStringLiteral("out/first.json"));
        const QString preview = previewOf(*first);
        QFile::remove(path);
        QVERIFY(pressUntil(preview, QStringLiteral("ctrl+q"), [&] { return hasEnded(*first); }));
        QVERIFY(finishes(*first, 10000));
        QCOMPARE(first->exitCode(), 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(file.readAll()).object().value("visible").toBool(), true);
        // The next Nubiro on that folder runs: nothing of the first is left in the way.
        QVERIFY(!QFile::exists(qa(QStringLiteral("first/state.json.lock"))));
    }

    void theHotKeyTakesDesktopFloatingOff_data() {
        QTest::addColumn<QString>("lockKey"); // on while the keys are pressed; empty = none
        QTest::newRow("no lock key") << QString();
        // The server tells the lock keys apart from the combination: each needs its own grab.
        QTest::newRow("Caps Lock on") << QStringLiteral("Caps_Lock");
        QTest::newRow("Num Lock on") << QStringLiteral("Num_Lock");
    }
    void theHotKeyTakesDesktopFloatingOff() {
        QFETCH(QString, lockKey);
        // The first Nubiro is gone, and with it its hold on the keys.
        const QString name = QStringLiteral("desktop") + lockKey;
        const QString path = qa(QStringLiteral("out/%1.json").arg(name));
        auto desktop =
            startSeeded(name, {QStringLiteral("--desktop"), QStringLiteral("--diagnostics"), path});
        QVERIFY(desktop->waitForStarted());
        QVERIFY2(waitFor(
                     [&] {
                         return !JsonFiles::readObject(path)
                                     .value(QStringLiteral("screens"))
                                     .toArray()
                                     .isEmpty();
                     },
                     10000),
                 "the overlay did not report its screens");
        QVERIFY(waitFor([&] { return !panelsOf(*desktop).isEmpty(); }, 5000));
        QVERIFY(previewOf(*desktop).isEmpty());

        // From no window of Nubiro's: the keys are grabbed on the root window.
        if (!lockKey.isEmpty())
            run({QStringLiteral("key"), lockKey});
        run({QStringLiteral("key"), QStringLiteral("ctrl+alt+super+h")});
        const bool taken = waitFor([&] { return panelsOf(*desktop).isEmpty(); }, 5000);
        if (!lockKey.isEmpty())
            run({QStringLiteral("key"), lockKey}); // off again, whatever happened
        QVERIFY2(taken, "the panels stayed on the desktop");
        // The next diagnostics come from the hidden preview, which has no screens of its own.
        QVERIFY(waitFor(
            [&] {
                return JsonFiles::readObject(path).value(QStringLiteral("mode")) ==
                       QLatin1String("windowPreview");
            },
            5000));
        QVERIFY(JsonFiles::readObject(path).value(QStringLiteral("screens")).toArray().isEmpty());
        QVERIFY(previewOf(*desktop).isEmpty());
        QVERIFY(!hasEnded(*desktop));
        desktop->kill();
        desktop->waitForFinished();
    }

    void withoutATrayTheRunEndsWithItsLastWindow() {
        tray.kill();
        tray.waitForFinished();
        QVERIFY(waitFor([] { return !trayIcon().has_value(); }, 5000));
        auto alone = startSeeded(QStringLiteral("alone"));
        QVERIFY(waitFor([&] { return !previewOf(*alone).isEmpty(); }, 10000));
        // The all-items window (Ctrl+L) outlives the preview, and the run with it.
        QString list;
        QVERIFY(pressUntil(previewOf(*alone), QStringLiteral("ctrl+l"), [&] {
            list = windowsNamed(QStringLiteral("^Nubiro · 全部事项$")).value(0);
            return !list.isEmpty();
        }));
        QVERIFY(pressUntil(previewOf(*alone), QStringLiteral("alt+F4"),
                           [&] { return previewOf(*alone).isEmpty(); }));
        QVERIFY2(!alone->waitForFinished(1500), "closing the preview ended the run");
        QVERIFY(!windowsNamed(QStringLiteral("^Nubiro · 全部事项$")).isEmpty());
        QVERIFY2(pressUntil(list, QStringLiteral("ctrl+w"), [&] { return hasEnded(*alone); }),
                 "Nubiro went on with nothing to show");
        QVERIFY(finishes(*alone, 10000));
        QCOMPARE(alone->exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(ShellTest)
#include "tst_shell.moc"
