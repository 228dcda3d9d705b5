/*
 * Two tests start the program named by NUBIRO_BINARY as a child process and judge it from outside,
 * through its exit code, output, windows and files. One runs a table of command lines without a
 * display. The other is a single long scenario in which each step needs the one before: find the
 * preview window, locate balloons in the snapshot image, turn their pixels into screen positions,
 * click, type, drag, save. Since the program runs on its own, its effects are mostly polled with
 * waitFor and a time limit rather than checked at once.
 */
#include "XDriver.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <functional>

// Drives the real program on a private X display: a click on a balloon opens its sheet, which
// takes the keyboard by itself; its header strip drags it about; typing and Ctrl+Return save a
// to-do into the state file; the snapshot and the diagnostics appear.
namespace {
using XDriver::Geometry;
using XDriver::geometryOf;
using XDriver::run;
using XDriver::waitFor;
using XDriver::windowsNamed;

struct Blob {
    // The mean of the region's pixels, not the middle of box, so a thin string or basket pulls it
    // only by its share of pixels.
    QPoint centre;
    QRect box;
    int pixels = 0;
};

// Opaque regions of the snapshot (the sky is transparent), largest first; balloons are taller
// than wide, the plane's banner and the airship are wide.
QList<Blob> balloonCandidates(const QImage& snapshot) {
    // A null image has width and height 0, so the loops do not run and the list comes back empty.
    const QImage image = snapshot.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    // One entry per pixel, row by row. 0 means not yet visited; any other value is the number of
    // the region that claimed the pixel.
    QList<int> label(w * h, 0);
    QList<Blob> blobs;
    int next = 0;
    for (int y0 = 0; y0 < h; ++y0) {
        for (int x0 = 0; x0 < w; ++x0) {
            // Pixels with alpha below 200 count as sky, so soft edges and faint shapes neither
            // start a region nor join two.
            if (label[y0 * w + x0] || qAlpha(image.pixel(x0, y0)) < 200)
                continue;
            ++next;
            Blob blob;
            qint64 sumX = 0, sumY = 0;
            QList<QPoint> stack{QPoint(x0, y0)};
            // A pixel is labelled when it is pushed, here and below, not when it is popped.
            // Otherwise several neighbours could push it and it would be counted more than once in
            // pixels and the sums.
            label[y0 * w + x0] = next;
            while (!stack.isEmpty()) {
                const QPoint p = stack.takeLast();
                ++blob.pixels;
                sumX += p.x();
                sumY += p.y();
                blob.box = blob.box.isNull() ? QRect(p, QSize(1, 1))
                                             : blob.box.united(QRect(p, QSize(1, 1)));
                // Four neighbours only: shapes that touch just at a corner stay separate regions.
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint q = p + d;
                    // The bounds come first, because the label index and the pixel read below are
                    // valid only inside the image.
                    if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h)
                        continue;
                    if (label[q.y() * w + q.x()] || qAlpha(image.pixel(q)) < 200)
                        continue;
                    label[q.y() * w + q.x()] = next;
                    stack.append(q);
                }
            }
            // The starting pixel is always counted, so the divisor is at least 1.
            blob.centre = QPoint(int(sumX / blob.pixels), int(sumY / blob.pixels));
            // Small specks are dropped, and so are wide shapes: a region 100 high passes at 129
            // wide but not at 130.
            if (blob.pixels > 600 && blob.box.width() < blob.box.height() * 1.3)
                blobs.append(blob);
        }
    }
    std::sort(blobs.begin(), blobs.end(),
              [](const Blob& a, const Blob& b) { return a.pixels > b.pixels; });
    return blobs;
}

bool stateHasTodo(const QString& path, const QString& title) {
    QFile file(path);
    // A file that is missing, or that does not parse, gives false like one without the item, so a
    // caller can keep polling while the program writes.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonArray items =
        QJsonDocument::fromJson(file.readAll()).object().value("items").toArray();
    return std::any_of(items.begin(), items.end(), [&](const QJsonValue& item) {
        return item.toObject().value("kind").toString() == QLatin1String("todo") &&
               item.toObject().value("title").toString() == title;
    });
}
} // namespace

class EndToEndTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(QFile::exists(qEnvironmentVariable("NUBIRO_BINARY")),
                 "NUBIRO_BINARY names no program");
    }

    // Here out is only the beginning of the expected standard output, while err is the whole of
    // standard error.
    void theCommandLineIsSettledBeforeAnythingStarts_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // Help wins over --desktop: the run prints and ends with 0 instead of starting the
        // overlay.
        QTest::newRow("help") << QStringList{"--desktop", "--help"} << 0
                              << QStringLiteral("Nubiro\n") << QString();
        QTest::newRow("unknown option") << QStringList{"--colour", "blue"} << 2 << QString()
                                        << QStringLiteral("未知参数：--colour\n");
        QTest::newRow("missing value") << QStringList{"--qa-duration"} << 2 << QString()
                                       << QStringLiteral("缺少 --qa-duration 的值。\n");
    }
    void theCommandLineIsSettledBeforeAnythingStarts() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcess app;
        // Without a display: nothing that needs one may start.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        app.setProcessEnvironment(environment);
        app.start(qEnvironmentVariable("NUBIRO_BINARY"), arguments);
        QVERIFY(app.waitForFinished(10000));
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), status);
        const QString stdoutText = QString::fromUtf8(app.readAllStandardOutput());
        // Every text starts with an empty one, so startsWith alone would let unexpected output
        // through.
        if (out.isEmpty())
            QVERIFY(stdoutText.isEmpty());
        else
            QVERIFY(stdoutText.startsWith(out));
        QCOMPARE(QString::fromUtf8(app.readAllStandardError()), err);
    }

    void aClickedBalloonTakesATypedToDo() {
        const QString binary = qEnvironmentVariable("NUBIRO_BINARY");
        QTemporaryDir directory;
        const QString qa = directory.filePath(QStringLiteral("qa"));
        // The test never creates the out folder; the program has to.
        const QString snapshot = directory.filePath(QStringLiteral("out/sky.png"));
        const QString diagnostics = directory.filePath(QStringLiteral("out/diagnostics.json"));
        const QString state = qa + QStringLiteral("/state.json");

        // Declared after the directory and so destroyed before it: if a check fails early, the
        // process is killed before its folder is removed.
        QProcess app;
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(binary, {QStringLiteral("--qa-directory"), qa, QStringLiteral("--qa-mode"),
                           QStringLiteral("sample"), QStringLiteral("--diagnostics"), diagnostics,
                           QStringLiteral("--qa-snapshot"), snapshot,
                           QStringLiteral("--qa-duration"), QStringLiteral("20")});
        QVERIFY(app.waitForStarted());
        QElapsedTimer sinceLaunch;
        sinceLaunch.start();

        QString preview;
        QVERIFY2(waitFor(
                     [&] {
                         for (const QString& id : windowsNamed(QStringLiteral("^Nubiro$"))) {
                             // Sheets carry the same title as the preview, so the width tells them
                             // apart.
                             if (geometryOf(id).width >= 700)
                                 preview = id;
                         }
                         return !preview.isEmpty();
                     },
                     10000),
                 "the preview window did not appear");
        QVERIFY(QFile::exists(state));

        QVERIFY2(waitFor([&] { return !QImage(snapshot).isNull(); }, 8000), "no snapshot");
        const QImage sky(snapshot);
        const Geometry window = geometryOf(preview);
        // Equal widths mean one snapshot pixel is one screen pixel, which the click positions
        // below rely on.
        QCOMPARE(sky.width(), window.width);
        // The canvas fills the window below the header.
        const QPoint canvas(window.x, window.y + window.height - sky.height());

        const QList<Blob> candidates = balloonCandidates(sky);
        QVERIFY2(!candidates.isEmpty(), "the snapshot shows no balloon");
        // A test run previews its reminder 5 s after launch, and that brings the preview window
        // to the front: let it pass, so that only the sheet itself decides where typing goes.
        while (sinceLaunch.elapsed() < 6000)
            QThread::msleep(100);
        QString sheet;
        for (const Blob& blob : candidates.mid(0, 6)) {
            const QPoint at = canvas + blob.centre;
            run({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
            // The result is ignored on purpose: running out of time just means this candidate
            // opened nothing, and sheet stays empty.
            waitFor(
                [&] {
                    for (const QString& id : windowsNamed(QStringLiteral("^Nubiro$"))) {
                        if (id != preview)
                            sheet = id;
                    }
                    return !sheet.isEmpty() ||
                           !windowsNamed(QStringLiteral("^(长期任务|周期提醒)$")).isEmpty();
                },
                2500);
            if (!sheet.isEmpty())
                break;
            // Another sheet (the airship's or the plane's) or nothing: put it away, try again.
            run({QStringLiteral("key"), QStringLiteral("Escape")});
            QThread::msleep(300);
        }
        QVERIFY2(!sheet.isEmpty(), "no balloon opened its to-do sheet");

        // Nothing activates the sheet here: it has to take the keyboard as it opens.
        QVERIFY2(waitFor([&] { return run({QStringLiteral("getwindowfocus")}) == sheet; }, 3000),
                 "the sheet did not take the keyboard");
        // Selecting everything first makes the typed text replace whatever the field holds.
        run({QStringLiteral("key"), QStringLiteral("ctrl+a")});
        // Only the first half of the title. The rest is typed after the drag, so the full title
        // can be saved only if the keyboard focus survives it.
        run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
             QStringLiteral("Buy oat")});

        // Dragged by its header strip, through the window manager; the text keeps the keyboard.
        // Towards the middle of the screen, so that its edges never stop the sheet.
        const Geometry opened = geometryOf(sheet);
        const QPoint grip(opened.x + opened.width / 2, opened.y + 12);
        const QPoint middle = QRect(QPoint(0, 0), XDriver::screenSize()).center();
        // On a screen 1440 wide the middle is x 719; a sheet at x 200 and 300 wide has its centre
        // at 350, so it moves 150 to the right.
        const QPoint by(opened.x + opened.width / 2 < middle.x() ? 150 : -150,
                        opened.y + opened.height / 2 < middle.y() ? 100 : -100);
        const QPoint dropped = grip + by;
        // The button stays down across the separate calls until the mouseup below.
        run({QStringLiteral("mousemove"), QString::number(grip.x()), QString::number(grip.y()),
             QStringLiteral("mousedown"), QStringLiteral("1")});
        for (int step = 1; step <= 5; ++step) {
            // For a move of 150 by 100 the steps are 30 by 20, and the fifth lands exactly on
            // dropped.
            const QPoint at = grip + (dropped - grip) * step / 5;
            QThread::msleep(50);
            run({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        }
        QThread::msleep(100);
        run({QStringLiteral("mouseup"), QStringLiteral("1")});
        QVERIFY2(waitFor(
                     [&] {
                         // The window must have moved by the full distance to the pixel; a partial
                         // move keeps the poll waiting.
                         const Geometry moved = geometryOf(sheet);
                         return moved.x == opened.x + by.x() && moved.y == opened.y + by.y();
                     },
                     3000),
                 "the sheet did not follow its header strip");
        run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
             QStringLiteral(" milk")});
        run({QStringLiteral("key"), QStringLiteral("ctrl+Return")});
        QVERIFY2(waitFor([&] { return stateHasTodo(state, QStringLiteral("Buy oat milk")); }, 5000),
                 "the typed to-do did not reach state.json");
        // Preview and sheet share this title, so a single match means that saving closed the
        // sheet.
        QVERIFY(
            waitFor([&] { return windowsNamed(QStringLiteral("^Nubiro$")).size() == 1; }, 3000));

        QImage png;
        QVERIFY(png.load(snapshot, "PNG"));
        QVERIFY(png.width() > 0 && png.height() > 0);

        QFile file(diagnostics);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject values = QJsonDocument::fromJson(file.readAll()).object();
        // QJsonObject returns its keys sorted, so the expected list must be in that order too. An
        // added or missing key fails the test.
        QCOMPARE(values.keys(),
                 (QStringList{"animationRunning", "desktopOverlay", "mode", "planeFlying",
                              "planePaused", "planeX", "planeY", "renderedFrames", "residentCount",
                              "visible", "windowLevel"}));
        QCOMPARE(values.value("mode").toString(), QStringLiteral("windowPreview"));
        QCOMPARE(values.value("visible").toBool(), true);

        // --qa-duration ends the run through the ordinary shutdown.
        QVERIFY(app.waitForFinished(25000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
    }
};

// The test process needs no GUI application of its own: it loads images with QImage and reaches
// the display through XDriver.
QTEST_GUILESS_MAIN(EndToEndTest)
#include "tst_endtoend.moc"
