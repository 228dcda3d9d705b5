/*
 * Drives a FlightScene with made-up bodies, a plane and tasks, and checks what it shows, what a
 * pointer hits, which areas it asks to repaint and which events it reports. Most tests fill a Sky
 * and call render, because nodes and hits follow the last render and not the bodies themselves.
 * Gestures go straight into the scene or through a view, which flips y, and a Recorder writes the
 * resulting signals and callbacks down in order. Bodies live in screen coordinates, while node
 * positions are relative to the scene's screenFrame.
 */
#include "FlightScene/FlightArt.h"
#include "FlightScene/FlightScene.h"
#include "FlightScene/FlightSceneView.h"
#include "GlassTheme/MenuLook.h"
#include "OverlayController/SkyView.h"
#include "SceneFixtures.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;
// One fixed moment for every render, so that no result depends on the clock.
const Date now = Date{800000000.0};
// Ids built from small numbers are the same on each run, which lets a test compare a node's name
// with a literal.
const QUuid bodyA = SceneFixtures::id(1);
const QUuid bodyB = SceneFixtures::id(2);
const QUuid planeP = SceneFixtures::id(9);

// Paints one solid rectangle on a fully transparent picture. A hit then depends on geometry alone,
// with no soft edges to reason about.
QImage opaque(QSize size, QRect opaquePart) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(opaquePart, QColor(200, 60, 60));
    return image;
}

// Builds a body at rest. The one scale goes into both fields, although they do different work:
// scale sets the drawn size and targetScale the depth, so tests that care about stacking or haze
// set targetScale afterwards.
FlightBody body(const QUuid& id, Point position, double scale = 1.0,
                FlightKind kind = FlightKind::balloon, std::int64_t skin = 0) {
    FlightBody b;
    b.id = id;
    b.kind = kind;
    b.position = position;
    b.scale = scale;
    b.targetScale = scale;
    b.skin = skin;
    // Body A gets task 101 and any other id gets task 102, so the item tables of these tests need
    // just those two entries.
    b.itemId = SceneFixtures::id(100 + (id == bodyA ? 1 : 2));
    return b;
}

// The position is that of the whole group, not of the airplane picture, which sits 170 points
// ahead in the direction of flight. A plane at x = 530 flying right is therefore pressed at x =
// 700. A direction of -1 also turns the velocity round.
PlaneFlight plane(Point position, QString title = QStringLiteral("喝水"), double direction = 1) {
    PlaneFlight p;
    p.id = planeP;
    p.title = std::move(title);
    p.position = position;
    p.velocity = Vector{125 * direction, 0};
    p.direction = direction;
    return p;
}

QString nameOf(const QUuid& id) {
    if (id == bodyA)
        return QStringLiteral("A");
    if (id == bodyB)
        return QStringLiteral("B");
    if (id == planeP)
        return QStringLiteral("P");
    return id.toString();
}

// Every signal and query of a scene, written down in the order it fires.
struct Recorder {
    QStringList log;
    // The answer given to the scene when it asks to grab a body; false plays a refusal.
    bool grants = true;
    QList<ContextAction> entries;
    // The index the stubbed menu returns; empty means closed without a choice.
    std::optional<int> menuChoice;
    int menusShown = 0;
    // Declared last and so destroyed first, which cuts the connections while the log they write to
    // still exists.
    QObject receiver; // goes with the recorder, and its connections with it

    explicit Recorder(FlightScene& scene) {
        // Writes an object as its short name and whether it is the plane, with the flag as a
        // digit: "A 0" for a body, "P 1" for the plane.
        const auto object = [](const FlightScene::Object& o) {
            return QStringLiteral("%1 %2").arg(nameOf(o.id)).arg(o.isPlane());
        };
        QObject::connect(&scene, &FlightScene::resized, &receiver, [this](Size size) {
            log << QStringLiteral("resize %1x%2").arg(size.width).arg(size.height);
        });
        QObject::connect(&scene, &FlightScene::selected, &receiver,
                         [this, object](const FlightScene::Object& o) {
                             log << QStringLiteral("select ") + object(o);
                         });
        // A callback and not a signal, because the scene needs the answer before it goes on with
        // the press.
        scene.onGrab = [this](QUuid id) {
            log << QStringLiteral("grab %1").arg(nameOf(id));
            return grants;
        };
        QObject::connect(
            &scene, &FlightScene::dragged, &receiver, [this](const QUuid& id, Point at) {
                log << QStringLiteral("drag %1 %2,%3").arg(nameOf(id)).arg(at.x).arg(at.y);
            });
        QObject::connect(&scene, &FlightScene::dropped, &receiver, [this](const QUuid& id) {
            log << QStringLiteral("drop %1").arg(nameOf(id));
        });
        QObject::connect(&scene, &FlightScene::planePressed, &receiver,
                         [this] { log << QStringLiteral("planePress"); });
        QObject::connect(&scene, &FlightScene::planeReleased, &receiver,
                         [this] { log << QStringLiteral("planeRelease"); });
        QObject::connect(&scene, &FlightScene::menuBegan, &receiver,
                         [this, object](const FlightScene::Object& o) {
                             log << QStringLiteral("menuBegin ") + object(o);
                         });
        QObject::connect(&scene, &FlightScene::menuEnded, &receiver,
                         [this, object](const FlightScene::Object& o) {
                             log << QStringLiteral("menuEnd ") + object(o);
                         });
        // Logs that the scene asked, even when the list handed back is empty. That tells a menu
        // with no entries from one that was never considered.
        scene.contextActions = [this, object](FlightScene::Object o) {
            log << QStringLiteral("actions ") + object(o);
            return entries;
        };
        // The actions log as well, so the position of "action 1" in the log shows when the chosen
        // entry ran.
        entries = {{QStringLiteral("编辑…"), [this] { log << QStringLiteral("action 0"); }},
                   {QStringLiteral("标记完成"), [this] { log << QStringLiteral("action 1"); }}};
    }

    // Stands in for the view's popup.
    void stubMenu(FlightScene& scene) {
        // Returns at once where a real popup would wait for the user. Tests with a view call this
        // after building the view, so that the stub is the popup in place when the menu opens.
        scene.popUpMenu = [this](const QStringList& titles, Point) {
            ++menusShown;
            log << QStringLiteral("menu %1").arg(titles.join(QLatin1Char('/')));
            return menuChoice;
        };
    }
};

// The regions of the paint events a widget receives.
class PaintLog : public QObject {
public:
    QList<QRegion> regions;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent*>(event)->region());
        // Passes the event on. Returning true would swallow the paint and the widget would stay
        // blank.
        return QObject::eventFilter(watched, event);
    }
};

// Sends the move straight to the widget with fractional coordinates. The 4.9 point case needs
// them, since QTest::mouseMove takes whole points. A move names no button as its cause, but the
// left one is reported as held.
void moveTo(QWidget& widget, QPointF at) {
    QMouseEvent event(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// The pixels argument carries the precise deltas of a trackpad, and angle the steps of a wheel.
// They are separate so that a test can send wheel steps with no precise deltas.
void scroll(QWidget& widget, QPointF at, QPoint pixels, QPoint angle) {
    QWheelEvent event(at, widget.mapToGlobal(at), pixels, angle, Qt::LeftButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
}

} // namespace

class FlightSceneTest : public QObject {
    Q_OBJECT
private:
    // Holds the artwork written once in initTestCase and read by nearly all tests. A test that
    // needs artwork to be absent uses a folder of its own.
    QTemporaryDir folder;
    QHash<QUuid, TaskItem> items;

    // A 1000 × 650 scene at the origin with body A at (300, 325) and the plane at (700, 500),
    // drawn in view coordinates (300, 325) and (700, 150).
    struct Sky {
        // Has to stand above the scene: members are built in order of declaration, and the scene's
        // constructor is given the art.
        FlightArt art;
        FlightScene scene;
        QHash<QUuid, FlightBody> bodies;
        std::optional<PlaneFlight> flight;
        std::optional<Point> suction;
        explicit Sky(const QString& folder)
            : art(folder)
            , scene(Size{1000, 650}, art) {
            scene.screenFrame = Rect(0, 0, 1000, 650);
        }
        // Hands the present state to the scene. Changing bodies, flight or suction has no effect
        // until this is called again. The elapsed time is passed by hand, so animations stand
        // exactly where a test puts them.
        void render(const QHash<QUuid, TaskItem>& items, double elapsed = 0) {
            scene.render(bodies, flight, suction, items, now, elapsed);
        }
    };

private Q_SLOTS:
    void initTestCase() {
        // Simple shapes make every hit predictable: balloon-01 and the plane are opaque
        // rectangles, balloon-02 only in its top half, the airship only in its left half.
        QVERIFY(SceneFixtures::savePng(opaque({220, 300}, {0, 0, 220, 300}), folder.path(),
                                       QStringLiteral("balloon-01")));
        QVERIFY(SceneFixtures::savePng(opaque({220, 300}, {0, 0, 220, 150}), folder.path(),
                                       QStringLiteral("balloon-02")));
        QVERIFY(SceneFixtures::savePng(opaque({380, 155}, {0, 0, 190, 155}), folder.path(),
                                       QStringLiteral("airship")));
        QVERIFY(SceneFixtures::savePng(opaque({400, 200}, {0, 0, 400, 200}), folder.path(),
                                       QStringLiteral("airplane")));
        QVERIFY(SceneFixtures::savePng(opaque({310, 98}, {0, 0, 310, 98}), folder.path(),
                                       QStringLiteral("ribbon")));
        // Both tasks have the same title, so a label looks the same whichever of the two a body
        // carries.
        for (int n : {101, 102}) {
            TaskItem item;
            item.id = SceneFixtures::id(n);
            item.title = QStringLiteral("买牛奶");
            items.insert(item.id, item);
        }
    }

    // ---- render ----

    void renderPlacesNamesAndStacksNodes_data() {
        QTest::addColumn<bool>("recalled");
        QTest::addColumn<bool>("dragged");
        QTest::addColumn<double>("targetScale");
        QTest::addColumn<double>("z");
        // For free bodies the expected z rises evenly with the target scale, from 20 at 0.25 to
        // 100 at 1.15. The middle row checks the line between: 20 + 80 × (0.7 - 0.25) / 0.9 = 60.
        // A recalled or dragged body goes to 500 whatever its target scale, which puts it above
        // the plane at 300 and the ring at 450.
        QTest::newRow("nearest free") << false << false << 1.15 << 100.0;
        QTest::newRow("middle free") << false << false << 0.7 << 60.0;
        QTest::newRow("farthest free") << false << false << 0.25 << 20.0;
        QTest::newRow("recalled") << true << false << 0.25 << 500.0;
        QTest::newRow("dragged") << false << true << 0.7 << 500.0;
    }

    void renderPlacesNamesAndStacksNodes() {
        QFETCH(bool, recalled);
        QFETCH(bool, dragged);
        QFETCH(double, targetScale);
        QFETCH(double, z);
        Sky sky(folder.path());
        // A frame away from the origin shows the conversion: 400 - 100 = 300 and 375 - 50 = 325.
        // With a frame at 0, 0 a missing subtraction would go unnoticed.
        sky.scene.screenFrame = Rect(100, 50, 1000, 650);
        FlightBody b = body(bodyA, Point{400, 375});
        b.targetScale = targetScale;
        b.isRecalled = recalled;
        b.isDragged = dragged;
        sky.bodies.insert(bodyA, b);
        sky.render(items);
        const FlyingNode* node = sky.scene.flights().value(bodyA);
        QVERIFY(node);
        QCOMPARE(node->name, QStringLiteral("00000000-0000-4000-8000-000000000001"));
        QCOMPARE(node->position, (Point{300, 325}));
        QVERIFY(qAbs(node->zPosition - z) < 1e-9);
        // The text key joins its parts with a bar, and the title comes first.
        QCOMPARE(node->textKey().section(QLatin1Char('|'), 0, 0), QStringLiteral("买牛奶"));
    }

    void departedBodyLosesItsNodeOnTheNextRender() {
        Sky sky(folder.path());
        sky.bodies.insert(bodyA, body(bodyA, Point{300, 325}));
        sky.bodies.insert(bodyB, body(bodyB, Point{600, 325}));
        sky.render(items);
        QCOMPARE(sky.scene.flights().size(), 2);
        sky.bodies.remove(bodyA);
        // Removing the body from the table alone changes nothing in the scene; the node goes when
        // render finds its body gone.
        QCOMPARE(sky.scene.flights().size(), 2);
        sky.render(items);
        QCOMPARE(sky.scene.flights().keys(), QList<QUuid>{bodyB});
        QVERIFY(!sky.scene.hitObject(Point{300, 325}));
    }

    void bodiesOutsideTheFrameAreHiddenAndCannotBeHit_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<bool>("hidden");
        // A balloon at scale 1 is 220 wide: its box ends at x + 110.
        QTest::newRow("box touching the left edge") << -110.0 << true;
        // At x = -109 the box spans -219 to 1, so one point of it is in the frame. At x = -110 it
        // ends exactly at 0, and touching the edge does not count as inside.
        QTest::newRow("box one point inside") << -109.0 << false;
        QTest::newRow("box touching the right edge") << 1110.0 << true;
        QTest::newRow("centre outside, box inside") << 1100.0 << false;
    }

    void bodiesOutsideTheFrameAreHiddenAndCannotBeHit() {
        QFETCH(double, x);
        QFETCH(bool, hidden);
        Sky sky(folder.path());
        sky.bodies.insert(bodyA, body(bodyA, Point{x, 325}));
        sky.render(items);
        QCOMPARE(sky.scene.flights().value(bodyA)->isHidden, hidden);
        // A hidden body still gets its label set up, so it is complete once it drifts into view.
        QVERIFY(!sky.scene.flights().value(bodyA)->textKey().isEmpty()); // configured anyway
        // The part of the box just inside the frame, one point from the edge.
        const double inside = x < 500 ? 0.5 : 999.5;
        QCOMPARE(sky.scene.hitObject(Point{inside, 325}).has_value(), !hidden);
    }

    void bodyAcrossTwoScreensShowsInBothScenes() {
        FlightArt art(folder.path());
        FlightScene left(Size{1000, 650}, art);
        FlightScene right(Size{1000, 650}, art);
        left.screenFrame = Rect(0, 0, 1000, 650);
        right.screenFrame = Rect(1000, 0, 1000, 650);
        // The body sits exactly on the border of two frames lying side by side, so half of its box
        // falls in each.
        const QHash<QUuid, FlightBody> bodies{{bodyA, body(bodyA, Point{1000, 325})}};
        left.render(bodies, std::nullopt, std::nullopt, items, now, 0);
        right.render(bodies, std::nullopt, std::nullopt, items, now, 0);
        QVERIFY(!left.flights().value(bodyA)->isHidden);
        QVERIFY(!right.flights().value(bodyA)->isHidden);
        QCOMPARE(right.flights().value(bodyA)->position, (Point{0, 325}));
        // Hits are asked in screen coordinates, not relative to the frame. The right scene shows
        // the body at its own x = 0, yet is asked at 1010, which is 10 points into its frame and
        // inside the box of ±110.
        QCOMPARE(left.hitObject(Point{990, 325}),
                 std::optional(FlightScene::Object{bodyA, FlightScene::ObjectKind::body}));
        QCOMPARE(right.hitObject(Point{1010, 325}),
                 std::optional(FlightScene::Object{bodyA, FlightScene::ObjectKind::body}));
    }

    void ringShowsExactlyWhileThereIsASuctionCentre() {
        Sky sky(folder.path());
        sky.scene.screenFrame = Rect(100, 0, 1000, 650);
        sky.render(items);
        QVERIFY(sky.scene.suctionRing().isHidden);
        // Screen x 400 lies 300 into a frame that starts at 100. The elapsed time π / 8 is chosen
        // for the pulse, which stands at 1.07 at that moment.
        sky.suction = Point{400, 300};
        sky.render(items, pi / 8);
        QVERIFY(!sky.scene.suctionRing().isHidden);
        QCOMPARE(sky.scene.suctionRing().position, (Point{300, 300}));
        QVERIFY(qAbs(sky.scene.suctionRing().xScale - 1.07) < 1e-9);
        // Above the plane at 300 and below dragged or recalled bodies at 500.
        QCOMPARE(sky.scene.suctionRing().zPosition, 450.0);
        sky.suction.reset();
        sky.render(items, 1);
        QVERIFY(sky.scene.suctionRing().isHidden);
    }

    void planeIsDrawnOnlyWithATitle() {
        Sky sky(folder.path());
        // A plane with an empty title counts as no plane: it is hidden, has no id to report and
        // cannot be hit.
        sky.flight = plane(Point{700, 500}, QString());
        sky.render(items);
        QVERIFY(sky.scene.planeRoot().isHidden);
        QVERIFY(!sky.scene.planeId());
        QVERIFY(!sky.scene.hitObject(Point{870, 500}));

        sky.flight = plane(Point{700, 500});
        sky.render(items);
        QVERIFY(!sky.scene.planeRoot().isHidden);
        QCOMPARE(sky.scene.planeId(), std::optional(planeP));
        QCOMPARE(sky.scene.planeTitle(), QStringLiteral("喝水"));
        QCOMPARE(sky.scene.slogan().size.width, 266.0);
        // The group is at x = 700 and the airplane picture 170 ahead of it, so 870 is the middle
        // of the picture.
        QCOMPARE(sky.scene.hitObject(Point{870, 500}),
                 std::optional(FlightScene::Object{planeP, FlightScene::ObjectKind::plane}));

        sky.flight.reset();
        sky.render(items);
        QVERIFY(sky.scene.planeRoot().isHidden);
        QVERIFY(!sky.scene.planeId());
    }

    void planeLaysOutItsBannerAndMirrorsByDirection_data() {
        QTest::addColumn<double>("direction");
        QTest::addColumn<double>("vy");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<double>("rotation");
        QTest::newRow("right, level") << 1.0 << 0.0 << false << 0.0;
        // atan2(200, 125) is about 1.01 radians, more than the limit of 0.65, so the limit is what
        // shows.
        QTest::newRow("right, steep climb is capped") << 1.0 << 200.0 << false << 0.65;
        // Flying left, a climb needs a negative angle: the nose points to -x, and turning it by
        // -0.1 moves it up. The row is also paused, which checks that the bob rests at 0.
        QTest::newRow("left, climbing") << -1.0 << 12.5 << true << -std::atan2(12.5, 125.0);
    }

    void planeLaysOutItsBannerAndMirrorsByDirection() {
        QFETCH(double, direction);
        QFETCH(double, vy);
        QFETCH(bool, paused);
        QFETCH(double, rotation);
        Sky sky(folder.path());
        sky.scene.screenFrame = Rect(0, 100, 1000, 650);
        PlaneFlight p = plane(Point{500, 500}, QStringLiteral("喝水"), direction);
        // Set after plane has filled in the level velocity, so that just the climb differs from
        // row to row.
        p.velocity.dy = vy;
        p.isPaused = paused;
        sky.flight = p;
        const double elapsed = pi / 6; // bob 3 × sin(π / 2) = 3 unless paused
        sky.render(items, elapsed);
        const double bob = paused ? 0 : 3;
        const SceneNode& root = sky.scene.planeRoot();
        QCOMPARE(root.position, (Point{500, 400}));
        QVERIFY(qAbs(root.zRotation - rotation) < 1e-9);
        QCOMPARE(root.zPosition, 300.0);
        // The 400 × 200 plane fits 200 × 110 at 200 × 100.
        QCOMPARE(sky.scene.airplane().size, (Size{200, 100}));
        QCOMPARE(sky.scene.airplane().xScale, direction);
        // Airplane ahead, banner and slogan behind: the offsets change sign with the direction, so
        // flying left puts the airplane at -170 and the banner at +105.
        QCOMPARE(sky.scene.airplane().position, (Point{170 * direction, 0}));
        QCOMPARE(sky.scene.banner().size, (Size{310, 98}));
        QCOMPARE(sky.scene.banner().xScale, direction);
        QVERIFY(qAbs(sky.scene.banner().position.x + 105 * direction) < 1e-9);
        // The banner follows 0.4 of the bob and the slogan 0.25. At a bob of 3 that is 1.2 and
        // 0.75 points, so the two drift slightly against each other.
        QVERIFY(qAbs(sky.scene.banner().position.y - 0.4 * bob) < 1e-9);
        QVERIFY(qAbs(sky.scene.banner().zRotation - 0.004 * bob) < 1e-9);
        QVERIFY(qAbs(sky.scene.slogan().position.x + 100 * direction) < 1e-9);
        QVERIFY(qAbs(sky.scene.slogan().position.y - 0.25 * bob) < 1e-9);
        // The pictures are mirrored with the direction, but the slogan is not, or its text would
        // read backwards when flying left.
        QCOMPARE(sky.scene.slogan().xScale, 1.0);
    }

    void missingPlaneArtworkIsAskedForAgainOnEveryRender() {
        QTemporaryDir late;
        Sky sky(late.path());
        sky.flight = plane(Point{700, 500});
        sky.render(items);
        // Without artwork the airplane keeps its 200 × 100 size but has no picture, and a point at
        // its centre hits nothing because no mask exists to sample.
        QVERIFY(sky.scene.airplane().texture.isNull());
        QCOMPARE(sky.scene.airplane().size, (Size{200, 100}));
        QVERIFY(!sky.scene.hitObject(Point{870, 500}));
        // The artwork arrives while the same scene is in use. The next render must find it, so a
        // failed lookup may not be kept.
        QVERIFY(QFile::copy(folder.filePath(QStringLiteral("airplane.png")),
                            late.filePath(QStringLiteral("airplane.png"))));
        sky.render(items);
        QVERIFY(!sky.scene.airplane().texture.isNull());
        QCOMPARE(sky.scene.hitObject(Point{870, 500}),
                 std::optional(FlightScene::Object{planeP, FlightScene::ObjectKind::plane}));
    }

    // ---- hit test ----

    void hitPrecedence_data() {
        QTest::addColumn<bool>("bRecalled");
        QTest::addColumn<double>("bTarget");
        QTest::addColumn<bool>("withPlane");
        QTest::addColumn<QString>("expected");
        // A is a free body at target scale 1; B lies over it, created after it.
        QTest::newRow("equal z: the first met") << false << 1.0 << false << QStringLiteral("A");
        QTest::newRow("nearer wins") << false << 1.1 << false << QStringLiteral("B");
        QTest::newRow("plane above free bodies") << false << 1.1 << true << QStringLiteral("P");
        QTest::newRow("recalled above the plane") << true << 1.0 << true << QStringLiteral("B");
    }

    void hitPrecedence() {
        QFETCH(bool, bRecalled);
        QFETCH(double, bTarget);
        QFETCH(bool, withPlane);
        QFETCH(QString, expected);
        Sky sky(folder.path());
        sky.bodies.insert(bodyA, body(bodyA, Point{500, 325}));
        // Rendered with A alone first, so A's node exists before B's. Adding both at once would
        // leave the order to the hash, and the row with equal z needs a known first.
        sky.render(items);
        FlightBody b = body(bodyB, Point{520, 330});
        // With the line of z values above, target scale 1.1 gives about 95.6 against about 86.7
        // for A, so B is nearer. Recalled gives 500, above the plane's 300.
        b.targetScale = bTarget;
        b.isRecalled = bRecalled;
        sky.bodies.insert(bodyB, b);
        if (withPlane)
            sky.flight = plane(Point{330, 325}); // airplane centred at x = 500
        sky.render(items);
        // This point is inside all the candidates: A spans 390 to 610, B 410 to 630, and the
        // airplane 400 to 600 when present. Stacking alone decides.
        const auto hit = sky.scene.hitObject(Point{505, 325});
        QVERIFY(hit);
        QCOMPARE(nameOf(hit->id), expected);
        QCOMPARE(hit->isPlane(), expected == QStringLiteral("P"));
    }

    void faintBodiesCannotBeHit() {
        Sky sky(folder.path());
        FlightBody b = body(bodyA, Point{300, 325});
        b.targetScale = 1.15;
        // The limit itself is too faint: 0.1 misses and 0.11 hits. The nearest target scale is
        // used because haze would otherwise lower the visibility too.
        b.opacity = 0.1;
        sky.bodies.insert(bodyA, b);
        sky.render(items);
        QVERIFY(!sky.scene.hitObject(Point{300, 325}));
        b.opacity = 0.11;
        sky.bodies.insert(bodyA, b);
        sky.render(items);
        QVERIFY(sky.scene.hitObject(Point{300, 325}));
    }

    void hitSamplesTheArtworkUnderThePointer_data() {
        // 0 airship (left half), 1 balloon-02 (top half), 2 balloon-01 (all of it)
        QTest::addColumn<int>("shape");
        QTest::addColumn<double>("vx");
        QTest::addColumn<double>("tilt");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<bool>("hit");
        // The airship faces right in its artwork. Flying left mirrors it, so the opaque half moves
        // to the right and the mask has to be sampled mirrored as well.
        QTest::newRow("airship right: its left half") << 0 << 5.0 << 0.0 << -100.0 << 0.0 << true;
        QTest::newRow("airship right: its right half") << 0 << 5.0 << 0.0 << 100.0 << 0.0 << false;
        QTest::newRow("airship mirrored: left") << 0 << -5.0 << 0.0 << -100.0 << 0.0 << false;
        QTest::newRow("airship mirrored: right") << 0 << -5.0 << 0.0 << 100.0 << 0.0 << true;
        QTest::newRow("balloon upright: top") << 1 << 0.0 << 0.0 << 0.0 << 60.0 << true;
        QTest::newRow("balloon upright: bottom") << 1 << 0.0 << 0.0 << 0.0 << -60.0 << false;
        // The pointer is turned back by the tilt before the mask is read. For a quarter turn (x,
        // y) becomes (y, -x), so (-60, 0) lands on (0, 60), in the opaque top half, and (60, 0) on
        // (0, -60), in the clear bottom half.
        QTest::newRow("balloon turned left: left") << 1 << 0.0 << pi / 2 << -60.0 << 0.0 << true;
        QTest::newRow("balloon turned left: right") << 1 << 0.0 << pi / 2 << 60.0 << 0.0 << false;
        QTest::newRow("balloon turned left: top") << 1 << 0.0 << pi / 2 << 30.0 << 100.0 << false;
        // Just inside the corners of a tilted box, far outside the upright one.
        QTest::newRow("balloon tilted: top right corner")
            << 2 << 0.0 << 0.4 << 41.6 << 175.6 << true;
        QTest::newRow("balloon tilted: top left corner")
            << 2 << 0.0 << 0.4 << -154.9 << 92.5 << true;
        QTest::newRow("balloon tilted: past its corner")
            << 2 << 0.0 << 0.4 << 46.0 << 190.0 << false;
    }

    void hitSamplesTheArtworkUnderThePointer() {
        QFETCH(int, shape);
        QFETCH(double, vx);
        QFETCH(double, tilt);
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(bool, hit);
        Sky sky(folder.path());
        // The comparison at the end doubles as the skin number: shape 1 gives skin 1, drawn with
        // balloon-02, and shape 2 gives skin 0, drawn with balloon-01.
        FlightBody b = shape == 0
                           ? body(bodyA, Point{500, 325}, 1.0, FlightKind::airship)
                           : body(bodyA, Point{500, 325}, 1.0, FlightKind::balloon, shape == 1);
        b.velocity = Vector{vx, 0};
        b.tilt = tilt;
        sky.bodies.insert(bodyA, b);
        sky.render(items);
        QCOMPARE(sky.scene.hitObject(Point{500 + dx, 325 + dy}).has_value(), hit);
    }

    void squashedBalloonIsHitOnlyWithinItsSliver() {
        Sky sky(folder.path());
        FlightBody b = body(bodyA, Point{500, 325});
        // The turn from back to front has to be started by a change, so the balloon is first
        // rendered without a task and then given one.
        b.itemId.reset();
        sky.bodies.insert(bodyA, b);
        sky.render(items, 0); // an empty balloon: its back at once
        b.itemId = SceneFixtures::id(101);
        sky.bodies.insert(bodyA, b);
        for (double t : {0.1, 0.2, 0.3})
            sky.render(items, t); // face 0.54: about an eighth of its width
        const double squash = sky.scene.flights().value(bodyA)->image.xScale;
        // At this squash the half width is 110 × 0.1 to 110 × 0.15, that is 11 to 16.5 points. An
        // offset of 5 is inside and one of 50 is not, though it would be on the balloon at full
        // width.
        QVERIFY(squash > 0.1 && squash < 0.15);
        QVERIFY(sky.scene.hitObject(Point{505, 325}));
        QVERIFY(!sky.scene.hitObject(Point{550, 325}));
    }

    // ---- drawing ----

    void onlyChangedAreasAreRedrawn() {
        Sky sky(folder.path());
        QList<QRegion> redraws;
        QObject::connect(&sky.scene, &FlightScene::needsDisplay,
                         [&](const QRegion& region) { redraws.append(region); });
        sky.bodies.insert(bodyA, body(bodyA, Point{300, 325}));
        sky.render(items);
        QCOMPARE(redraws.size(), 1);
        QVERIFY(redraws[0].contains(QPoint(300, 325)));
        // Regions are in view coordinates, with y downwards. The body is at half the height, so
        // its box runs from 175 to 475 either way and y = 200 is inside it.
        QVERIFY(redraws[0].contains(QPoint(300, 200)));
        QVERIFY(!redraws[0].contains(QPoint(700, 325)));

        sky.render(items, 0.5);
        // A render that changes nothing must not ask for a repaint, or a still sky would be
        // redrawn on every frame.
        QCOMPARE(redraws.size(), 1); // nothing moved

        sky.bodies[bodyA].position = Point{500, 325};
        sky.render(items, 1);
        QCOMPARE(redraws.size(), 2);
        // The old box spans 190 to 410 and the new one 390 to 610. Leaving out the old area would
        // leave a copy of the balloon behind.
        QVERIFY(redraws[1].contains(QPoint(200, 325))); // where it was
        QVERIFY(redraws[1].contains(QPoint(600, 325))); // where it is
        QVERIFY(!redraws[1].contains(QPoint(900, 325)));

        sky.bodies.clear();
        sky.render(items, 1.5);
        QCOMPARE(redraws.size(), 3);
        // The body is gone, so the area has to come from where it was last drawn.
        QVERIFY(redraws[2].contains(QPoint(500, 325)));
    }

    void everyVisibleChangeIsRedrawn_data() {
        QTest::addColumn<QString>("change");
        // Each row changes one thing that alters the picture while the body stays where it is. A
        // change test that looked at the position alone would miss them all.
        QTest::newRow("tilt") << "tilt";
        QTest::newRow("opacity") << "opacity";
        QTest::newRow("title") << "title";
        QTest::newRow("scale") << "scale";
    }

    void everyVisibleChangeIsRedrawn() {
        QFETCH(QString, change);
        Sky sky(folder.path());
        FlightSceneView view(sky.scene);
        view.resize(1000, 650);
        int redraws = 0;
        QObject::connect(&sky.scene, &FlightScene::needsDisplay,
                         [&](const QRegion&) { ++redraws; });
        FlightBody b = body(bodyA, Point{300, 325}, 1.0, FlightKind::balloon, 1);
        // Nearest, so there is no haze and the opacity alone sets the alpha checked at the end.
        b.targetScale = 1.15;
        sky.bodies.insert(bodyA, b);
        // A copy, so that the new title does not leak into the tests that run later.
        QHash<QUuid, TaskItem> changedItems = items;
        sky.render(changedItems);
        const QImage before = view.snapshotImage();
        QCOMPARE(redraws, 1);

        FlightBody& changed = sky.bodies[bodyA];
        if (change == QStringLiteral("tilt"))
            changed.tilt = 0.05;
        else if (change == QStringLiteral("opacity"))
            changed.opacity = 0.5;
        else if (change == QStringLiteral("title"))
            changedItems[*changed.itemId].title = QStringLiteral("缴电费");
        else
            changed.scale = 0.9;
        sky.render(changedItems, 0.1);
        QCOMPARE(redraws, 2);
        // Compares pixels as well as the signal: a repaint request with an unchanged picture would
        // fail here.
        QVERIFY(view.snapshotImage() != before);
        // Half of 255 is 127.5, so 128 is expected and one step is left for rounding. The pixel at
        // view y 250 is in the opaque top half, which spans 175 to 325.
        if (change == QStringLiteral("opacity"))
            QVERIFY(qAbs(qAlpha(view.snapshotImage().pixel(300, 250)) - 128) <= 1);
    }

    void aPausedSkyViewPaintsWhatChangedOnlyOnceItRunsAgain() {
        Sky sky(folder.path());
        SkyView view(sky.scene);
        view.resize(1000, 650);
        PaintLog paints;
        view.installEventFilter(&paints);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_VERIFY(!paints.regions.isEmpty()); // the first paint after showing
        // Drops the paints that belong to showing the window, so whatever is logged from here on
        // comes from the pause and the resume.
        paints.regions.clear();

        view.setPaused(true);
        sky.bodies.insert(bodyA, body(bodyA, Point{300, 325}));
        sky.render(items);
        // Delivers the repaint requests already queued. Without it an empty log could just mean
        // that the event had not arrived yet.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(paints.regions.isEmpty());

        view.setPaused(false);
        QTRY_VERIFY(!paints.regions.isEmpty());
        // The repaint may come in several events, so the areas are added up before they are
        // checked.
        QRegion painted;
        for (const QRegion& region : paints.regions)
            painted += region;
        QVERIFY(painted.contains(QPoint(300, 325)));
        // Far from the body nothing is painted, so resuming repaints what changed and not the
        // whole view.
        QVERIFY(!painted.contains(QPoint(900, 325)));
    }

    // Redrawing a node at a new angle is spread over frames, with a fixed quota of nodes for each
    // render. This checks both sides of it: the first frame keeps to the quota, and no node is
    // left waiting for good.
    void swayTurnsEveryNodeWithinAFewFrames() {
        Sky sky(folder.path());
        constexpr int count = 20;
        for (int n = 0; n < count; ++n) {
            const QUuid id = SceneFixtures::id(200 + n);
            // The centres run from 50 to 905, so each balloon is at least partly in the frame and
            // none is skipped as hidden.
            FlightBody b = body(id, Point{50.0 + 45 * n, 325});
            sky.bodies.insert(id, b);
        }
        sky.render(items);
        // Tilting a tall box widens its outline: 220 × cos 0.1 + 300 × sin 0.1 is about 249
        // against 220. A greater width than the one noted here therefore means the node has been
        // turned.
        QHash<QUuid, int> uprightWidth;
        for (auto it = sky.scene.flights().begin(); it != sky.scene.flights().end(); ++it)
            uprightWidth.insert(it.key(), it.value()->drawnArea().width());
        for (FlightBody& b : sky.bodies)
            b.tilt = 0.1;
        const auto turnedCount = [&] {
            int turned = 0;
            for (auto it = sky.scene.flights().begin(); it != sky.scene.flights().end(); ++it)
                turned += it.value()->drawnArea().width() > uprightWidth.value(it.key()) ? 1 : 0;
            return turned;
        };
        sky.render(items, 0.1);
        QCOMPARE(turnedCount(), FlightScene::turnsPerFrame); // the rest wait their turn
        // The render above was frame 1, so the loop starts at 2. The bound is count divided by the
        // quota, rounded up: with a quota of 8, (20 + 7) / 8 = 3 frames would be enough.
        for (int frame = 2;
             frame <= (count + FlightScene::turnsPerFrame - 1) / FlightScene::turnsPerFrame;
             ++frame)
            sky.render(items, 0.1 * frame);
        QCOMPARE(turnedCount(), count);
    }

    void viewDrawsTheSceneUprightWithYFlipped() {
        Sky sky(folder.path());
        FlightSceneView view(sky.scene);
        view.resize(1000, 650);
        // Balloon-02 is opaque only in its top half; the body sits high in the scene.
        FlightBody b = body(bodyA, Point{300, 450}, 1.0, FlightKind::balloon, 1);
        b.targetScale = 1.15; // nearest: no haze, fully opaque
        sky.bodies.insert(bodyA, b);
        sky.render(items);
        const QImage image = view.snapshotImage();
        QCOMPARE(image.size(), QSize(1000, 650));
        // Scene y 450 is view y 200; the opaque top half spans view y 50 … 200.
        QCOMPARE(qAlpha(image.pixel(300, 100)), 255);
        QCOMPARE(qAlpha(image.pixel(300, 260)), 0);
        QCOMPARE(qAlpha(image.pixel(600, 100)), 0);
    }

    // ---- gestures through the view ----

    void pointerGestures_data() {
        QTest::addColumn<QString>("target"); // "A", "P", "sky", "refused"
        QTest::addColumn<QPointF>("pressOffset");
        QTest::addColumn<QList<QPointF>>("moves"); // from the press point, view coordinates
        QTest::addColumn<QStringList>("expected");
        using L = QList<QPointF>;
        // The distance from the press point decides, and 5 points is the first that counts as a
        // drag. A click also grabs and drops the body; the selection follows the drop.
        QTest::newRow("4.9 points is a click")
            << "A" << QPointF() << L{{4.9, 0}} << QStringList{"grab A", "drop A", "select A 0"};
        // 3 across and 4 down is exactly 5 by Pythagoras. View y grows downwards, so 4 down takes
        // the scene's y from 325 to 321.
        QTest::newRow("5 points is a drag")
            << "A" << QPointF() << L{{3, 4}} << QStringList{"grab A", "drag A 303,321", "drop A"};
        // Once the limit is passed the press stays a drag, and coming back neither hides the last
        // step nor ends in a selection.
        QTest::newRow("returning to the start is still a drag")
            << "A" << QPointF() << L{{5, 0}, {0, 0}}
            << QStringList{"grab A", "drag A 305,325", "drag A 300,325", "drop A"};
        // The press lands at (310, 345) in the scene, 10 right of and 20 above the body's centre.
        // After moving 30 down the pointer is at (310, 315), and taking off the offset gives (300,
        // 295). Without the offset the body would jump to the pointer.
        QTest::newRow("a drag keeps the grab offset")
            << "A" << QPointF(10, -20) << L{{0, 30}}
            << QStringList{"grab A", "drag A 300,295", "drop A"};
        // After a refusal the press is dead: no drag, no drop and no selection, however far the
        // pointer goes.
        QTest::newRow("refused grab yields nothing more")
            << "refused" << QPointF() << L{{2, 0}, {30, 0}} << QStringList{"grab A"};
        // The plane cannot be dragged, so moving 40 points is not reported and the release still
        // selects it.
        QTest::newRow("plane pressed, moved and released")
            << "P" << QPointF() << L{{40, 0}}
            << QStringList{"planePress", "planeRelease", "select P 1"};
        QTest::newRow("empty sky") << "sky" << QPointF() << L{{40, 0}} << QStringList{};
    }

    void pointerGestures() {
        QFETCH(QString, target);
        QFETCH(QPointF, pressOffset);
        QFETCH(QList<QPointF>, moves);
        QFETCH(QStringList, expected);
        Sky sky(folder.path());
        FlightSceneView view(sky.scene);
        view.resize(1000, 650);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Created after the view is shown, so the resize events of showing are not in the log that
        // is compared below.
        Recorder recorder(sky.scene);
        recorder.grants = target != QStringLiteral("refused");
        sky.bodies.insert(bodyA, body(bodyA, Point{300, 325}));
        sky.flight = plane(Point{530, 500}); // airplane centred at (700, 500): view (700, 150)
        sky.render(items);
        QPointF start = target == QStringLiteral("P")     ? QPointF(700, 150)
                        : target == QStringLiteral("sky") ? QPointF(900, 600)
                                                          : QPointF(300, 325);
        start += pressOffset;
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, start.toPoint());
        for (const QPointF& move : moves)
            moveTo(view, start + move);
        // The release is rounded to whole points, so 304.9 becomes 305, a full 5 from the start.
        // That row still expects a click, which holds because moves are measured and the release
        // is not.
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier,
                            (start + moves.back()).toPoint());
        QCOMPARE(recorder.log, expected);
        QVERIFY(!sky.scene.pressedObject());
    }

    void controlClickOpensTheMenuWithoutAPress_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QStringList>("expected");
        // Entries are asked for first, as they decide whether there is a menu at all. There is no
        // grab before the menu and no selection after it, although the click includes a release.
        QTest::newRow("body") << QPoint(300, 325)
                              << QStringList{"actions A 0", "menuBegin A 0", "menu 编辑…/标记完成",
                                             "menuEnd A 0"};
        QTest::newRow("plane") << QPoint(700, 150)
                               << QStringList{"actions P 1", "menuBegin P 1", "menu 编辑…/标记完成",
                                              "menuEnd P 1"};
        QTest::newRow("empty sky") << QPoint(900, 600) << QStringList{};
    }

    void controlClickOpensTheMenuWithoutAPress() {
        QFETCH(QPoint, at);
        QFETCH(QStringList, expected);
        Sky sky(folder.path());
        FlightSceneView view(sky.scene);
        view.resize(1000, 650);
        Recorder recorder(sky.scene);
        recorder.stubMenu(sky.scene);
        sky.bodies.insert(bodyA, body(bodyA, Point{300, 325}));
        sky.flight = plane(Point{530, 500});
        sky.render(items);
        QTest::mouseClick(&view, Qt::LeftButton, Qt::ControlModifier, at);
        QCOMPARE(recorder.log, expected);
    }

    void rightClickDuringAPressTargetsThePressedObject() {
        Sky sky(folder.path());
        FlightSceneView view(sky.scene);
        view.resize(1000, 650);
        Recorder recorder(sky.scene);
        recorder.stubMenu(sky.scene);
        sky.bodies.insert(bodyA, body(bodyA, Point{300, 325}));
        sky.bodies.insert(bodyB, body(bodyB, Point{700, 325}));
        sky.render(items);
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(300, 325));
        // The body table is not updated, so A stays drawn at its old place and the pointer is now
        // over B alone. A plain hit test would give B's menu.
        moveTo(view, QPointF(700, 325)); // over B now
        QTest::mousePress(&view, Qt::RightButton, Qt::NoModifier, QPoint(700, 325));
        // The press ends between asking for the entries and opening the menu. Otherwise A would
        // still count as held while the menu is open.
        QCOMPARE(recorder.log,
                 (QStringList{"grab A", "drag A 700,325", "actions A 0", "drop A", "menuBegin A 0",
                              "menu 编辑…/标记完成", "menuEnd A 0"}));
        QVERIFY(!sky.scene.pressedObject());
        // The press is over: the left button's release does nothing.
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(700, 325));
        // Still the seven entries compared above.
        QCOMPARE(recorder.log.size(), 7);
    }

    void rightClickOnThePlaneDuringItsPressReleasesItFirst() {
        Sky sky(folder.path());
        FlightSceneView view(sky.scene);
        view.resize(1000, 650);
        Recorder recorder(sky.scene);
        recorder.stubMenu(sky.scene);
        sky.flight = plane(Point{530, 500});
        sky.render(items);
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(700, 150));
        // This point is empty sky. The menu is still the plane's, since a press in progress
        // decides the target.
        QTest::mousePress(&view, Qt::RightButton, Qt::NoModifier, QPoint(950, 600));
        QCOMPARE(recorder.log,
                 (QStringList{"planePress", "actions P 1", "planeRelease", "menuBegin P 1",
                              "menu 编辑…/标记完成", "menuEnd P 1"}));
    }

    void emptyMenuKeepsThePress() {
        Sky sky(folder.path());
        FlightSceneView view(sky.scene);
        view.resize(1000, 650);
        Recorder recorder(sky.scene);
        recorder.stubMenu(sky.scene);
        recorder.entries.clear();
        sky.bodies.insert(bodyA, body(bodyA, Point{300, 325}));
        sky.render(items);
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(300, 325));
        QTest::mousePress(&view, Qt::RightButton, Qt::NoModifier, QPoint(300, 325));
        // With no entries there is no menu, and the press is left alone. It is not dropped, so the
        // release that follows still counts as a click.
        QCOMPARE(recorder.log, (QStringList{"grab A", "actions A 0"}));
        QVERIFY(sky.scene.pressedObject());
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(300, 325));
        QCOMPARE(recorder.log, (QStringList{"grab A", "actions A 0", "drop A", "select A 0"}));
    }

    void chosenEntryRunsAfterTheMenuCloses_data() {
        QTest::addColumn<std::optional<int>>("choice");
        QTest::addColumn<QStringList>("tail");
        // The action comes after menuEnd, so an entry runs when the scene has already finished
        // with the menu.
        QTest::newRow("second entry")
            << std::optional<int>(1) << QStringList{"menuEnd A 0", "action 1"};
        QTest::newRow("closed without a choice")
            << std::optional<int>() << QStringList{"menuEnd A 0"};
        // The menu has two entries, so 5 points at nothing. It has to be treated like no choice
        // and not used as an index.
        QTest::newRow("an index past the end")
            << std::optional<int>(5) << QStringList{"menuEnd A 0"};
    }

    void chosenEntryRunsAfterTheMenuCloses() {
        QFETCH(std::optional<int>, choice);
        QFETCH(QStringList, tail);
        Sky sky(folder.path());
        Recorder recorder(sky.scene);
        recorder.stubMenu(sky.scene);
        recorder.menuChoice = choice;
        sky.bodies.insert(bodyA, body(bodyA, Point{300, 325}));
        sky.render(items);
        sky.scene.rightMouseDown(Point{300, 325});
        // Comparing the end of the log also proves that nothing follows menuEnd in the rows where
        // no action may run.
        QCOMPARE(recorder.log.mid(recorder.log.size() - tail.size()), tail);
        QCOMPARE(recorder.log.mid(0, 3),
                 (QStringList{"actions A 0", "menuBegin A 0", "menu 编辑…/标记完成"}));
    }

    void sceneWithoutAViewOpensNoMenu() {
        Sky sky(folder.path());
        Recorder recorder(sky.scene);
        sky.bodies.insert(bodyA, body(bodyA, Point{300, 325}));
        sky.render(items);
        sky.scene.rightMouseDown(Point{300, 325});
        // With nothing to pop up a menu, the scene does not even ask for the entries.
        QCOMPARE(recorder.log, QStringList{});
    }

    void trackpadScrollDuringAPressOpensTheMenu_data() {
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<QPoint>("pixels");
        QTest::addColumn<bool>("opens");
        // The signs do not cancel out: (1, -1) opens the menu although its parts add up to 0. The
        // next row, one point in one direction, is too little.
        QTest::newRow("precise, 2 points") << true << QPoint(1, -1) << true;
        QTest::newRow("precise, 1 point") << true << QPoint(0, 1) << false;
        QTest::newRow("wheel without precise deltas") << true << QPoint() << false;
        QTest::newRow("no press") << false << QPoint(4, 4) << false;
    }

    void trackpadScrollDuringAPressOpensTheMenu() {
        QFETCH(bool, pressed);
        QFETCH(QPoint, pixels);
        QFETCH(bool, opens);
        Sky sky(folder.path());
        FlightSceneView view(sky.scene);
        view.resize(1000, 650);
        Recorder recorder(sky.scene);
        recorder.stubMenu(sky.scene);
        sky.bodies.insert(bodyA, body(bodyA, Point{300, 325}));
        sky.render(items);
        if (pressed)
            QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(300, 325));
        // The same wheel angle goes out in all rows, so the row without precise deltas shows that
        // the angle alone opens nothing.
        scroll(view, QPointF(300, 325), pixels, QPoint(0, 120));
        QCOMPARE(recorder.menusShown, opens ? 1 : 0);
        // Opening the menu ends the press, so the drop is logged exactly in the row that opens it.
        QCOMPARE(recorder.log.contains(QStringLiteral("drop A")), opens);
    }

    void cancellingEndsThePressWithoutAClick() {
        Sky sky(folder.path());
        Recorder recorder(sky.scene);
        sky.bodies.insert(bodyA, body(bodyA, Point{300, 325}));
        sky.flight = plane(Point{530, 500});
        sky.render(items);
        // Without a press, cancelling does nothing and reports nothing.
        sky.scene.cancelPointerGesture();
        QCOMPARE(recorder.log, QStringList{});
        sky.scene.mouseDown(Point{300, 325}, false);
        sky.scene.mouseDragged(Point{320, 325});
        QVERIFY(sky.scene.hasMoved());
        sky.scene.cancelPointerGesture();
        QVERIFY(!sky.scene.hasMoved());
        // The press is already over, so this release adds no second drop.
        sky.scene.mouseUp(Point{320, 325});
        sky.scene.mouseDown(Point{700, 500}, false);
        // For the plane, cancelling reports the release but no selection, which a real release
        // would add.
        sky.scene.cancelPointerGesture();
        QCOMPARE(recorder.log,
                 (QStringList{"grab A", "drag A 320,325", "drop A", "planePress", "planeRelease"}));
    }

    void pressAfterALostReleaseEndsTheEarlierPressFirst() {
        Sky sky(folder.path());
        Recorder recorder(sky.scene);
        sky.bodies.insert(bodyA, body(bodyA, Point{300, 325}));
        sky.bodies.insert(bodyB, body(bodyB, Point{700, 325}));
        sky.render(items);
        sky.scene.mouseDown(Point{300, 325}, false);
        // No release came for A. The scene closes that press itself, with a drop and no selection,
        // before B is grabbed; otherwise A would stay held for good.
        sky.scene.mouseDown(Point{700, 325}, false);
        sky.scene.mouseUp(Point{700, 325});
        QCOMPARE(recorder.log, (QStringList{"grab A", "drop A", "grab B", "drop B", "select B 0"}));
    }

    void absentGrabRefusesEveryBodyPress() {
        Sky sky(folder.path());
        Recorder recorder(sky.scene);
        // Takes away the callback the recorder installed. A missing one counts as a refusal, so
        // the press, the drag and the release all stay silent.
        sky.scene.onGrab = nullptr;
        sky.bodies.insert(bodyA, body(bodyA, Point{300, 325}));
        sky.render(items);
        sky.scene.mouseDown(Point{300, 325}, false);
        sky.scene.mouseDragged(Point{340, 325});
        sky.scene.mouseUp(Point{340, 325});
        QCOMPARE(recorder.log, QStringList{});
    }

    void resizingTheViewResizesTheScene() {
        Sky sky(folder.path());
        FlightSceneView view(sky.scene);
        // Connected before the resize, or the signal could be missed.
        Recorder recorder(sky.scene);
        view.resize(800, 500);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(sky.scene.size(), (Size{800, 500}));
        // Looks for the entry instead of comparing the whole log, as showing a window may bring
        // other resize events.
        QVERIFY(recorder.log.contains(QStringLiteral("resize 800x500")));
    }

    // The sky's menu has the one rounded look of the sheets' menus.
    void realMenuRunsTheChosenEntry() {
        Sky sky(folder.path());
        FlightSceneView view(sky.scene);
        view.resize(1000, 650);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        Recorder recorder(sky.scene);
        sky.bodies.insert(bodyA, body(bodyA, Point{300, 325}));
        sky.render(items);
        QStringList shown;
        QString styleSheet;
        bool roundedPane = false;
        // Queued before the press because the menu runs its own event loop inside the press call.
        // The timer fires in that loop, when the popup is open, and can look at it and close it.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction* action : menu->actions())
                shown << action->text();
            styleSheet = menu->styleSheet();
            roundedPane = menu->testAttribute(Qt::WA_TranslucentBackground) &&
                          menu->windowFlags().testFlag(Qt::FramelessWindowHint);
            // Makes the second entry current so that Return triggers it, as a user would with the
            // keyboard. Triggering it closes the menu and lets the press below return.
            menu->setActiveAction(menu->actions().value(1));
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::mousePress(&view, Qt::RightButton, Qt::NoModifier, QPoint(300, 325));
        // The values are filled in by the timer, and they are ready here because the press returns
        // only after the menu has closed.
        QCOMPARE(shown, (QStringList{"编辑…", "标记完成"}));
        QCOMPARE(styleSheet, MenuLook::styleSheet());
        QVERIFY(roundedPane);
        // No stub is installed, so the line with the titles is missing, but the order is the same:
        // the menu ends, then the entry runs.
        QCOMPARE(recorder.log,
                 (QStringList{"actions A 0", "menuBegin A 0", "menuEnd A 0", "action 1"}));
    }
};

QTEST_MAIN(FlightSceneTest)
#include "tst_flightscene.moc"
