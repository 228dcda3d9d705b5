#include "../Support/JsonFiles.h"
#include "Platform/OverlayWindows.h"
#include "Platform/PlatformServices.h"
#include "Platform/Pointer.h"
#include "Platform/PointerMonitors.h"
#include "Platform/Screens.h"
#include "XDriver.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

// Desktop floating on a real X server (its own Xvfb, openbox, and no compositing manager until
// the test starts one): the platform layer's answers, then the overlay harness with a plain
// window (xev) beneath the sky, driven by xdotool.
using XDriver::run;
using XDriver::waitFor;
using XDriver::windowsNamed;

namespace {
// Returns after xdotool has exited, so a press or click sent next finds the pointer already moved.
void moveTo(QPoint at) {
    run({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

// The next diagnostics the harness writes (once a second), read as soon as they appear.
QJsonObject freshDiagnostics(const QString& path) {
    // The old time has to be taken before the wait begins. The wait's result is dropped: after 3 s
    // without a newer file the caller gets the contents that were there before.
    const QDateTime before = QFileInfo(path).lastModified();
    waitFor([&] { return QFileInfo(path).lastModified() > before; }, 3000);
    return JsonFiles::readObject(path);
}

// The X server's screen, asked once: the sky's geometry is read from it all the time.
QSize screenSize() {
    static const QSize size = XDriver::screenSize();
    return size;
}

// The diagnostics count y upwards from the screen's bottom.
QPoint onScreen(double x, double y) {
    return QPoint(int(std::lround(x)), screenSize().height() - int(std::lround(y)));
}

// The starter plane crosses between these shares of the screen's height (y upwards), its banner
// and wake reaching this far beyond.
constexpr double planeLowest = 0.64;
constexpr double planeHighest = 0.77;
constexpr int planeReach = 80;

// The band the starter plane crosses the screen in (screen coordinates, y down).
int planeBandTop() {
    return int((1 - planeHighest) * screenSize().height()) - planeReach;
}
int planeBandBottom() {
    return int((1 - planeLowest) * screenSize().height()) + planeReach;
}
bool inPlaneBand(QPoint at) {
    return at.y() > planeBandTop() && at.y() < planeBandBottom();
}

// One entry of the diagnostics' "bodies". The position is already converted to screen coordinates,
// y downwards, so it can go straight to moveTo(); the scale multiplies the half sizes in
// emptySky().
struct Body {
    QString id;
    QString kind;
    QPoint at;
    double scale = 0;
};

QList<Body> bodies(const QJsonObject& diagnostics) {
    // Diagnostics without "bodies" give an empty list, and a missing number reads as 0; callers
    // that need a balloon check for an empty result themselves.
    QList<Body> list;
    for (const QJsonValue& value : diagnostics.value(QStringLiteral("bodies")).toArray()) {
        const QJsonObject body = value.toObject();
        list.append(Body{body.value("id").toString(), body.value("kind").toString(),
                         onScreen(body.value("x").toDouble(), body.value("y").toDouble()),
                         body.value("scale").toDouble()});
    }
    return list;
}

// Balloons well inside the screen and away from the plane's band, largest first.
QList<Body> clickableBalloons(const QJsonObject& diagnostics) {
    QList<Body> balloons;
    for (const Body& body : bodies(diagnostics)) {
        if (body.kind == QLatin1String("balloon") && body.scale > 0.4 && !inPlaneBand(body.at) &&
            QRect(QPoint(0, 0), screenSize()).adjusted(120, 60, -120, -60).contains(body.at))
            balloons.append(body);
    }
    std::sort(balloons.begin(), balloons.end(),
              [](const Body& a, const Body& b) { return a.scale > b.scale; });
    return balloons;
}

// The clickable balloons of the next diagnostics that show any: the balloons roam in and out of
// reach.
QList<Body> nextClickableBalloons(const QString& path) {
    QList<Body> balloons;
    waitFor(
        [&] {
            balloons = clickableBalloons(freshDiagnostics(path));
            return !balloons.isEmpty();
        },
        8000);
    return balloons;
}

// A point of `area` as far from every body's box as the sky allows.
QPoint emptySky(const QJsonObject& diagnostics, const QRect& area) {
    QPoint best = area.center();
    // Starting below every possible clearance lets the first point outside the plane's band
    // replace the centre; the centre is returned only when the whole grid lies in the band.
    double bestClearance = -std::numeric_limits<double>::infinity();
    for (int y = area.top(); y <= area.bottom(); y += 25) {
        for (int x = area.left(); x <= area.right(); x += 25) {
            const QPoint at(x, y);
            if (inPlaneBand(at))
                continue;
            // Without bodies this stays infinite, and the first grid point tried wins.
            double clearance = std::numeric_limits<double>::infinity();
            for (const Body& body : bodies(diagnostics)) {
                const bool airship = body.kind == QLatin1String("airship");
                // Half sizes at scale 1: the airship is wider than tall, everything else is
                // treated as taller than wide.
                const double halfWidth = (airship ? 190 : 110) * body.scale;
                const double halfHeight = (airship ? 78 : 150) * body.scale;
                const double dx = std::abs(at.x() - body.at.x()) - halfWidth;
                const double dy = std::abs(at.y() - body.at.y()) - halfHeight;
                // The larger of the two gaps counts, since being clear on one axis is enough. A
                // balloon at (400, 600) with scale 0.5 has half sizes 55 and 75; for the point
                // (500, 620) the gaps are 45 and −55, so the clearance is 45. Inside a box both
                // are negative. The nearest body decides.
                clearance = std::min(clearance, std::max(dx, dy));
            }
            if (clearance > bestClearance) {
                bestClearance = clearance;
                best = at;
            }
        }
    }
    return best;
}
} // namespace

class DesktopFloatingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // A failure here makes Qt Test skip the test slots, so none of them runs with `platform`
        // still unfilled.
        QVERIFY2(QFile::exists(qEnvironmentVariable("NUBIRO_OVERLAY_HARNESS")),
                 "NUBIRO_OVERLAY_HARNESS names no program");
        QVERIFY2(PlatformServices::isX11(), "not on an X display");
        platform = PlatformServices::create();
    }

    void cleanupTestCase() {
        // Ends them in the reverse of their starting order, so the sky goes while its compositing
        // manager still runs. Processes that were never started are passed over.
        for (QProcess* process : {&harness, &xev, &compositor}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                process->waitForFinished(3000);
            }
        }
    }

    void withoutACompositorFloatingIsRefusedAndNoPanelIsMapped() {
        // Has to hold before the harness starts; any earlier slot that called startSky() would
        // break it.
        QVERIFY(!platform.overlayWindows->compositorAvailable());
        const QString diagnostics = directory.filePath(QStringLiteral("refused.json"));
        QProcess refused;
        refused.start(qEnvironmentVariable("NUBIRO_OVERLAY_HARNESS"),
                      {QStringLiteral("--qa-directory"), directory.filePath(QStringLiteral("qa1")),
                       QStringLiteral("--qa-duration"), QStringLiteral("2"),
                       QStringLiteral("--diagnostics"), diagnostics});
        QVERIFY(refused.waitForStarted());
        // The harness writes its first diagnostics after it has asked for floating, so from here
        // on the search for panels looks at the outcome of that request, not at a program still
        // starting.
        QVERIFY(waitFor([&] { return QFile::exists(diagnostics); }, 5000));
        QVERIFY(windowsNamed(QStringLiteral("^Nubiro · ")).isEmpty());
        QVERIFY(refused.waitForFinished(10000));
        // A refusal is no failure of the harness: it runs on until its 2 seconds are up and leaves
        // with status 0.
        QCOMPARE(refused.exitCode(), 0);
        QVERIFY(QString::fromUtf8(refused.readAllStandardOutput())
                    .contains(QStringLiteral("refused: 暂时无法开启桌面漂浮")));
        // Read after the exit, so this is the last write, made during shutdown: still no screen
        // has a panel.
        QCOMPARE(JsonFiles::readObject(diagnostics).value("screens").toArray().size(), 0);
    }

    void theInputRegionDecidesWhereAClickLands() {
        // Frameless, so no window manager's frame shifts the contents, and on top, so that no
        // other window takes the point asked about. The middle is 200 + 150 = 350 across and 200 +
        // 100 = 300 down.
        QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        window.setGeometry(200, 200, 300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        OverlayWindows& windows = *platform.overlayWindows;
        const Point middle = platform.screens->geometry().toGlobal(QPointF(350, 300));
        const std::int64_t number = windows.windowNumber(window);
        // value(0) turns an empty answer into 0. The retrying checks here and below are needed
        // because mapping, input region and minimizing reach the server asynchronously.
        QTRY_COMPARE(windows.windowsAt({middle}).value(0), number);
        QVERIFY(!windows.isOccluded(window));

        windows.setPassesMouseThrough(window, true);
        QTRY_VERIFY(windows.windowsAt({middle}).value(0) != number);
        windows.setPassesMouseThrough(window, false);
        QTRY_COMPARE(windows.windowsAt({middle}).value(0), number);

        window.showMinimized();
        QTRY_VERIFY(windows.isOccluded(window));
    }

    void theServerTellsOfEveryMoveWhileAskedAndOfTheButtons() {
        moveTo(QPoint(700, 500));
        PointerMonitors& monitors = *platform.pointerMonitors;
        QSignalSpy moved(&monitors, &PointerMonitors::globalMouseMoved);
        // Whether a device's motion (as a hand on the mouse makes it; a warp is no motion of a
        // device) is heard with global monitoring set so.
        const auto hearsMoves = [&](bool monitoring, int by) {
            monitors.setGlobalMonitoring(monitoring);
            QTest::qWait(100); // what the server sent before a selection was taken back
            moved.clear();
            run({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QString::number(by),
                 QString::number(by)});
            if (monitoring)
                return QTest::qWaitFor([&] { return moved.count() > 0; }, 5000);
            QTest::qWait(300);
            return moved.count() > 0;
        };
        // Not asked: the server sends nothing that would wake the process.
        QVERIFY(!hearsMoves(false, 10));
        QVERIFY(hearsMoves(true, 10));
        QVERIFY(!hearsMoves(false, -10));
        QVERIFY(hearsMoves(true, 10));
        monitors.setGlobalMonitoring(false);
        QCOMPARE(platform.pointer->location(), (Point{720, double(screenSize().height() - 520)}));
        run({QStringLiteral("mousedown"), QStringLiteral("1")});
        QTRY_VERIFY(platform.pointer->pressedMouseButtons() & Pointer::leftButton);
        run({QStringLiteral("mouseup"), QStringLiteral("1")});
        QTRY_VERIFY(!(platform.pointer->pressedMouseButtons() & Pointer::leftButton));
    }

    void aClickOnEmptySkyReachesTheWindowBeneath() {
        startSky();
        const QJsonObject diagnostics = freshDiagnostics(diagnosticsPath());
        QCOMPARE(diagnostics.value("screens").toArray().size(), 1);
        // Below the plane's band, clear of the screen's edges.
        const QSize size = screenSize();
        const QPoint at =
            emptySky(diagnostics, QRect(QPoint(120, planeBandBottom() + 20),
                                        QPoint(size.width() - 220, size.height() - 100)));
        moveTo(at);
        QThread::msleep(300);
        const int before = xevPresses();
        run({QStringLiteral("click"), QStringLiteral("1")});
        QVERIFY2(waitFor([&] { return xevPresses() > before; }, 3000),
                 "the click did not reach the window beneath the sky");
        QVERIFY(windowsNamed(QStringLiteral("^Nubiro$")).isEmpty());
        // Over empty sky the panel lets everything through.
        const QJsonObject after = freshDiagnostics(diagnosticsPath());
        const QJsonObject screen = after.value("screens").toArray().at(0).toObject();
        QCOMPARE(screen.value("ignoresMouseEvents").toBool(), true);
        QVERIFY(screen.value("clearPointHitWindow").toInteger() !=
                screen.value("windowNumber").toInteger());
    }

    void aClickedBalloonOpensItsSheetOnceItHasArrived() {
        startSky();
        const int before = xevPresses();
        QString sheet;
        for (int attempt = 0; attempt < 4 && sheet.isEmpty(); ++attempt) {
            const QList<Body> balloons = nextClickableBalloons(diagnosticsPath());
            QVERIFY(!balloons.isEmpty());
            moveTo(balloons.first().at);
            QVERIFY2(panelTakesClickAt(balloons.first().at),
                     "the sky did not take the pointer over a balloon");
            run({QStringLiteral("click"), QStringLiteral("1")});
            // The balloon glides forward first; its sheet opens when it is there.
            QThread::msleep(250);
            QVERIFY(windowsNamed(QStringLiteral("^Nubiro$")).isEmpty());
            waitFor(
                [&] {
                    sheet = windowsNamed(QStringLiteral("^Nubiro$")).value(0);
                    return !sheet.isEmpty();
                },
                3000);
            if (sheet.isEmpty()) // the plane or an airship was in the way: put its sheet away
                run({QStringLiteral("key"), QStringLiteral("Escape")});
        }
        QVERIFY2(!sheet.isEmpty(), "no balloon opened its to-do sheet");
        QCOMPARE(xevPresses(), before);
        QVERIFY(!freshDiagnostics(diagnosticsPath()).value("selected").toString().isEmpty());
        run({QStringLiteral("key"), QStringLiteral("Escape")});
        QVERIFY(waitFor([] { return windowsNamed(QStringLiteral("^Nubiro$")).isEmpty(); }, 3000));
    }

    void aDraggedBalloonFollowsThePointer() {
        startSky();
        const QList<Body> balloons = nextClickableBalloons(diagnosticsPath());
        QVERIFY(!balloons.isEmpty());
        const Body balloon = balloons.first();
        // Towards the middle of the screen, so the screen's edges do not stop it.
        const QPoint middle = QRect(QPoint(0, 0), screenSize()).center();
        const QPoint step(balloon.at.x() < middle.x() ? 15 : -15,
                          balloon.at.y() < middle.y() ? 8 : -8);
        moveTo(balloon.at);
        QVERIFY2(panelTakesClickAt(balloon.at), "the sky did not take the pointer over a balloon");
        run({QStringLiteral("mousedown"), QStringLiteral("1")});
        for (int k = 1; k <= 10; ++k)
            moveTo(balloon.at + step * k);
        run({QStringLiteral("mouseup"), QStringLiteral("1")});
        const QJsonObject placement =
            freshDiagnostics(diagnosticsPath()).value("lastPlacement").toObject();
        QCOMPARE(placement.keys(), (QStringList{"endX", "endY", "id", "kind", "startX", "startY"}));
        QCOMPARE(placement.value("id").toString(), balloon.id);
        QCOMPARE(placement.value("kind").toString(), QStringLiteral("balloon"));
        // Screen y runs down, the sky's up.
        const double dx = placement.value("endX").toDouble() - placement.value("startX").toDouble();
        const double dy = placement.value("endY").toDouble() - placement.value("startY").toDouble();
        QVERIFY2(std::abs(dx - 10 * step.x()) < 20 && std::abs(dy + 10 * step.y()) < 20,
                 qPrintable(QStringLiteral("moved by %1, %2").arg(dx).arg(dy)));
    }

private:
    QString diagnosticsPath() const { return directory.filePath(QStringLiteral("sky.json")); }

    QString xevLog() const { return directory.filePath(QStringLiteral("xev.log")); }

    // Counts presses only, as releases are logged under another name. A log that cannot be opened
    // counts as 0.
    int xevPresses() const {
        QFile file(xevLog());
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return QString::fromUtf8(file.readAll()).count(QStringLiteral("ButtonPress event"));
    }

    // Whether a click at `at` (screen coordinates) would land on the sky's panel, as the X server
    // sees it; the harness follows the pointer on its own time, so give it a moment.
    bool panelTakesClickAt(QPoint at) {
        const Point point = platform.screens->geometry().toGlobal(QPointF(at));
        return waitFor(
            [&] { return platform.overlayWindows->windowsAt({point}).value(0) == panelNumber; },
            3000);
    }

    // A compositing manager, a plain window over most of the screen and the sky above it, once.
    void startSky() {
        if (harness.state() == QProcess::Running)
            return;
        compositor.start(QStringLiteral("xcompmgr"), {});
        QVERIFY(compositor.waitForStarted());
        QVERIFY(waitFor([&] { return platform.overlayWindows->compositorAvailable(); }, 5000));

        xev.setStandardOutputFile(xevLog());
        const QSize screen = screenSize();
        const QString geometry =
            QStringLiteral("%1x%2+60+20").arg(screen.width() - 140).arg(screen.height() - 60);
        xev.start(QStringLiteral("xev"), {QStringLiteral("-geometry"), geometry,
                                          QStringLiteral("-event"), QStringLiteral("button")});
        QVERIFY(xev.waitForStarted());
        QVERIFY(waitFor([] { return !windowsNamed(QStringLiteral("^Event Tester$")).isEmpty(); },
                        5000));

        harness.start(qEnvironmentVariable("NUBIRO_OVERLAY_HARNESS"),
                      {QStringLiteral("--qa-directory"), directory.filePath(QStringLiteral("qa2")),
                       QStringLiteral("--qa-duration"), QStringLiteral("60"),
                       QStringLiteral("--diagnostics"), diagnosticsPath()});
        QVERIFY(harness.waitForStarted());
        QVERIFY(waitFor(
            [&] {
                return JsonFiles::readObject(diagnosticsPath()).value("screens").toArray().size() ==
                       1;
            },
            8000));
        QVERIFY(!windowsNamed(QStringLiteral("^Nubiro · ")).isEmpty());
        panelNumber = JsonFiles::readObject(diagnosticsPath())
                          .value("screens")
                          .toArray()
                          .at(0)
                          .toObject()
                          .value("windowNumber")
                          .toInteger();
        QVERIFY(panelNumber != 0);
    }

    PlatformServices platform;
    // Declared before the processes, so it is destroyed after them and its files outlast the
    // programs using them.
    QTemporaryDir directory;
    QProcess compositor;
    QProcess xev;
    QProcess harness;
    // The sky panel's window number, 0 until startSky() has read it. Zero is also what
    // windowsAt().value(0) yields for an empty answer, so startSky() insists on another value.
    std::int64_t panelNumber = 0;
};

QTEST_MAIN(DesktopFloatingTest)
#include "tst_desktopfloating.moc"
