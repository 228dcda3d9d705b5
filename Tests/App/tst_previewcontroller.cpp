/*
 * Drives a FlightPreviewController from end to end against fixed screens, pointer and spaces and a
 * clock that tests move by hand, then checks its world, scene, window, sheets and files. Input
 * arrives as the scene's own signals and callbacks, or as changes to the store, and results are
 * read back through the controller. Two kinds of progress are kept apart: store changes reach the
 * controller only once the event loop runs, through settle(), while flight and animation advance
 * through tick(). A test that changes the store and expects the sky to follow therefore settles
 * first, then ticks if movement is needed.
 */
#include "AppStore/AppStore.h"
#include "EditorCoordinator/EditorCoordinator.h"
#include "EditorCoordinator/FlightEditorWindow.h"
#include "Fixtures.h"
#include "FlightPreviewController/FlightPreviewController.h"
#include "FlightPreviewController/PreviewWindow.h"
#include "FlightScene/FlightArt.h"
#include "FlightScene/FlightScene.h"
#include "FlightScene/FlightSceneView.h"
#include "FlightScene/FlyingNode.h"
#include "GlassTheme/FlightGlassBackground.h"
#include "Platform/FixedPointer.h"
#include "Platform/FixedScreens.h"
#include "Platform/HeadlessSpaces.h"
#include "PresenterFixtures.h"
#include "Time/Clock.h"

#include <QAbstractButton>
#include <QBackingStore>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPaintDevice>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Lets Size and Rect travel through QVariant, which the data tables use to carry a column's values
// to QFETCH.
Q_DECLARE_METATYPE(Size)
Q_DECLARE_METATYPE(Rect)

namespace {
// Seconds in one ordinary frame. Loops below count in it, so 90 default ticks are three seconds of
// flight.
constexpr double frame = 1.0 / 30;

// Calls `seen` for every event of one type its watched objects receive.
class EventCounter : public QObject {
public:
    EventCounter(QEvent::Type type, std::function<void()> seen)
        : type(type)
        , seen(std::move(seen)) {}

protected:
    // Returning false passes the event on to its receiver, so counting never changes what the
    // watched object does. Returning true would swallow the paint being counted.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type)
            seen();
        return false;
    }

private:
    QEvent::Type type;
    std::function<void()> seen;
};
} // namespace

// Given: three empty balloons, one carrying a to-do due in two days, and a reminder; no
// long-term task, so the demo airship flies.
class Harness : public PresenterFixtures::GivenSky {
public:
    // The base supplies four balloons in total, so a test wanting n of them passes n - 4. The
    // store, editor and preview are built in this order because each takes the ones before it, and
    // they are torn down in reverse.
    explicit Harness(int extraBalloons = 0) {
        store = std::make_unique<AppStore>(directory.filePath(QStringLiteral("state.json")),
                                           givenState(clock.now(), extraBalloons), clock, random);
        editor = std::make_unique<EditorCoordinator>(*store, screens, pointer, spaces, clock);
        preview = std::make_unique<FlightPreviewController>(*store, *editor, art, screens, pointer,
                                                            clock);
        // Collects the controller's log lines, so a test can require both that a failure is
        // reported and that a good run reports nothing.
        preview->log = [this](const QString& line) { logged.append(line); };
    }

    // One frame after `seconds` of real time.
    void tick(double seconds = frame) {
        // The clock moves first because the controller works out the frame's length from it;
        // ticking before advancing would give a frame in which no time has passed.
        clock.advance(seconds);
        preview->tick();
    }
    // Lets the store's queued notifications reach the presenter.
    static void settle() { QCoreApplication::processEvents(); }

    // An id without a body gives a default-constructed FlightBody rather than an error. Where
    // absence matters, tests ask bodies().contains() as well.
    FlightBody body(const QUuid& id) const { return preview->world().bodies().value(id); }
    FlightScene& scene() const { return preview->scene(); }

    QTemporaryDir directory;
    ManualClock clock;
    // The fixed seed makes the store draw the same random sequence in each run, so a failure can
    // be repeated.
    QRandomGenerator random{1};
    FixedScreens screens{{FixedScreens::screen(Rect(0, 0, 1440, 900), QStringLiteral("eDP-1"))}};
    FixedPointer pointer{Point{720, 450}};
    HeadlessSpaces spaces;
    FlightArt art;
    // Declared after everything they are constructed from. Members are destroyed in reverse, so
    // the preview goes before the editor and the store it was given, and those go before the clock
    // and screens.
    std::unique_ptr<AppStore> store;
    std::unique_ptr<EditorCoordinator> editor;
    std::unique_ptr<FlightPreviewController> preview;
    QStringList logged;
};

// Every test builds a Harness of its own, so no store, window or clock carries over from one test
// or data row to the next. Tests with a _data companion run once for each of its rows.
class PreviewControllerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theWindowOffersDesktopFloatingOnlyWhenAllowed_data() {
        QTest::addColumn<bool>("allowed");
        QTest::newRow("test run") << false;
        QTest::newRow("ordinary run") << true;
    }
    void theWindowOffersDesktopFloatingOnlyWhenAllowed() {
        QFETCH(bool, allowed);
        Harness h;
        int starts = 0;
        QObject::connect(h.preview.get(), &FlightPreviewController::startDesktopRequested,
                         [&] { ++starts; });
        // Set before show(), since the controller has no window until something shows it.
        h.preview->allowsDesktop = allowed;
        h.preview->show();
        PreviewWindow* window = h.preview->window();
        QCOMPARE(window->windowTitle(), QStringLiteral("Nubiro"));
        QCOMPARE(window->size(), QSize(1000, 720));
        QCOMPARE(window->minimumSize(), QSize(700, 480));
        // The canvas takes what the header (and the button row) leave.
        QCOMPARE(h.preview->view().width(), 1000);
        // The world's bounds must follow the canvas and not the window: the header takes part of
        // the 720 pixels of height, and bodies would otherwise fly behind it.
        QCOMPARE(h.preview->bounds().size, Size(1000, double(h.preview->view().height())));
        QAbstractButton* start = nullptr;
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (button->text() == QStringLiteral("开始桌面漂浮"))
                start = button;
        }
        QCOMPARE(start != nullptr, allowed);
        if (start) {
            start->click();
            QCOMPARE(starts, 1);
        } else {
            // Without the button row the header alone takes 720 - 650 = 70 pixels. With the row
            // the exact height is left open, and only the agreement of bounds and view is checked.
            QCOMPARE(h.preview->view().height(), 650);
        }
    }

    void theDemoAirshipFliesWhileThereIsRoom_data() {
        QTest::addColumn<int>("balloons");
        QTest::addColumn<bool>("demo");
        QTest::newRow("a few balloons") << 4 << true;
        // The edge of the limit: 59 balloons and the airship make 60 residents. With 60 balloons
        // the airship is left out, so the count stays at 60 instead of reaching 61.
        QTest::newRow("59 balloons") << 59 << true;
        QTest::newRow("60 balloons") << 60 << false;
    }
    void theDemoAirshipFliesWhileThereIsRoom() {
        QFETCH(int, balloons);
        QFETCH(bool, demo);
        // Four balloons come with the given sky, so the row for 59 adds 55.
        Harness h(balloons - 4);
        const QUuid id = h.preview->demoAirshipId();
        QCOMPARE(h.preview->residentIds().contains(id), demo);
        QCOMPARE(h.preview->world().bodies().contains(id), demo);
        QCOMPARE(h.preview->residentIds().size(), balloons + (demo ? 1 : 0));
    }

    void theDemoAirshipLeavesForGoodOnceALongTermTaskExists() {
        Harness h;
        const QUuid demo = h.preview->demoAirshipId();
        const auto task = h.store->saveLongTerm(std::nullopt, QStringLiteral("学吉他"));
        QVERIFY(task);
        // Nothing changes until the event loop delivers the new state.
        QVERIFY(h.preview->residentIds().contains(demo));
        h.settle();
        QVERIFY(!h.preview->residentIds().contains(demo));
        QVERIFY(h.preview->residentIds().contains(*task));
        // Leaving the residents and leaving the world are separate steps. The body may stay a
        // while to fly off, but it must then be marked as departing.
        QVERIFY(!h.preview->world().bodies().contains(demo) || h.body(demo).isDeparting);
        QCOMPARE(h.body(*task).kind, FlightKind::airship);

        // Finishing the only long-term task puts the store back to having none open, which must
        // not bring the demo airship back.
        h.store->completeItem(*task);
        h.settle();
        QVERIFY(!h.preview->residentIds().contains(demo));
        QVERIFY(!h.preview->residentIds().contains(*task));
    }

    void aClickedBalloonOpensItsSheetWhenItArrives() {
        Harness h;
        h.preview->show();
        h.tick();
        Q_EMIT h.scene().selected({h.empty.id, FlightScene::ObjectKind::body});
        QCOMPARE(h.preview->selection(), std::optional<QUuid>(h.empty.id));
        // The recall starts within the signal itself, before any further tick.
        QVERIFY(h.body(h.empty.id).isRecalled);

        double waited = 0;
        while (!h.editor->isEditorVisible() && waited < 2) {
            // Steps of 0.05 s stay below the 0.08 s limit on a single step, so the time waited
            // here equals the time flown. Longer steps would be cut short and make the arrival
            // look late.
            h.tick(0.05);
            waited += 0.05;
        }
        QVERIFY(h.editor->isEditorVisible());
        // The sheet must wait for the balloon's flight forward. Opening at once would satisfy the
        // check above, so a lower bound on the wait is needed too.
        QVERIFY2(waited >= 0.8, qPrintable(QString::number(waited)));
        QCOMPARE(h.editor->editorWindow()->windowTitle(), QStringLiteral("Nubiro"));

        // The sheet goes: the balloon is released on the next frame.
        h.editor->closeEditor();
        // Closing the sheet alone does not clear the selection; the controller notices at its next
        // frame that the editor has gone.
        h.tick();
        QVERIFY(!h.preview->selection());
        QVERIFY(!h.body(h.empty.id).isRecalled);
    }

    void anAirshipIsRecalledInPlace() {
        Harness h;
        h.preview->show();
        h.tick();
        const QUuid demo = h.preview->demoAirshipId();
        const FlightBody before = h.body(demo);
        Q_EMIT h.scene().selected({demo, FlightScene::ObjectKind::body});
        // A balloon is called to a point clear of the edges, but an airship's target is the place
        // it already occupies, so it stops there instead of crossing the sky.
        QCOMPARE(h.body(demo).recallTo, before.position);
        // At most 30 steps of 0.05 s, so a sheet that never opens ends the wait after 1.5 s of
        // flight.
        for (int i = 0; i < 30 && !h.editor->isEditorVisible(); ++i)
            h.tick(0.05);
        QCOMPARE(h.editor->editorWindow()->windowTitle(), QStringLiteral("长期任务"));
    }

    void recallTargetsStayInsideTheCanvas_data() {
        QTest::addColumn<Size>("canvas");
        QTest::addColumn<double>("insetX");
        QTest::addColumn<double>("insetY");
        QTest::newRow("default canvas") << Size{1000, 650} << 180.0 << 180.0;
        // The expected insets equal the smaller of 180 and a third of the side. For 700 by 400, a
        // third of the width is about 233, so 180 holds, while a third of the height is 133.3 and
        // wins.
        QTest::newRow("small canvas") << Size{700, 400} << 180.0 << 400.0 / 3;
    }
    void recallTargetsStayInsideTheCanvas() {
        QFETCH(Size, canvas);
        QFETCH(double, insetX);
        QFETCH(double, insetY);
        Harness h;
        // Resizing through the scene's signal sets the canvas without a window, so the sizes are
        // exact and owe nothing to layout.
        Q_EMIT h.scene().resized(canvas);
        QCOMPARE(h.preview->bounds(), Rect(Point{0, 0}, canvas));
        // Carry the balloon into the lower-left corner first.
        QVERIFY(h.scene().onGrab(h.empty.id));
        Q_EMIT h.scene().dragged(h.empty.id, Point{5, 5});
        Q_EMIT h.scene().dropped(h.empty.id);
        const Point at = h.body(h.empty.id).position;
        // Guards the premise: the balloon has to start outside both insets, or the target could
        // match without having been pushed inwards.
        QVERIFY(at.x < insetX && at.y < insetY);

        Q_EMIT h.scene().selected({h.empty.id, FlightScene::ObjectKind::body});
        const Point target = h.body(h.empty.id).recallTo;
        QCOMPARE(target.x, insetX);
        QCOMPARE(target.y, insetY);
    }

    void aPausedSkyStandsStillUnlessSomethingIsSelected() {
        Harness h;
        h.store->setPaused(true);
        h.settle();
        h.preview->show();
        // This tick settles anything the first frame does, so the snapshot that follows is
        // compared with later frames only.
        h.tick();
        const auto before = h.preview->world().bodies();
        for (int i = 0; i < 5; ++i)
            h.tick();
        // Compares whole bodies, not just positions, so a change to speed or any other compared
        // state during the pause fails as well.
        QCOMPARE(h.preview->world().bodies(), before);

        Q_EMIT h.scene().selected({h.empty.id, FlightScene::ObjectKind::body});
        h.tick();
        QVERIFY(h.body(h.empty.id).recallProgress > 0);
        // A selection sets the whole sky moving, not only the chosen balloon. Position and
        // velocity are both looked at because one step may alter just one of them.
        QVERIFY(h.body(h.carrying.id).position != before[h.carrying.id].position ||
                h.body(h.carrying.id).velocity != before[h.carrying.id].velocity);
    }

    void aStalledFrameCountsAtMostAStep() {
        Harness h;
        h.preview->show();
        // The first tick gives the controller an earlier frame to measure from, so the next
        // difference is a true frame length.
        h.tick();
        const double before = h.preview->animationClock();
        h.tick(1.0);
        // A second without frames advances the animation by 0.08 only, which keeps bodies from
        // leaping after a stall.
        QCOMPARE(h.preview->animationClock(), before + 0.08);
        h.tick(0.02);
        // The 0.92 s cut from the long frame is dropped, not made up later: 0.08 + 0.02 gives 0.1.
        QCOMPARE(h.preview->animationClock(), before + 0.1);
    }

    void theCanvasSizeBecomesTheWorldsScreen_data() {
        QTest::addColumn<Size>("size");
        QTest::addColumn<Rect>("expected");
        QTest::newRow("larger") << Size{1200, 800} << Rect(0, 0, 1200, 800);
        QTest::newRow("smaller") << Size{700, 400} << Rect(0, 0, 700, 400);
        // A size with either side at zero is ignored as a whole, so the canvas keeps its initial
        // 1000 by 650 instead of taking over the one usable side.
        QTest::newRow("no width") << Size{0, 400} << Rect(0, 0, 1000, 650);
        QTest::newRow("no height") << Size{700, 0} << Rect(0, 0, 1000, 650);
    }
    void theCanvasSizeBecomesTheWorldsScreen() {
        QFETCH(Size, size);
        QFETCH(Rect, expected);
        Harness h;
        Q_EMIT h.scene().resized(size);
        QCOMPARE(h.preview->bounds(), expected);
        // The bounds, the world's only screen and the scene's frame have to change together; if
        // they differed, bodies would be flown in one space and drawn in another.
        QCOMPARE(h.preview->world().screens(), QList<Rect>{expected});
        QCOMPARE(h.scene().screenFrame, expected);
    }

    void theStarterPlaneCarriesAReminderSheet() {
        Harness h;
        h.preview->show();
        const auto& plane = h.preview->world().plane();
        QVERIFY(plane);
        QCOMPARE(plane->id, h.preview->starterPlaneIdentifier());
        QCOMPARE(plane->title, QStringLiteral("点击设置提醒"));

        Q_EMIT h.scene().selected({plane->id, FlightScene::ObjectKind::plane});
        // Unlike a balloon, the plane stops and opens its sheet within the signal, with no flight
        // forward to wait for.
        QVERIFY(h.preview->world().plane()->isPaused);
        QVERIFY(h.preview->isPlaneEditorOpen());
        QCOMPARE(h.editor->editorWindow()->windowTitle(), QStringLiteral("周期提醒"));

        // Saving an enabled reminder relabels the plane; its sheet going lets it fly on.
        h.preview->reminderSaved(h.reminder.id);
        QCOMPARE(h.preview->world().plane()->id, h.reminder.id);
        QCOMPARE(h.preview->world().plane()->title, QStringLiteral("喝口水"));
        h.editor->closeEditor();
        // As with a balloon, the closed sheet is noticed at the next frame, and only then does the
        // plane fly on.
        h.tick();
        QVERIFY(!h.preview->isPlaneEditorOpen());
        QVERIFY(!h.preview->world().plane()->isPaused);

        // Its reminder deleted, the plane goes at the next synchronisation, and a later show
        // does not bring the starter plane back.
        h.store->deleteItem(h.reminder.id);
        h.settle();
        QVERIFY(!h.preview->world().plane());
        h.preview->show();
        QVERIFY(!h.preview->world().plane());
    }

    void savingADisabledReminderFromThePlaneRemovesIt() {
        Harness h;
        h.preview->show();
        Q_EMIT h.scene().selected(
            {h.preview->starterPlaneIdentifier(), FlightScene::ObjectKind::plane});
        const auto id = h.store->saveReminder(std::nullopt, QStringLiteral("伸个懒腰"),
                                              Fixtures::everyHour(), false);
        QVERIFY(id);
        // There is no settle() in between: the plane has to go during this call, from what the
        // store already holds, without waiting for the queued notification.
        h.preview->reminderSaved(*id);
        QVERIFY(!h.preview->world().plane());
    }

    void theStarterPlaneSurvivesSynchronisation() {
        Harness h;
        h.preview->show();
        // Any store change will do to force a synchronisation. The starter plane must outlast it,
        // although the same pass removes a plane whose reminder was deleted.
        h.store->addBalloons(1);
        h.settle();
        QVERIFY(h.preview->world().plane());
    }

    void framesRunOnlyWhileTheWindowIsShown() {
        Harness h;
        QVERIFY(!h.preview->isAnimating());
        h.preview->show();
        QVERIFY(h.preview->isAnimating());
        // Minimising has to stop the frames just as hiding does, and restoring has to start them
        // again without a call to show() on the controller.
        h.preview->window()->showMinimized();
        QVERIFY(!h.preview->isAnimating());
        h.preview->window()->showNormal();
        QVERIFY(h.preview->isAnimating());
        h.preview->hide();
        QVERIFY(!h.preview->isAnimating());
        QVERIFY(!h.preview->window()->isVisible());
        h.preview->show();
        QVERIFY(h.preview->isAnimating());
        h.preview->stop();
        QVERIFY(!h.preview->isAnimating());
        QVERIFY(!h.preview->window()->isVisible());
    }

    // With the sky on the desktop the preview may never be shown: it keeps its world in step
    // but draws nothing until it is.
    void aPreviewNotShownBuildsNoScene() {
        Harness h;
        h.store->addBalloons(2);
        h.settle();
        // Four given balloons, the demo airship and the two just added make seven. The reminder is
        // not a resident.
        QCOMPARE(h.preview->residentIds().size(), 7);
        QVERIFY(h.scene().flights().isEmpty());

        // Shown, the whole sky is there before the first frame.
        h.preview->show();
        // No tick has run yet, so show() itself must have built a node for each body.
        QCOMPARE(h.scene().flights().size(), h.preview->world().bodies().size());
        QVERIFY(!h.scene().planeRoot().isHidden);
    }

    void aSnapshotOfAPreviewNotShownHoldsTheSky() {
        Harness h;
        const QString path = h.directory.filePath(QStringLiteral("sky.png"));
        h.preview->snapshot(path);
        const QImage image(path, "PNG");
        QVERIFY(!image.isNull());
        int drawn = 0;
        // Looks at every fourth pixel in both directions, which for a 1000 by 650 image is 250 by
        // 163 samples. More than 100 with some opacity means that something was drawn, without
        // fixing where.
        for (int y = 0; y < image.height(); y += 4) {
            for (int x = 0; x < image.width(); x += 4)
                drawn += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
        QVERIFY2(drawn > 100, qPrintable(QString::number(drawn)));
    }

    // A paused sky shows nothing new until something happens to it, as desktop floating, whose
    // panels go away then.
    void aPausedSkyThatStandsStillRunsNoFrames() {
        Harness h;
        h.store->setPaused(true);
        h.settle();
        h.preview->show();
        QVERIFY(!h.preview->isAnimating());
        // The default given to toBool() is the wrong answer on purpose: a missing key would read
        // as true and fail, rather than pass as false.
        QCOMPARE(h.preview->diagnostics().value("animationRunning").toBool(true), false);
        QElapsedTimer spun;
        spun.start();
        // Spins the real event loop for 150 ms so that a frame timer left running would have time
        // to fire. The manual clock moves along too, so such a frame would find time to draw.
        while (spun.elapsed() < 150) {
            h.clock.advance(frame);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // No frame has been drawn, yet the scene holds its flights, because showing the window
        // builds it.
        QCOMPARE(h.preview->renderedFrames(), 0);
        QVERIFY(!h.scene().flights().isEmpty());

        h.store->setPaused(false);
        h.settle();
        QVERIFY(h.preview->isAnimating());
    }

    void whatChangesOnAPausedSkyIsDrawnThenTheFramesStop_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("a to-do written on an empty balloon") << QStringLiteral("write");
        QTest::newRow("a balloon carried about") << QStringLiteral("carry");
        QTest::newRow("a menu held open over a balloon") << QStringLiteral("menu");
        QTest::newRow("a balloon called forward") << QStringLiteral("select");
    }
    void whatChangesOnAPausedSkyIsDrawnThenTheFramesStop() {
        QFETCH(QString, change);
        Harness h;
        h.store->setPaused(true);
        h.settle();
        h.preview->show();
        QVERIFY(!h.preview->isAnimating());

        const QUuid id = h.empty.id;
        const FlightScene::Object balloon{id, FlightScene::ObjectKind::body};
        if (change == QLatin1String("write")) {
            QVERIFY(h.store->saveTodo(id, QStringLiteral("买牛奶"), std::nullopt));
            // Only this change goes through the store, so only it has to be delivered first; the
            // others reach the controller straight from the scene.
            h.settle();
        } else if (change == QLatin1String("carry")) {
            QVERIFY(h.scene().onGrab(id));
            Q_EMIT h.scene().dragged(id, Point{300, 300});
            // Frames must start while the balloon is still held, or it would not follow the
            // pointer on a paused sky.
            QVERIFY(h.preview->isAnimating());
            h.tick();
            QCOMPARE(h.body(id).position, Point(300, 300));
            Q_EMIT h.scene().dropped(id);
        } else if (change == QLatin1String("menu")) {
            Q_EMIT h.scene().menuBegan(balloon);
            QVERIFY(h.preview->isAnimating());
            h.tick();
            Q_EMIT h.scene().menuEnded(balloon);
        } else {
            Q_EMIT h.scene().selected(balloon);
        }
        QVERIFY(h.preview->isAnimating());

        // Runs until the change is drawn to its end: the written balloon has turned to its
        // front, the called one has arrived and its sheet has gone again, the carried one is
        // back among the others.
        for (int i = 0; i < 90 && h.preview->isAnimating(); ++i) {
            h.tick();
            if (h.editor->isEditorVisible())
                h.editor->closeEditor();
        }
        QVERIFY(!h.preview->isAnimating());
        const FlyingNode* node = h.scene().flights().value(id);
        QVERIFY(!node->isTurning());
        if (change == QLatin1String("write"))
            QCOMPARE(node->faceProgress(), std::optional<double>(0.0));
        // A carried balloon, or one with its menu open, is raised above the rest; both must have
        // dropped below the lifted level before the frames stop.
        if (change == QLatin1String("carry") || change == QLatin1String("menu"))
            QVERIFY(node->zPosition < FlightScene::liftedZ);
        QVERIFY(!h.preview->selection());
    }

    void aDeadlinePassingOnAPausedSkyTurnsItsLabel() {
        Harness h;
        // Due 60 s from now on the manual clock, the same clock the label and the wake-up are
        // checked against.
        QVERIFY(h.store->saveTodo(h.empty.id, QStringLiteral("交电费"), h.clock.now() + 60));
        h.settle();
        h.preview->show();
        // Near its deadline the balloon grows large enough to show it.
        for (int i = 0; i < 90; ++i)
            h.tick();
        h.store->setPaused(true);
        h.settle();
        for (int i = 0; i < 30 && h.preview->isAnimating(); ++i)
            h.tick();
        QVERIFY(!h.preview->isAnimating());
        const FlyingNode* node = h.scene().flights().value(h.empty.id);
        // The label must be showing and not yet expired, or the change further down would prove
        // nothing.
        QVERIFY(!node->time.isHidden);
        QVERIFY(!node->timeKey().startsWith(QStringLiteral("已到期")));

        // Found by its object name among the controller's children, so renaming the timer breaks
        // this lookup.
        auto* wake = h.preview->findChild<QTimer*>(QStringLiteral("deadlineWake"));
        QVERIFY(wake && wake->isActive());
        // Ninety frames of 1/30 s use 3 of the 60 seconds, leaving 57 s or 57000 ms. One
        // millisecond of slack covers the rounding of the summed thirtieths.
        QVERIFY2(qAbs(wake->interval() - 57000) <= 1,
                 qPrintable(QString::number(wake->interval())));
        const std::int64_t frames = h.preview->renderedFrames();
        // The clock has to reach the deadline before the timer fires, since the handler compares
        // the due time with this clock and not with real time.
        h.clock.advance(wake->interval() / 1000.0);
        // Fires the timer's signal by name, so the test need not wait 57 real seconds. QTimer
        // keeps timeout private to itself, which rules out emitting it directly.
        QMetaObject::invokeMethod(wake, "timeout");
        QVERIFY(node->timeKey().startsWith(QStringLiteral("已到期")));
        QVERIFY(!h.preview->isAnimating());
        // The label was renewed without a rendered frame, so a deadline does not set a paused sky
        // running again.
        QCOMPARE(h.preview->renderedFrames(), frames);
    }

    // Frame after frame the canvas paints what changed, one rectangle at a time over its share
    // of the window's background, and the window behind it is never painted for that; what it
    // shows is what painting the background and the whole sky afresh shows.
    void theSkyIsRepaintedRectangleByRectangleOverTheWindowsBackground() {
        Harness h;
        h.preview->show();
        PreviewWindow* window = h.preview->window();
        // The first exposure paints the whole window. It and any events left over are dealt with
        // before counting starts, or they would be taken for repaints caused by the flight.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCoreApplication::processEvents();
        int windowPaints = 0;
        EventCounter counter(QEvent::Paint, [&] { ++windowPaints; });
        // The filter sits on the window alone. Paint events of the canvas go to another widget and
        // are not counted.
        window->installEventFilter(&counter);
        const std::int64_t before = h.scene().paintedRectangles();

        // A balloon carried across the sky, the rest drifting, the plane flying.
        QVERIFY(h.scene().onGrab(h.empty.id));
        for (int i = 0; i < 45; ++i) {
            // The path runs from (200, 200) to (728, 376), well inside the canvas, so each frame
            // changes both the place left and the place reached.
            Q_EMIT h.scene().dragged(h.empty.id, Point{200 + 12.0 * i, 200 + 4.0 * i});
            h.tick();
            // Events are processed after each tick so that its update is painted by itself;
            // otherwise updates could merge and the rectangle count would fall.
            QCoreApplication::processEvents();
        }
        Q_EMIT h.scene().dropped(h.empty.id);
        for (int i = 0; i < 15; ++i) {
            h.tick();
            QCoreApplication::processEvents();
        }
        // There were 45 + 15 = 60 frames, so more than 60 rectangles means that some frames
        // painted several separate pieces.
        QVERIFY(h.scene().paintedRectangles() > before + 60);
        QCOMPARE(windowPaints, 0);

        QPaintDevice* device = window->backingStore()->paintDevice();
        // Makes sure that the backing store is a QImage before the static_cast below, which checks
        // nothing itself.
        QCOMPARE(device->devType(), int(QInternal::Image));
        const FlightSceneView& canvas = h.preview->view();
        // The backing store covers the whole window, so the canvas is cut out by its place in
        // window coordinates.
        const QRect area(canvas.mapTo(window, QPoint()), canvas.size());
        const QImage shown =
            static_cast<const QImage*>(device)->copy(area).convertToFormat(QImage::Format_RGB32);
        QImage afresh(area.size(), QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&afresh);
            // Shifts the window's background so that the part behind the canvas lands at the
            // image's origin. The scene is painted in canvas coordinates, so the shift is undone
            // before it.
            painter.translate(-area.topLeft());
            FlightGlassBackground::paintOpaque(painter, QRectF(window->rect()));
            painter.resetTransform();
            h.scene().paint(painter, QRect(QPoint(), area.size()));
        }
        // Both images are reduced to RGB32 so that they differ only where visible colour does. A
        // single stale or missed pixel fails the comparison.
        QCOMPARE(shown, afresh.convertToFormat(QImage::Format_RGB32));
    }

    void closingTheWindowSendsARecalledBalloonBack() {
        Harness h;
        h.preview->show();
        h.tick();
        Q_EMIT h.scene().selected({h.empty.id, FlightScene::ObjectKind::body});
        h.tick();
        h.preview->window()->close();
        QVERIFY(!h.preview->selection());
        // Closing releases the balloon at once. No further tick can be relied on for it, because
        // the frames stop with the window.
        QVERIFY(!h.body(h.empty.id).isRecalled);
        QVERIFY(!h.preview->isAnimating());
        // Shown again, the first step is small.
        h.clock.advance(5);
        h.preview->show();
        const double before = h.preview->animationClock();
        h.tick(0.01);
        QCOMPARE(h.preview->animationClock(), before + 0.01);
    }

    void grabbingIsRefusedWhileADueSheetShows() {
        Harness h;
        // The to-do falls due after two days, 172800 s, so one more minute puts it past its
        // deadline.
        h.clock.advance(172800 + 60); // the to-do is overdue now
        h.editor->showDue(h.todo.id, Point{700, 400});
        QVERIFY(h.editor->isShowingDue());
        // The refusal is the callback's return value, and the body must not have been marked as
        // dragged on the way.
        QVERIFY(!h.scene().onGrab(h.empty.id));
        QVERIFY(!h.body(h.empty.id).isDragged);
    }

    void recallingAReminderOpensItsSheetOnly() {
        Harness h;
        h.preview->recallItem(h.reminder.id);
        QVERIFY(h.preview->window()->isVisible());
        QCOMPARE(h.editor->editorWindow()->windowTitle(), QStringLiteral("周期提醒"));
        // A reminder has no balloon to call forward, so its sheet opens directly and nothing is
        // selected.
        QVERIFY(!h.preview->selection());

        h.preview->recallItem(h.todo.id);
        // The selection holds the id of the balloon carrying the to-do, not that of the to-do.
        QCOMPARE(h.preview->selection(), std::optional<QUuid>(h.carrying.id));
        QVERIFY(h.body(h.carrying.id).isRecalled);
    }

    void previewingAReminderFliesItsPlane() {
        Harness h;
        h.preview->previewReminder(QUuid::createUuid());
        // An id that no reminder has must do nothing at all, not even create the window.
        QVERIFY(!h.preview->window());
        h.preview->previewReminder(h.reminder.id);
        QVERIFY(h.preview->window()->isVisible());
        QCOMPARE(h.preview->world().plane()->id, h.reminder.id);
        QCOMPARE(h.preview->world().plane()->title, QStringLiteral("喝口水"));
    }

    void contextMenusOfferWhatFitsTheObject_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("titles");
        const QString all = QStringLiteral("全部待办…");
        const QString edit = QStringLiteral("编辑…");
        QTest::newRow("plane") << "plane" << QStringList{QStringLiteral("设置提醒…"), all};
        QTest::newRow("to-do balloon")
            << "carrying" << QStringList{edit, QStringLiteral("标记完成"), all};
        QTest::newRow("empty balloon")
            << "empty" << QStringList{edit, QStringLiteral("移除空热气球"), all};
        QTest::newRow("demo airship") << "demo" << QStringList{edit, all};
        // An id that matches nothing still gets the two general entries, as the demo airship does.
        QTest::newRow("unknown") << "unknown" << QStringList{edit, all};
    }
    void contextMenusOfferWhatFitsTheObject() {
        QFETCH(QString, target);
        QFETCH(QStringList, titles);
        Harness h;
        h.preview->show();
        // The random id stays in place for the "unknown" row, which none of the branches below
        // replaces.
        QUuid id = QUuid::createUuid();
        if (target == QLatin1String("plane"))
            id = h.preview->starterPlaneIdentifier();
        else if (target == QLatin1String("carrying"))
            id = h.carrying.id;
        else if (target == QLatin1String("empty"))
            id = h.empty.id;
        else if (target == QLatin1String("demo"))
            id = h.preview->demoAirshipId();
        QStringList got;
        for (const ContextAction& action :
             h.scene().contextActions({id, target == "plane" ? FlightScene::ObjectKind::plane
                                                             : FlightScene::ObjectKind::body}))
            got.append(action.title);
        QCOMPARE(got, titles);
    }

    void contextMenuEntriesChangeTheStore() {
        Harness h;
        auto actions = h.scene().contextActions({h.carrying.id, FlightScene::ObjectKind::body});
        // Entries are picked by position, so this test relies on the order fixed by the titles
        // above: entry 1 completes a to-do on a carrying balloon and removes an empty one.
        actions.at(1).action();
        QVERIFY(h.store->item(h.todo.id)->completedAt.has_value());
        actions = h.scene().contextActions({h.empty.id, FlightScene::ObjectKind::body});
        actions.at(1).action();
        // A variable named slots compiles only with Qt's lower-case keyword macros turned off,
        // which is why this code writes Q_SLOTS and Q_EMIT.
        const auto& slots = h.store->state().slots;
        QVERIFY(std::none_of(slots.begin(), slots.end(),
                             [&](const BalloonSlot& slot) { return slot.id == h.empty.id; }));
        // The removal has not been delivered by the event loop yet, so this id still gets the
        // three entries of an empty balloon. After a settle() entry 2 could be out of range.
        h.scene().contextActions({h.empty.id, FlightScene::ObjectKind::body}).at(2).action();
        QVERIFY(h.editor->listWindow());
    }

    void diagnosticsDescribeThePreview() {
        Harness h;
        // Neither folder exists yet, so the controller has to create the whole path.
        const QString path = h.directory.filePath(QStringLiteral("deep/er/diagnostics.json"));
        h.preview->writeDiagnostics(path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonObject before = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        // QJsonObject returns its keys sorted, so the list is in alphabetical order, and a key
        // added or removed fails the comparison.
        QCOMPARE(before.keys(),
                 (QStringList{"animationRunning", "desktopOverlay", "mode", "planeFlying",
                              "planePaused", "planeX", "planeY", "renderedFrames", "residentCount",
                              "visible", "windowLevel"}));
        // As elsewhere, each default differs from the expected value, so a missing key cannot pass
        // for false or zero.
        QCOMPARE(before.value("visible").toBool(true), false);
        QCOMPARE(before.value("windowLevel").toInt(-1), 0);
        QCOMPARE(before.value("animationRunning").toBool(true), false);
        QCOMPARE(before.value("desktopOverlay").toBool(true), false);
        QCOMPARE(before.value("mode").toString(), QStringLiteral("windowPreview"));
        QCOMPARE(before.value("planeFlying").toBool(true), false);
        QCOMPARE(before.value("planeX").toDouble(-1), 0.0);
        QCOMPARE(before.value("residentCount").toInt(), 5);
        QCOMPARE(before.value("renderedFrames").toInt(-1), 0);

        h.preview->show();
        h.tick();
        h.tick();
        // Written to the same path again, so the new content must replace the old for the file to
        // parse.
        h.preview->writeDiagnostics(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject after = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(after.value("visible").toBool(), true);
        QCOMPARE(after.value("animationRunning").toBool(), true);
        QCOMPARE(after.value("planeFlying").toBool(), true);
        QCOMPARE(after.value("planePaused").toBool(true), false);
        QCOMPARE(after.value("planeX").toDouble(), h.preview->world().plane()->position.x);
        QCOMPARE(after.value("planeY").toDouble(), h.preview->world().plane()->position.y);
        QCOMPARE(after.value("renderedFrames").toInteger(), h.preview->renderedFrames());
        QVERIFY(h.preview->renderedFrames() >= 2);
        // Successful writes log nothing; only failures do.
        QVERIFY(h.logged.isEmpty());
    }

    void aMinimisedPreviewIsNotReportedVisible() {
        Harness h;
        h.preview->show();
        h.preview->window()->showMinimized();
        const QJsonObject minimised = h.preview->diagnostics();
        // Qt still counts a minimised window as visible, so the report cannot rest on isVisible()
        // alone.
        QCOMPARE(minimised.value("visible").toBool(true), false);
        QCOMPARE(minimised.value("animationRunning").toBool(true), false);
        h.preview->show();
        QCOMPARE(h.preview->diagnostics().value("visible").toBool(), true);
        QCOMPARE(h.preview->diagnostics().value("animationRunning").toBool(), true);
    }

    void writeFailuresOnlyReachTheLog() {
        Harness h;
        const QString blocker = h.directory.filePath(QStringLiteral("blocker"));
        QFile file(blocker);
        // Creates an ordinary file where the paths below need a folder, so neither the folder nor
        // the file inside it can be created.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        h.preview->show();
        h.tick();
        h.preview->writeDiagnostics(blocker + QStringLiteral("/diagnostics.json"));
        h.preview->snapshot(blocker + QStringLiteral("/sky.png"));
        // One line for each failed write, in the order of the calls, and the controller carries on
        // after both.
        QCOMPARE(h.logged.size(), 2);
        QVERIFY(h.logged.at(0).startsWith(QStringLiteral("Preview diagnostics: ")));
        QVERIFY(h.logged.at(1).startsWith(QStringLiteral("Preview snapshot: ")));
    }

    void theSnapshotIsAPngOfTheCanvas() {
        Harness h;
        h.preview->show();
        h.tick();
        const QString path = h.directory.filePath(QStringLiteral("shots/sky.png"));
        h.preview->snapshot(path);
        QImage image(path, "PNG");
        QVERIFY(!image.isNull());
        // The picture covers the canvas only, without the window's header, hence the comparison
        // with the view's size.
        QCOMPARE(image.size() / image.devicePixelRatio(), h.preview->view().size());
    }
};

// Supplies main() with the application object that the widgets need. The moc output is included
// after the class because Q_OBJECT is used in a source file and the generated code needs the full
// definition.
QTEST_MAIN(PreviewControllerTest)
#include "tst_previewcontroller.moc"
