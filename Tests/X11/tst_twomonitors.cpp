#include "../Support/JsonFiles.h"
#include "../Support/StoreFixtures.h"
#include "Platform/OverlayWindows.h"
#include "Platform/PlatformServices.h"
#include "Platform/Screens.h"
#include "Time/Clock.h"
#include "XDriver.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <limits>

// Desktop floating over two monitors of different sizes side by side, in both orders, on a real X
// server (Xorg's dummy driver, openbox, xcompmgr; Tests/with-xorg-dummy), with a plain window
// (xev) beneath the sky, driven by xdotool: every monitor has its panel; on each a balloon takes
// its click and opens its sheet beside it while empty sky lets the click through; a balloon
// dragged from one monitor onto the other stays where it was dropped; a due to-do comes to the
// middle of the pointer's monitor; and a monitor that goes or comes rebuilds the panels.
using XDriver::run;
using XDriver::waitFor;
using XDriver::windowsNamed;

namespace {
constexpr int waitMs = 3000;

// Monitors side by side, tops aligned, left to right; the first is the primary one, at the
// desktop's origin. Positions are X's (y down); the sky counts y upwards from the bottom of the
// primary monitor.
struct Monitors {
    QList<QSize> sizes;

    static Monitors parse(const QString& text) {
        Monitors monitors;
        for (const QString& size : text.split(QLatin1Char(','))) {
            const QStringList wh = size.split(QLatin1Char('x'));
            monitors.sizes.append(QSize(wh.value(0).toInt(), wh.value(1).toInt()));
        }
        return monitors;
    }
    QString text() const {
        QStringList parts;
        for (const QSize& size : sizes)
            parts.append(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
        return parts.join(QLatin1Char(','));
    }
    QRect rect(int k) const {
        int left = 0;
        for (int i = 0; i < k; ++i)
            left += sizes[i].width();
        return QRect(QPoint(left, 0), sizes[k]);
    }
    // Which monitor holds the point, -1 for none.
    int holding(QPoint at) const {
        for (int k = 0; k < sizes.size(); ++k) {
            if (rect(k).contains(at))
                return k;
        }
        return -1;
    }
    QPoint onScreen(double x, double y) const {
        return QPoint(int(std::lround(x)), sizes.first().height() - int(std::lround(y)));
    }
    // The frame as the sky states it: lower-left corner and size.
    QRect frame(int k) const {
        const QRect r = rect(k);
        return QRect(r.x(), sizes.first().height() - (r.y() + r.height()), r.width(), r.height());
    }
};

struct Body {
    QString id;
    QString kind;
    QPoint at; // X's coordinates
    double scale = 0;
    bool recalled = false;
};

QList<Body> bodies(const QJsonObject& diagnostics, const Monitors& monitors) {
    QList<Body> list;
    for (const QJsonValue& value : diagnostics.value(QStringLiteral("bodies")).toArray()) {
        const QJsonObject body = value.toObject();
        list.append(Body{body.value("id").toString(), body.value("kind").toString(),
                         monitors.onScreen(body.value("x").toDouble(), body.value("y").toDouble()),
                         body.value("scale").toDouble(), body.value("recalled").toBool()});
    }
    return list;
}

std::optional<Body> bodyWithId(const QJsonObject& diagnostics, const Monitors& monitors,
                               const QString& id) {
    for (const Body& body : bodies(diagnostics, monitors)) {
        if (body.id == id)
            return body;
    }
    return std::nullopt;
}

// With two screens the plane tours them all at 70 % of their height from the bottom: keep clear
// of that band.
bool inPlaneBand(const Monitors& monitors, QPoint at) {
    const int k = monitors.holding(at);
    if (k < 0)
        return false;
    const QRect r = monitors.rect(k);
    return std::abs(at.y() - (r.top() + 0.3 * r.height())) < 130;
}

// The box a body's artwork fits in, centred on it.
QRectF box(const Body& body) {
    const QSizeF size =
        (body.kind == QLatin1String("airship") ? QSizeF(380, 155) : QSizeF(220, 300)) * body.scale;
    return QRectF(QPointF(body.at) - QPointF(size.width() / 2, size.height() / 2), size);
}

// Balloons of a fair size well inside monitor k, out of the plane's way and with nothing else
// over their middle, largest first.
QList<Body> balloonsOn(const QJsonObject& diagnostics, const Monitors& monitors, int k) {
    const QList<Body> all = bodies(diagnostics, monitors);
    const QRect inside = monitors.rect(k).adjusted(160, 170, -160, -170);
    QList<Body> balloons;
    for (const Body& body : all) {
        const bool alone = std::none_of(all.cbegin(), all.cend(), [&](const Body& other) {
            return other.id != body.id && box(other).contains(QPointF(body.at));
        });
        if (body.kind == QLatin1String("balloon") && !body.recalled && body.scale > 0.4 &&
            inside.contains(body.at) && !inPlaneBand(monitors, body.at) && alone)
            balloons.append(body);
    }
    std::sort(balloons.begin(), balloons.end(),
              [](const Body& a, const Body& b) { return a.scale > b.scale; });
    return balloons;
}

// The point of monitor k farthest from every body's box and out of the plane's band.
QPoint emptySkyOn(const QJsonObject& diagnostics, const Monitors& monitors, int k) {
    const QList<Body> all = bodies(diagnostics, monitors);
    const QRect area = monitors.rect(k).adjusted(60, 60, -60, -60);
    QPoint best = area.center();
    double bestClearance = -std::numeric_limits<double>::infinity();
    for (int y = area.top(); y <= area.bottom(); y += 30) {
        for (int x = area.left(); x <= area.right(); x += 30) {
            const QPoint at(x, y);
            if (inPlaneBand(monitors, at))
                continue;
            double clearance = std::numeric_limits<double>::infinity();
            for (const Body& body : all) {
                const QRectF r = box(body);
                clearance = std::min(clearance, std::max({r.left() - at.x(), at.x() - r.right(),
                                                          r.top() - at.y(), at.y() - r.bottom()}));
            }
            if (clearance > bestClearance) {
                bestClearance = clearance;
                best = at;
            }
        }
    }
    return best;
}

// The next diagnostics the harness writes, read as soon as they appear.
QJsonObject freshDiagnostics(const QString& path) {
    const QDateTime before = QFileInfo(path).lastModified();
    waitFor([&] { return QFileInfo(path).lastModified() > before; }, waitMs);
    return JsonFiles::readObject(path);
}

// Empty balloons of the middle band, so that every monitor has a few of a size to click.
QByteArray skyState() {
    QList<BalloonSlot> slots = StoreFixtures::emptyBalloons(16);
    for (qsizetype k = 0; k < slots.size(); ++k)
        slots[k].depthSeed = 0.6 + 0.25 * double(k) / double(slots.size());
    return StoreFixtures::encoded(AppState(slots, {}, false));
}

QRect frameOf(const QJsonObject& screen) {
    return QRect(screen.value("x").toInt(), screen.value("y").toInt(),
                 screen.value("width").toInt(), screen.value("height").toInt());
}

QList<QRect> screenFrames(const QJsonObject& diagnostics) {
    QList<QRect> frames;
    for (const QJsonValue& screen : diagnostics.value(QStringLiteral("screens")).toArray())
        frames.append(frameOf(screen.toObject()));
    return frames;
}

QRect windowRect(const QString& window) {
    const XDriver::Geometry g = XDriver::geometryOf(window);
    return QRect(g.x, g.y, g.width, g.height);
}

void moveTo(QPoint at) {
    run({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

bool near(QPoint a, QPoint b, int tolerance) {
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
}

QString describe(QPoint p) {
    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
}

QString describe(const QRect& r) {
    return QStringLiteral("%1×%2 at (%3, %4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}
} // namespace

class TwoMonitorsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(QFile::exists(qEnvironmentVariable("NUBIRO_OVERLAY_HARNESS")),
                 "NUBIRO_OVERLAY_HARNESS names no program");
        QVERIFY2(QFile::exists(arranger()), "NUBIRO_WITH_XORG_DUMMY names no program");
        QVERIFY2(PlatformServices::isX11(), "not on an X display");
        platform = PlatformServices::create();
        current = arrangedMonitors();
        QVERIFY2(current.sizes.size() == 2, "run me under Tests/with-xorg-dummy");

        // Beneath the sky, over the whole desktop.
        xev.setStandardOutputFile(directory.filePath(QStringLiteral("xev.log")));
        xev.start(QStringLiteral("xev"),
                  {QStringLiteral("-geometry"), QStringLiteral("3400x1100+0+0"),
                   QStringLiteral("-event"), QStringLiteral("button")});
        QVERIFY(xev.waitForStarted());
        QVERIFY(waitFor([] { return !windowsNamed(QStringLiteral("^Event Tester$")).isEmpty(); },
                        5000));
    }

    // Every test begins on the monitors of its row, with the sky floating over them.
    void init() {
        QFETCH(QString, monitors);
        startSky(monitors);
    }

    void cleanupTestCase() {
        stopSky();
        xev.terminate();
        xev.waitForFinished(3000);
    }

    void eachMonitorHasAPanelOverItsFrame_data() { bothOrders(); }
    void eachMonitorHasAPanelOverItsFrame() {
        const QJsonArray screens = freshDiagnostics(diagnosticsPath()).value("screens").toArray();
        QCOMPARE(screens.size(), 2);
        for (int k = 0; k < 2; ++k) {
            const QJsonObject screen = screens.at(k).toObject();
            QCOMPARE(screen.value("name").toString(), QStringLiteral("M%1").arg(k + 1));
            QCOMPARE(frameOf(screen), current.frame(k));
            QCOMPARE(screen.value("occluded").toBool(), false);
            const QString panel = QString::number(screen.value("windowNumber").toInteger());
            QCOMPARE(windowRect(panel), current.rect(k));
        }
        QCOMPARE(allPanels().size(), 2);
    }

    void onEitherMonitorABalloonTakesItsClickAndEmptySkyLetsItThrough_data() {
        QTest::addColumn<QString>("monitors");
        QTest::addColumn<int>("monitor");
        for (const QString& order : ordersArrangedFirst()) {
            for (int k = 0; k < 2; ++k) {
                QTest::addRow("%s, on %s", qPrintable(order), k == 0 ? "M1" : "M2") << order << k;
            }
        }
    }
    void onEitherMonitorABalloonTakesItsClickAndEmptySkyLetsItThrough() {
        QFETCH(int, monitor);
        const QRect screen = current.rect(monitor);

        const int before = xevPresses();
        QPoint clicked;
        QString sheet;
        for (int attempt = 0; attempt < 4 && sheet.isEmpty(); ++attempt) {
            const std::optional<Body> balloon = balloonToTake(monitor);
            QVERIFY2(balloon, "no balloon to click came by");
            clicked = balloon->at;
            moveTo(clicked);
            QVERIFY2(panelTakesClickAt(clicked, monitor),
                     qPrintable(QStringLiteral("the sky did not take the pointer over a balloon "
                                               "at %1")
                                    .arg(describe(clicked))));
            run({QStringLiteral("click"), QStringLiteral("1")});
            waitFor(
                [&] {
                    sheet = windowsNamed(QStringLiteral("^Nubiro$")).value(0);
                    return !sheet.isEmpty();
                },
                waitMs);
            if (sheet.isEmpty()) // the plane or an airship was in front: put its sheet away
                closeSheets();
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY2(!sheet.isEmpty(), "no balloon opened its to-do sheet");
        QCOMPARE(xevPresses(), before);

        // The balloon came to the pointer, kept inside its monitor, and the sheet opened beside it.
        const QPoint target(std::clamp(clicked.x(), screen.left() + 150, screen.right() + 1 - 150),
                            std::clamp(clicked.y(), screen.top() + 150, screen.bottom() + 1 - 220));
        const QJsonObject diagnostics = freshDiagnostics(diagnosticsPath());
        const auto selected =
            bodyWithId(diagnostics, current, diagnostics.value("selected").toString());
        QVERIFY(selected);
        QVERIFY2(near(selected->at, target, 2),
                 qPrintable(QStringLiteral("recalled to %1, not %2")
                                .arg(describe(selected->at), describe(target))));
        const QRect opened = windowRect(sheet);
        const QRect area = screen.adjusted(18, 18, -18, -18);
        const QPoint placed(std::min(target.x() + 35, area.right() + 1 - opened.width()),
                            std::clamp(target.y() - opened.height() / 2, area.top(),
                                       area.bottom() + 1 - opened.height()));
        QVERIFY2(near(opened.topLeft(), placed, 2),
                 qPrintable(QStringLiteral("the sheet is %1 for a balloon at %2")
                                .arg(describe(opened), describe(target))));
        closeSheets();
        if (QTest::currentTestFailed())
            return;

        // Over empty sky the panel lets the click through to the window beneath.
        const QPoint empty = emptySkyOn(freshDiagnostics(diagnosticsPath()), current, monitor);
        moveTo(empty);
        QVERIFY2(waitFor([&] { return hitWindowAt(empty) != panelNumbers.value(monitor); }, waitMs),
                 qPrintable(QStringLiteral("the sky kept the pointer at %1").arg(describe(empty))));
        run({QStringLiteral("click"), QStringLiteral("1")});
        QVERIFY2(waitFor([&] { return xevPresses() > before; }, waitMs),
                 "the click did not reach the window beneath the sky");
        QVERIFY(windowsNamed(QStringLiteral("^Nubiro$")).isEmpty());
    }

    void aBalloonDraggedOntoTheOtherMonitorStaysWhereItWasDropped_data() {
        QTest::addColumn<QString>("monitors");
        QTest::addColumn<int>("from");
        for (const QString& order : ordersArrangedFirst()) {
            QTest::addRow("%s, M1 onto M2", qPrintable(order)) << order << 0;
            QTest::addRow("%s, M2 onto M1", qPrintable(order)) << order << 1;
        }
    }
    void aBalloonDraggedOntoTheOtherMonitorStaysWhereItWasDropped() {
        QFETCH(int, from);
        const QRect destination = current.rect(1 - from);
        const QPoint drop(destination.center().x(),
                          destination.top() + destination.height() * 3 / 4);

        const std::optional<Body> taken = balloonToTake(from);
        QVERIFY2(taken, "no balloon to drag came by");
        const Body balloon = *taken;
        moveTo(balloon.at);
        QVERIFY2(panelTakesClickAt(balloon.at, from),
                 "the sky did not take the pointer over a balloon");
        run({QStringLiteral("mousedown"), QStringLiteral("1")});
        constexpr int steps = 24;
        for (int k = 1; k <= steps; ++k)
            moveTo(balloon.at + (drop - balloon.at) * k / steps);
        run({QStringLiteral("mouseup"), QStringLiteral("1")});

        const QJsonObject diagnostics = freshDiagnostics(diagnosticsPath());
        const QJsonObject placement = diagnostics.value("lastPlacement").toObject();
        QCOMPARE(placement.keys(), (QStringList{"endX", "endY", "id", "kind", "startX", "startY"}));
        QCOMPARE(placement.value("id").toString(), balloon.id);
        QCOMPARE(placement.value("kind").toString(), QStringLiteral("balloon"));
        // The body keeps the offset from the pointer it had when it was grabbed.
        const QPoint start = current.onScreen(placement.value("startX").toDouble(),
                                              placement.value("startY").toDouble());
        const QPoint end = current.onScreen(placement.value("endX").toDouble(),
                                            placement.value("endY").toDouble());
        QVERIFY2(near(end, drop + (start - balloon.at), 4),
                 qPrintable(QStringLiteral("dropped at %1, grabbed at %2 from %3, ended at %4")
                                .arg(describe(drop), describe(balloon.at), describe(start),
                                     describe(end))));
        const auto dropped = bodyWithId(diagnostics, current, balloon.id);
        QVERIFY(dropped);
        QVERIFY2(near(dropped->at, end, 40) && destination.contains(dropped->at),
                 qPrintable(QStringLiteral("the balloon is at %1 after a drop at %2")
                                .arg(describe(dropped->at), describe(end))));
    }

    void aDueToDoComesToTheMiddleOfThePointersMonitor_data() { bothOrders(); }
    void aDueToDoComesToTheMiddleOfThePointersMonitor() {
        // Two to-dos past their deadlines: one for each monitor.
        const Date now = Clock::system().now();
        const TaskItem first = Fixtures::todo(QStringLiteral("早就该交了"), now - 120);
        const TaskItem second = Fixtures::todo(QStringLiteral("也该交了"), now - 60);
        QList<BalloonSlot> slots = StoreFixtures::emptyBalloons(4);
        slots.prepend(Fixtures::balloonCarrying(second, 1));
        slots.prepend(Fixtures::balloonCarrying(first, 2));
        const AppState state(slots, {first, second}, false);

        // The first comes to M2, under the pointer when the sky starts.
        const QRect m2 = current.rect(1);
        moveTo(QPoint(m2.center().x(), m2.top() + m2.height() * 9 / 10));
        startSky(current.text(), StoreFixtures::encoded(state));
        if (QTest::currentTestFailed())
            return;
        expectDuePresented(slots[0].id.toString(QUuid::WithoutBraces).toUpper(), 1);
        if (QTest::currentTestFailed())
            return;

        // Once that one is put away, the next comes to M1, where the pointer is by then.
        const QRect m1 = current.rect(0);
        moveTo(QPoint(m1.center().x(), m1.top() + m1.height() * 9 / 10));
        closeSheets();
        if (QTest::currentTestFailed())
            return;
        expectDuePresented(slots[1].id.toString(QUuid::WithoutBraces).toUpper(), 0);
        if (QTest::currentTestFailed())
            return;
        closeSheets();
        if (QTest::currentTestFailed())
            return;
        stopSky(); // its state is not the others'
    }

    void aMonitorThatGoesOrComesRebuildsThePanels_data() { bothOrders(); }
    void aMonitorThatGoesOrComesRebuildsThePanels() {
        const QRect m2 = current.rect(1);
        const QString m2Geometry = QStringLiteral("%1/%2x%3/%4+%5+%6")
                                       .arg(m2.width())
                                       .arg(m2.width() * 254 / 960)
                                       .arg(m2.height())
                                       .arg(m2.height() * 254 / 960)
                                       .arg(m2.x())
                                       .arg(m2.y());

        XDriver::output(QStringLiteral("xrandr"),
                        {QStringLiteral("--delmonitor"), QStringLiteral("M2")});
        QVERIFY2(waitFor(
                     [&] {
                         return screenFrames(JsonFiles::readObject(diagnosticsPath())) ==
                                QList<QRect>{current.frame(0)};
                     },
                     waitMs),
                 "the panels did not follow the monitor that went");
        QVERIFY(waitFor([&] { return allPanels().size() == 1; }, waitMs));
        QCOMPARE(windowRect(allPanels().first()), current.rect(0));

        XDriver::output(QStringLiteral("xrandr"),
                        {QStringLiteral("--setmonitor"), QStringLiteral("M2"), m2Geometry,
                         QStringLiteral("none")});
        QVERIFY2(waitFor(
                     [&] {
                         return screenFrames(JsonFiles::readObject(diagnosticsPath())) ==
                                QList<QRect>{current.frame(0), current.frame(1)};
                     },
                     waitMs),
                 "the panels did not follow the monitor that came");
        QVERIFY(waitFor([&] { return allPanels().size() == 2; }, waitMs));
        QList<QRect> shown;
        for (const QString& panel : windowsNamed(QStringLiteral("^Nubiro · ")))
            shown.append(windowRect(panel));
        std::sort(shown.begin(), shown.end(),
                  [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
        QCOMPARE(shown, (QList<QRect>{current.rect(0), current.rect(1)}));
        stopSky(); // its panels are new: let the next test start afresh
    }

private:
    static QString arranger() { return qEnvironmentVariable("NUBIRO_WITH_XORG_DUMMY"); }
    QString diagnosticsPath() const { return directory.filePath(QStringLiteral("sky.json")); }

    // The monitors of the display as xrandr lists them, left to right.
    static Monitors arrangedMonitors() {
        const QString list =
            XDriver::output(QStringLiteral("xrandr"), {QStringLiteral("--listmonitors")});
        QList<QPair<int, QSize>> found;
        const QRegularExpression line(QStringLiteral(R"((\d+)/\d+x(\d+)/\d+\+(\d+)\+(\d+))"));
        for (const QRegularExpressionMatch& m : line.globalMatch(list))
            found.append(
                {m.captured(3).toInt(), QSize(m.captured(1).toInt(), m.captured(2).toInt())});
        std::sort(found.begin(), found.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        Monitors monitors;
        for (const auto& [left, size] : found)
            monitors.sizes.append(size);
        return monitors;
    }

    // Both orders, the one already arranged first: arranging the monitors again and starting a new
    // sky is what costs this suite most of its time.
    QStringList ordersArrangedFirst() const {
        QStringList orders{QStringLiteral("1920x1080,1440x900"),
                           QStringLiteral("1440x900,1920x1080")};
        if (orders.last() == current.text())
            std::reverse(orders.begin(), orders.end());
        return orders;
    }
    void bothOrders() {
        QTest::addColumn<QString>("monitors");
        for (const QString& order : ordersArrangedFirst())
            QTest::addRow("%s", qPrintable(order)) << order;
    }

    void useMonitors(const QString& monitors) {
        if (current.text() == monitors)
            return;
        stopSky();
        QCOMPARE(QProcess::execute(arranger(), {QStringLiteral("--arrange"), monitors}), 0);
        current = Monitors::parse(monitors);
    }

    // A sky on these monitors from this state: the one floating already, or a new one.
    void startSky(const QString& monitors, const QByteArray& state = skyState()) {
        useMonitors(monitors);
        if (QTest::currentTestFailed())
            return;
        if (harness.state() == QProcess::Running && state == runningState)
            return;
        stopSky();
        const QString qa = directory.filePath(QStringLiteral("qa%1").arg(++runs));
        QVERIFY(QDir().mkpath(qa));
        QVERIFY(StoreFixtures::writeFile(qa + QStringLiteral("/state.json"), state));
        runningState = state;
        QFile::remove(diagnosticsPath());
        // Diagnostics five times a second: this suite waits for them often.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("NUBIRO_HARNESS_DIAGNOSTICS_MS"), QStringLiteral("200"));
        harness.setProcessEnvironment(environment);
        harness.start(qEnvironmentVariable("NUBIRO_OVERLAY_HARNESS"),
                      {QStringLiteral("--qa-directory"), qa, QStringLiteral("--qa-duration"),
                       QStringLiteral("120"), QStringLiteral("--diagnostics"), diagnosticsPath()});
        QVERIFY(harness.waitForStarted());
        QVERIFY2(waitFor(
                     [&] {
                         return JsonFiles::readObject(diagnosticsPath())
                                    .value("screens")
                                    .toArray()
                                    .size() == 2;
                     },
                     8000),
                 "the sky did not float on both monitors");
        panelNumbers.clear();
        for (const QJsonValue& screen :
             JsonFiles::readObject(diagnosticsPath()).value("screens").toArray())
            panelNumbers.append(screen.toObject().value("windowNumber").toInteger());
    }

    // The largest balloon that can be taken on monitor k, once one comes by.
    std::optional<Body> balloonToTake(int monitor) const {
        QList<Body> balloons;
        waitFor(
            [&] {
                balloons = balloonsOn(freshDiagnostics(diagnosticsPath()), current, monitor);
                return !balloons.isEmpty();
            },
            4 * waitMs);
        if (balloons.isEmpty())
            return std::nullopt;
        return balloons.first();
    }

    void stopSky() {
        if (harness.state() == QProcess::NotRunning)
            return;
        harness.terminate();
        harness.waitForFinished(5000);
    }

    void expectDuePresented(const QString& slotId, int monitor) {
        const QRect screen = current.rect(monitor);
        // The middle of the monitor, a tenth of its height higher.
        const QPoint middle(screen.center().x() + 1, screen.top() + screen.height() * 4 / 10);
        std::optional<Body> body;
        const bool arrived = waitFor(
            [&] {
                body = bodyWithId(freshDiagnostics(diagnosticsPath()), current, slotId);
                return body && body->recalled && near(body->at, middle, 2);
            },
            4 * waitMs);
        QVERIFY2(arrived, qPrintable(QStringLiteral("the due balloon is at %1, not %2")
                                         .arg(body ? describe(body->at) : QStringLiteral("none"),
                                              describe(middle))));
        QString sheet;
        QVERIFY2(waitFor(
                     [&] {
                         sheet = windowsNamed(QStringLiteral("^到时间了$")).value(0);
                         return !sheet.isEmpty();
                     },
                     waitMs),
                 "no due sheet opened");
        // At the bottom of the same monitor, in the middle.
        const QRect opened = windowRect(sheet);
        const QRect area = screen.adjusted(18, 18, -18, -18);
        const QPoint placed(area.center().x() + 1 - opened.width() / 2,
                            area.bottom() + 1 - 26 - opened.height());
        QVERIFY2(near(opened.topLeft(), placed, 2),
                 qPrintable(QStringLiteral("the due sheet is %1 on the monitor %2")
                                .arg(describe(opened), describe(screen))));
    }

    // Puts away whatever sheet is open, and waits until none is.
    void closeSheets() {
        run({QStringLiteral("key"), QStringLiteral("Escape")});
        QVERIFY(waitFor(
            [] {
                return windowsNamed(QStringLiteral("^(Nubiro|长期任务|周期提醒|到时间了)$"))
                    .isEmpty();
            },
            waitMs));
    }

    // Every panel of the sky, shown or not.
    static QStringList allPanels() {
        const QString out =
            run({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Nubiro · ")});
        return out.isEmpty() ? QStringList{} : out.split(QLatin1Char('\n'));
    }

    // The window a click at `at` (X's coordinates) would reach. The point goes to the sky's
    // coordinates and back with the same geometry, so what this process thinks of the monitors
    // (Qt here does not follow a layout that only renames its monitors' places) does not matter.
    std::int64_t hitWindowAt(QPoint at) const {
        const Point point = platform.screens->geometry().toGlobal(QPointF(at));
        return platform.overlayWindows->windowsAt({point}).value(0);
    }

    // Whether a click at `at` would land on monitor k's panel, as the X server sees it; the sky
    // follows the pointer on its own time, so give it a moment.
    bool panelTakesClickAt(QPoint at, int monitor) const {
        return waitFor([&] { return hitWindowAt(at) == panelNumbers.value(monitor); }, waitMs);
    }

    int xevPresses() const {
        QFile file(directory.filePath(QStringLiteral("xev.log")));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return QString::fromUtf8(file.readAll()).count(QStringLiteral("ButtonPress event"));
    }

    PlatformServices platform;
    QTemporaryDir directory;
    Monitors current;
    QProcess xev;
    QProcess harness;
    QByteArray runningState;
    QList<std::int64_t> panelNumbers;
    int runs = 0;
};

QTEST_MAIN(TwoMonitorsTest)
#include "tst_twomonitors.moc"
