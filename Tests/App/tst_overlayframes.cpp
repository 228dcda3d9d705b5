/*
 * Drives an OverlayController through the Sky fixture and checks its panels, frame timer, mouse
 * pass-through, diagnostics and snapshots. A test turns floating on, acts through the scene's
 * signals, the store, the pointer or the window-system fake, and then reads the outcome back from
 * the controller. Frames are run by hand: tick() makes one with a chosen interval, and settle()
 * lets queued changes of the store and the screens arrive. That order matters, because such a
 * change shows in the panels only after settling. A test that needs a sky builds its own, so no
 * state passes from one to the next.
 */
#include "JsonFiles.h"
#include "OverlayController/FrameStatistics.h"
#include "OverlayController/SkyView.h"
#include "OverlayFixtures.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <deque>

using OverlayFixtures::Sky;

// QTest::addColumn and QFETCH pass their values as metatypes, so the deque has to be declared as
// one before the statistics table can use it as a column.
Q_DECLARE_METATYPE(std::deque<double>)

namespace {
// A data row is filled with <<, which cannot take a bare braced list as its right operand, so the
// rows build their deque through this.
std::deque<double> values(std::initializer_list<double> list) {
    return std::deque<double>(list);
}

// Gives n, n - 1 and so on down to 1, so the k-th smallest value is k itself and an expected rank
// can be read straight off the result. For n = 0 the loop does not run and the deque is empty.
std::deque<double> oneToN(int n) {
    std::deque<double> result;
    // Out of order on purpose: the statistics sort a copy.
    for (int i = n; i >= 1; --i)
        result.push_back(i);
    return result;
}
} // namespace

// Desktop floating's panels, pass-through and frame loop.
class OverlayFramesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Being off takes away the panels and the animation timer, while the scheduler runs and the
    // world already holds the screens and the balloons. Neither of these may depend on a panel
    // being there.
    void whileOffThereAreNoPanelsButTheWorldKnowsTheScreens() {
        Sky sky({OverlayFixtures::mainScreen(), OverlayFixtures::sideScreen()});
        QVERIFY(!sky.overlay->desktopEnabled());
        QVERIFY(sky.overlay->surfaces().empty());
        QVERIFY(!sky.overlay->animation());
        QVERIFY(sky.overlay->scheduler()->isActive());
        QCOMPARE(sky.overlay->world().screens(),
                 (QList<Rect>{Rect(0, 0, 1440, 900), Rect(1440, -300, 1920, 1200)}));
        QVERIFY(sky.overlay->world().bodies().contains(sky.carrying.id));
    }

    void turningOnCoversEveryScreenWithAPanelThatLetsTheMouseThrough() {
        Sky sky({OverlayFixtures::mainScreen(), OverlayFixtures::sideScreen()});
        sky.turnOn();
        QVERIFY(sky.overlay->desktopEnabled());
        QCOMPARE(sky.overlay->surfaces().size(), std::size_t(2));
        const QStringList titles{QStringLiteral("Nubiro · eDP-1"),
                                 QStringLiteral("Nubiro · HDMI-1")};
        // Qt's coordinates run down from the main screen's top-left corner.
        const QList<QRect> geometries{QRect(0, 0, 1440, 900), QRect(1440, 0, 1920, 1200)};
        for (int i = 0; i < 2; ++i) {
            SkyPanel& panel = sky.panel(i);
            QCOMPARE(panel.windowTitle(), titles.at(i));
            QCOMPARE(panel.geometry(), geometries.at(i));
            QVERIFY(panel.isVisible());
            QVERIFY(panel.ignoresMouseEvents());
            // The panel's own flag and the state handed to the window system are separate, so both
            // are checked. A panel that merely believed itself open to the mouse would still
            // swallow clicks.
            QVERIFY(sky.windows->passesMouseThrough(panel));
            QVERIFY(panel.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
            QVERIFY(panel.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            QVERIFY(panel.windowFlags().testFlag(Qt::FramelessWindowHint));
            QVERIFY(panel.testAttribute(Qt::WA_TranslucentBackground));
            // Together with the no-focus flag above, this keeps a panel that appears from taking
            // the keyboard away from the window in use.
            QVERIFY(panel.testAttribute(Qt::WA_ShowWithoutActivating));
            QCOMPARE(sky.scene(i).screenFrame, sky.overlay->world().screens().at(i));
        }
        QVERIFY(sky.overlay->animation());
        // The timer takes whole milliseconds: 1000 / 30 is 33.3 and becomes 33. At 60 frames a
        // second, 16.7 becomes 17.
        QCOMPARE(sky.overlay->animation()->interval(), 33);
        QCOMPARE(sky.overlay->frameRate(), 30);
        const auto& plane = sky.overlay->world().plane();
        QVERIFY(plane);
        QCOMPARE(plane->id, sky.overlay->starterPlaneId());
        QCOMPARE(plane->title, QStringLiteral("点击设置提醒"));
    }

    void turningOnTwiceOrAgainChangesNothingMore() {
        Sky sky;
        sky.turnOn();
        // The starter plane crosses the first screen, from one side to the other.
        const PlaneFlight plane = *sky.overlay->world().plane();
        // The plane may fly either way, so the two ends are sorted by size first. They lie 300
        // points beyond the screen's edges at 0 and 1440, which gives -300 and 1740.
        QCOMPARE(std::min(plane.route.first().x, plane.route.last().x), -300.0);
        QCOMPARE(std::max(plane.route.first().x, plane.route.last().x), 1740.0);
        QVERIFY(plane.route.first().y > 0 && plane.route.first().y < 900);
        const QPointer<SkyPanel> first = &sky.panel();
        sky.turnOn();
        // The same address means that the second request kept the panel instead of building
        // another.
        QCOMPARE(&sky.panel(), first.data());

        sky.overlay->setDesktopEnabled(false);
        QVERIFY(sky.overlay->surfaces().empty());
        QVERIFY(!sky.overlay->animation());
        QVERIFY(!first->isVisible());
        QVERIFY(!sky.overlay->world().plane());
        // The starter plane flies once a run.
        sky.turnOn();
        QCOMPARE(sky.overlay->surfaces().size(), std::size_t(1));
        QVERIFY(!sky.overlay->world().plane());
    }

    // A refusal has to leave no half-finished state behind: no panel, timer, plane or compositor
    // watch, and a single message to the user.
    void withoutACompositingManagerFloatingIsRefused() {
        Sky sky;
        sky.windows->compositing = false;
        sky.turnOn();
        QVERIFY(!sky.overlay->desktopEnabled());
        QVERIFY(sky.overlay->surfaces().empty());
        QVERIFY(!sky.overlay->animation());
        QVERIFY(!sky.overlay->world().plane());
        QVERIFY(!sky.windows->watchingCompositor);
        QCOMPARE(sky.refusals.size(), 1);
        QCOMPARE(sky.refusals.first().message, QStringLiteral("暂时无法开启桌面漂浮"));
        QCOMPARE(sky.refusals.first().informativeText,
                 QStringLiteral("当前桌面没有运行窗口合成器，桌面漂浮无法透明显示。"
                                "仍可使用普通预览窗口。"));
        // Once a compositor runs, the next request goes through.
        sky.windows->compositing = true;
        sky.turnOn();
        QVERIFY(sky.overlay->desktopEnabled());
        QCOMPARE(sky.refusals.size(), 1);
    }

    // The window-system fake plays the compositor: its flag says whether one runs, and its
    // callback announces the loss. The loss must end in the same state as switching off by hand,
    // plus one signal and one message.
    void aCompositorThatLeavesTakesTheSkyOffAndSaysWhy() {
        Sky sky;
        QVERIFY(!sky.windows->watchingCompositor);
        sky.turnOn();
        QVERIFY(sky.windows->watchingCompositor);
        QVERIFY(sky.windows->onCompositorLost);
        QPointer<SkyPanel> panel = &sky.panel();
        QVERIFY(panel->isVisible());
        QSignalSpy lost(sky.overlay.get(), &OverlayController::compositorLost);

        // The flag falls before the callback runs, so a question about compositing asked during
        // the callback already gets the new answer.
        sky.windows->compositing = false;
        sky.windows->onCompositorLost();
        QVERIFY(!sky.overlay->desktopEnabled());
        // The panel may be destroyed at once, which turns the QPointer null, or just be hidden and
        // destroyed later. Both outcomes pass.
        QVERIFY(!panel || !panel->isVisible());
        QVERIFY(sky.overlay->surfaces().empty());
        QVERIFY(!sky.overlay->animation());
        QVERIFY(!sky.windows->watchingCompositor);
        QCOMPARE(lost.count(), 1);
        QCOMPARE(sky.refusals.size(), 1);
        QVERIFY(sky.refusals.first().informativeText.contains(QStringLiteral("窗口合成器")));

        // Once per loss: the server's later word on the same loss finds the sky off already.
        sky.windows->onCompositorLost();
        QCOMPARE(lost.count(), 1);
        QCOMPARE(sky.refusals.size(), 1);
        // A compositor that comes back changes nothing by itself.
        sky.windows->compositing = true;
        // Settling and one frame give both the queued work and the frame path a chance to turn
        // floating back on, which neither may do.
        Sky::settle();
        sky.tick();
        QVERIFY(!sky.overlay->desktopEnabled());
        QVERIFY(sky.overlay->surfaces().empty());
        // Turning floating off by hand is no loss.
        sky.turnOn();
        sky.overlay->setDesktopEnabled(false);
        QVERIFY(!sky.windows->watchingCompositor);
        QCOMPARE(lost.count(), 1);
        QCOMPARE(sky.refusals.size(), 1);
    }

    // A selection lasts until the editor closes and a drag until the drop. Either raises the
    // target from 30 to 60 frames a second, and its end has to bring 30 back without further help.
    void aSelectionOrADragRaisesTheFrameRateUntilItEnds() {
        Sky sky;
        sky.turnOn();
        // Kept for comparing addresses. A change of rate replaces the timer, so this pointer must
        // not be dereferenced once the selection below is made.
        const QTimer* idle = sky.overlay->animation();
        QVERIFY(idle);
        // A change that leaves the rate alone keeps the running timer.
        sky.store->addBalloons(1);
        sky.settle();
        QCOMPARE(sky.overlay->animation(), idle);

        Q_EMIT sky.scene().selected({sky.empty.id, FlightScene::ObjectKind::body});
        QCOMPARE(sky.overlay->frameRate(), 60);
        const QTimer* active = sky.overlay->animation();
        QVERIFY(active && active != idle);
        QCOMPARE(active->interval(), 17);
        Q_EMIT sky.editor->editorClosed(); // the sheet went
        QCOMPARE(sky.overlay->frameRate(), 30);

        // onGrab is asked before a drag starts and answers whether it may. When it answers true,
        // the body already counts as dragged, so the rate has risen by the next line.
        QVERIFY(sky.scene().onGrab(sky.carrying.id));
        QCOMPARE(sky.overlay->frameRate(), 60);
        Q_EMIT sky.scene().dropped(sky.carrying.id);
        QCOMPARE(sky.overlay->frameRate(), 30);
        QCOMPARE(sky.overlay->animation()->interval(), 33);
    }

    void theNewest600FrameIntervalsAreKept() {
        Sky sky;
        sky.turnOn();
        // Binary fractions, so the clock's sums and differences are exact.
        const auto interval = [](int frame) { return (frame % 7 + 1) / 1024.0; };
        // One frame more than the limit, so that just the first interval drops out. interval(1) is
        // 2/1024 and interval(2) is 3/1024, which tells them apart at the front. interval(601) is
        // 7/1024, as 601 % 7 is 6.
        for (int i = 1; i <= 601; ++i)
            sky.tick(interval(i));
        const std::deque<double>& intervals = sky.overlay->frameIntervals();
        QCOMPARE(intervals.size(), std::size_t(600));
        QCOMPARE(intervals.front(), interval(2));
        QCOMPARE(intervals.back(), interval(601));
    }

    void aStalledFrameAdvancesTheAnimationClockByAtMostAStep() {
        Sky sky;
        sky.turnOn();
        // An ordinary frame comes first, so the long one is measured from a known point.
        sky.tick();
        const double before = sky.overlay->elapsed();
        sky.tick(1.0);
        // For a gap of 1 s the animation clock moves by 0.08 s, so nothing leaps across the sky.
        // The statistics still record the full second, which keeps the stall visible there.
        QCOMPARE(sky.overlay->elapsed(), before + 0.08);
        QCOMPARE(sky.overlay->frameIntervals().back(), 1.0);
    }

    // Frames look at the pressed buttons: while the left one is down the drag goes on, and when
    // none is down it ends as if the drop had arrived.
    void aDragWhoseMouseUpWasLostEndsOnTheNextFrame() {
        Sky sky;
        sky.turnOn();
        const Point balloon{400, 420};
        sky.carry(sky.carrying.id, balloon);
        // Set before the press is delivered, because a frame that found no button down would end
        // the drag at once.
        sky.pointer->setPressedMouseButtons(Pointer::leftButton);
        sky.scene().mouseDown(balloon, false); // the first screen's scene points are global
        QCOMPARE(sky.overlay->draggedId(), std::optional<QUuid>(sky.carrying.id));
        QVERIFY(sky.overlay->pointerCaptureWindow());
        sky.tick();
        QCOMPARE(sky.overlay->draggedId(), std::optional<QUuid>(sky.carrying.id));

        sky.pointer->setPressedMouseButtons(0); // released over another application
        sky.tick();
        QVERIFY(!sky.overlay->draggedId());
        QVERIFY(!sky.overlay->pointerCaptureWindow());
        QVERIFY(!sky.body(sky.carrying.id).isDragged);
        // endX belongs to a finished placement, so the lost release counts as a drop at the
        // balloon's last place and is not thrown away.
        QVERIFY(sky.overlay->lastPlacement().contains(QStringLiteral("endX")));
    }

    // The balloon row and the sheet row put the pointer at the same point. The sheet above the
    // balloon is the sole difference, and there the panel has to let go so that the click can
    // reach the sheet.
    void onlyAPanelUnderThePointersArtworkTakesTheMouse_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("takes");
        QTest::newRow("empty sky") << "sky" << false;
        QTest::newRow("a balloon") << "balloon" << true;
        QTest::newRow("a balloon under a sheet") << "sheet" << false;
    }
    void onlyAPanelUnderThePointersArtworkTakesTheMouse() {
        QFETCH(QString, where);
        QFETCH(bool, takes);
        Sky sky;
        sky.turnOn();
        const Point balloon{400, 420};
        sky.carry(sky.carrying.id, balloon);
        if (where == QLatin1String("sheet"))
            sky.editor->showList(); // centred on the pointer's screen, over the balloon
        // Moved last, when balloon and sheet are in place, so the answer is worked out from the
        // finished scene.
        sky.movePointer(where == QLatin1String("sky") ? Point{1300, 100} : balloon);
        QCOMPARE(sky.panel().ignoresMouseEvents(), !takes);
        QCOMPARE(sky.windows->passesMouseThrough(sky.panel()), !takes);
    }

    void theWindowSystemHearsOnlyOfChangedAnswers() {
        Sky sky;
        sky.turnOn();
        sky.carry(sky.carrying.id, Point{400, 420});
        const int before = sky.windows->inputRegionRequests;
        // Frames of length zero ask the same question again without moving the balloon on, so the
        // answer stays the same and no request may go out.
        for (int i = 0; i < 5; ++i)
            sky.tick(0);
        sky.movePointer(Point{1300, 100});
        QCOMPARE(sky.windows->inputRegionRequests, before);
        sky.movePointer(Point{400, 420});
        sky.movePointer(Point{401, 421});
        // Entering the balloon flips the answer once. The step from (400, 420) to (401, 421) stays
        // on the balloon and adds no request.
        QCOMPARE(sky.windows->inputRegionRequests, before + 1);
    }

    // The panel that holds the drag outranks what lies under the pointer. Here the first panel
    // captures while the pointer is over a balloon on the second screen, so both panels give the
    // opposite of their usual answer until the drop.
    void duringADragTheCapturingPanelKeepsTheMouseOnEveryScreen() {
        Sky sky({OverlayFixtures::mainScreen(), OverlayFixtures::sideScreen()});
        sky.turnOn();
        // A balloon on the second screen, under the pointer.
        sky.carry(sky.empty.id, Point{2000, 300}, 1);
        sky.movePointer(Point{2000, 300});
        QVERIFY(!sky.panel(1).ignoresMouseEvents());

        QVERIFY(sky.scene(0).onGrab(sky.carrying.id));
        QCOMPARE(sky.overlay->pointerCaptureWindow(),
                 std::optional<std::int64_t>(sky.panel(0).windowNumber()));
        sky.movePointer(Point{2001, 301});
        QVERIFY(!sky.panel(0).ignoresMouseEvents());
        QVERIFY(sky.panel(1).ignoresMouseEvents());

        Q_EMIT sky.scene(0).dropped(sky.carrying.id);
        // No pointer move follows the drop, so the drop itself has to work out the answers again.
        // The pointer is still at (2001, 301), on the second screen's balloon.
        QVERIFY(sky.panel(0).ignoresMouseEvents());
        QVERIFY(!sky.panel(1).ignoresMouseEvents());
    }

    void pausingHidesThePanelsAndStopsTheFramesUntilItEnds_data() {
        QTest::addColumn<QString>("meanwhile"); // what happens while paused
        QTest::newRow("nothing") << QString();
        // Each builds the panels anew: they must come back hidden.
        QTest::newRow("the system wakes") << QStringLiteral("wake");
        QTest::newRow("the screens wake") << QStringLiteral("screens wake");
        QTest::newRow("the screens change") << QStringLiteral("screens change");
    }
    void pausingHidesThePanelsAndStopsTheFramesUntilItEnds() {
        QFETCH(QString, meanwhile);
        Sky sky;
        sky.turnOn();
        // Selected before the pause, with the starter plane in the air, so that the pause has both
        // to clear.
        Q_EMIT sky.scene().selected({sky.empty.id, FlightScene::ObjectKind::body});
        sky.store->setPaused(true);
        // The overlay hears of a store change through the event loop, so the pause takes hold here
        // and not at setPaused().
        sky.settle();
        SystemEvents& events = *sky.platform.systemEvents;
        if (meanwhile == QLatin1String("wake")) {
            Q_EMIT events.willSleep();
            Q_EMIT events.didWake();
        } else if (meanwhile == QLatin1String("screens wake")) {
            Q_EMIT events.screensDidSleep();
            Q_EMIT events.screensDidWake();
        } else if (meanwhile == QLatin1String("screens change")) {
            Q_EMIT sky.screens->screensChanged();
        }
        sky.settle();
        QCOMPARE(sky.overlay->surfaces().size(), std::size_t(1));
        QVERIFY(!sky.panel().isVisible());
        QVERIFY(sky.panel().ignoresMouseEvents());
        QVERIFY(!sky.overlay->animation());
        QVERIFY(sky.surface().view->isPaused());
        QVERIFY(!sky.overlay->selectedId());
        QVERIFY(!sky.overlay->world().plane());
        // Nothing can be grabbed or selected meanwhile.
        QVERIFY(!sky.scene().onGrab(sky.carrying.id));
        // A refused grab shows in its result. A selection has no result, so the signal is sent all
        // the same and must have no effect.
        Q_EMIT sky.scene().selected({sky.empty.id, FlightScene::ObjectKind::body});
        QVERIFY(!sky.overlay->selectedId());

        sky.store->setPaused(false);
        sky.settle();
        // The panel is looked up anew, because a rebuild during the pause may have replaced the
        // earlier one.
        QVERIFY(sky.panel().isVisible());
        QVERIFY(sky.overlay->animation());
        QVERIFY(!sky.surface().view->isPaused());
    }

    void aScreenChangeRebuildsThePanelsOnce() {
        Sky sky({OverlayFixtures::mainScreen(), OverlayFixtures::sideScreen()});
        sky.turnOn();
        // A QPointer instead of a plain address: it turns null when the old panel is destroyed, so
        // a new panel placed at the same address cannot be mistaken for the old one.
        const QPointer<SkyPanel> old = &sky.panel();
        const std::int64_t rendered = sky.overlay->renderedFrames();
        // A display unplugged: Qt tells of the screen and of every geometry it changes.
        sky.screens->setScreens({OverlayFixtures::mainScreen()});
        Q_EMIT sky.screens->screensChanged();
        Q_EMIT sky.screens->screensChanged();
        QCOMPARE(sky.overlay->surfaces().size(), std::size_t(2)); // not before the loop turns
        sky.settle();
        QCOMPARE(sky.overlay->surfaces().size(), std::size_t(1));
        // Two signals arrived before the loop turned, yet they lead to one rebuild and one render
        // pass. Handling them separately would render more than once.
        QCOMPARE(sky.overlay->renderedFrames(), rendered + 1);
        QVERIFY(&sky.panel() != old.data());
        QCOMPARE(sky.overlay->world().screens(), QList<Rect>{Rect(0, 0, 1440, 900)});
    }

    // Counting from 0 in sorted order, the expected median is at n / 2 in whole numbers and the
    // expected 95th percentile at 0.95 · n rounded down. For n = 20 these are positions 10 and 19,
    // the values 11 and 20. For n = 21 they are 10 and 19.95, rounded down to 19, so the values
    // are the same. An even count takes the upper of its two middle values, not their mean.
    void theStatisticsReadSortedCopies_data() {
        QTest::addColumn<std::deque<double>>("recorded");
        QTest::addColumn<double>("median");
        QTest::addColumn<double>("p95");
        QTest::newRow("one") << values({7}) << 7.0 << 7.0;
        QTest::newRow("four: the third smallest and the largest")
            << values({0.04, 0.01, 0.03, 0.02}) << 0.03 << 0.04;
        QTest::newRow("20: the 20th") << oneToN(20) << 11.0 << 20.0;
        QTest::newRow("21: the 20th of 21") << oneToN(21) << 11.0 << 20.0;
    }
    void theStatisticsReadSortedCopies() {
        QFETCH(std::deque<double>, recorded);
        QFETCH(double, median);
        QFETCH(double, p95);
        // The controller keeps its intervals in time order and drops the oldest from the front, so
        // sorting the record in place would spoil it. This copy shows that the order survives.
        const std::deque<double> before = recorded;
        QCOMPARE(FrameStatistics::median(recorded), std::optional<double>(median));
        QCOMPARE(FrameStatistics::percentile95(recorded), std::optional<double>(p95));
        QCOMPARE(recorded, before);
        // Without frames there is no median at all, not a median of zero. The diagnostics write 0
        // in that case.
        QVERIFY(!FrameStatistics::median({}));
    }

    // The same path is written three times: while off, while a balloon is held, and after the
    // drop, as screens, timings, capture and placement differ between these states.
    void theDiagnosticsDescribeEveryScreenAndBody() {
        Sky sky({OverlayFixtures::mainScreen(), OverlayFixtures::sideScreen()});
        // The test makes neither of the two folder levels, so writing has to create them.
        const QString path = sky.directory.filePath(QStringLiteral("deep/er/diagnostics.json"));
        sky.overlay->writeDiagnostics(path);
        QJsonObject off = JsonFiles::readObject(path);
        // QJsonObject returns its keys sorted, so the expected lists here and below are
        // alphabetical. A new field has to be added at its sorted place, or the comparison fails.
        QCOMPARE(off.keys(),
                 (QStringList{"bodies", "bodyCount", "dragged", "due", "lastPlacement",
                              "medianFrameMs", "p95FrameMs", "p95UpdateAndRenderMs", "paused",
                              "planeFlying", "pointerCaptured", "renderedFrames", "residentCount",
                              "screens", "selected", "targetFPS"}));
        QCOMPARE(off.value("screens").toArray().size(), 0);
        QCOMPARE(off.value("bodies").toArray().size(), 5);
        QCOMPARE(off.value("bodyCount").toInt(), 5);
        QCOMPARE(off.value("residentCount").toInt(), 5);
        // The fallback of -1 tells a missing or non-numeric value from a real 0, which is what is
        // written before a frame has been recorded.
        QCOMPARE(off.value("medianFrameMs").toDouble(-1), 0.0);
        QCOMPARE(off.value("p95FrameMs").toDouble(-1), 0.0);
        QVERIFY(off.value("renderedFrames").toInt() >= 1); // construction rendered
        QCOMPARE(off.value("lastPlacement").toObject(), QJsonObject());
        QCOMPARE(off.value("targetFPS").toInt(), 30);
        for (const QJsonValue& value : off.value("bodies").toArray()) {
            const QJsonObject body = value.toObject();
            QCOMPARE(body.keys(), (QStringList{"hitWindow", "id", "itemID", "kind", "recalled",
                                               "scale", "title", "x", "y"}));
            // The file holds ids in upper case without braces, while QUuid prints lower case, so
            // an id is brought to that form before it is compared.
            if (body.value("id").toString() ==
                sky.overlay->starterAirshipId().toString(QUuid::WithoutBraces).toUpper()) {
                // The airship has neither item nor title, yet the key check above holds for it
                // too: such fields are written empty, not left out.
                QCOMPARE(body.value("kind").toString(), QStringLiteral("airship"));
                QCOMPARE(body.value("itemID").toString(), QString());
                QCOMPARE(body.value("title").toString(), QString());
            }
        }

        sky.turnOn();
        // Sorted, these are 10, 20, 30 and 40 ms. Position 2 gives the median of 30 and position 3
        // the 95th percentile of 40. They are recorded in seconds and written in milliseconds.
        for (const double dt : {0.010, 0.040, 0.020, 0.030})
            sky.tick(dt);
        const Point balloon{400, 420};
        sky.carry(sky.carrying.id, balloon);
        sky.movePointer(balloon);
        QVERIFY(sky.scene().onGrab(sky.carrying.id)); // held, not yet dropped
        sky.overlay->writeDiagnostics(path);
        const QJsonObject on = JsonFiles::readObject(path);
        QCOMPARE(on.value("medianFrameMs").toDouble(), 30.0);
        QCOMPARE(on.value("p95FrameMs").toDouble(), 40.0);
        QCOMPARE(on.value("pointerCaptured").toBool(), true);
        QCOMPARE(on.value("targetFPS").toInt(), 60);
        QCOMPARE(on.value("planeFlying").toBool(), true);
        // While the balloon is held, its placement has just a start. The drop adds the end, which
        // brings the four keys to six further down.
        QCOMPARE(on.value("lastPlacement").toObject().keys(),
                 (QStringList{"id", "kind", "startX", "startY"}));
        const QString carried = sky.carrying.id.toString(QUuid::WithoutBraces).toUpper();
        QCOMPARE(on.value("dragged").toString(), carried);
        const QJsonArray screens = on.value("screens").toArray();
        QCOMPARE(screens.size(), 2);
        const QJsonObject second = screens.at(1).toObject();
        QCOMPARE(second.keys(),
                 (QStringList{"activeSpace", "clearPointHitWindow", "height", "ignoresMouseEvents",
                              "name", "occluded", "scale", "width", "windowNumber", "x", "y"}));
        QCOMPARE(second.value("name").toString(), QStringLiteral("HDMI-1"));
        QCOMPARE(second.value("x").toDouble(), 1440.0);
        // The world's y runs up, so this screen starts at -300 here although its panel's Qt
        // geometry has y = 0.
        QCOMPARE(second.value("y").toDouble(), -300.0);
        QCOMPARE(second.value("width").toDouble(), 1920.0);
        QCOMPARE(second.value("height").toDouble(), 1200.0);
        QCOMPARE(second.value("occluded").toBool(), false);
        QCOMPARE(second.value("activeSpace").toBool(), true);
        QCOMPARE(second.value("windowNumber").toInteger(), sky.panel(1).windowNumber());
        // While it holds the pointer the first panel takes every click; the second none.
        const QJsonObject first = screens.at(0).toObject();
        QCOMPARE(first.value("ignoresMouseEvents").toBool(), false);
        QCOMPARE(first.value("clearPointHitWindow").toInteger(), sky.panel(0).windowNumber());
        // 0 stands for no window: a click on this screen would pass through the panel.
        QCOMPARE(second.value("clearPointHitWindow").toInteger(), 0);
        for (const QJsonValue& value : on.value("bodies").toArray()) {
            const QJsonObject body = value.toObject();
            if (body.value("id").toString() == carried) {
                QCOMPARE(body.value("hitWindow").toInteger(), sky.panel(0).windowNumber());
                QCOMPARE(body.value("title").toString(), QStringLiteral("周五交方案"));
                QCOMPARE(body.value("itemID").toString(),
                         sky.todo.id.toString(QUuid::WithoutBraces).toUpper());
            }
        }

        // Dropped first, because the capture would otherwise keep the first panel taking clicks
        // even over empty sky.
        Q_EMIT sky.scene().dropped(sky.carrying.id);
        sky.movePointer(Point{1300, 100}); // over empty sky: clicks reach the desktop
        sky.overlay->writeDiagnostics(path);
        const QJsonObject dropped = JsonFiles::readObject(path);
        QCOMPARE(dropped.value("lastPlacement").toObject().size(), 6);
        // Compared as a QJsonValue, so a missing field, which is undefined, does not pass for 0.
        QCOMPARE(dropped.value("screens").toArray().at(0).toObject().value("clearPointHitWindow"),
                 QJsonValue(0));
        QVERIFY(sky.logged.isEmpty());
    }

    // The pause hides the panel but keeps it in the list, so the screen's entry stays and its
    // occluded value changes.
    void aPanelHiddenByThePauseCountsAsOccluded() {
        Sky sky;
        sky.turnOn();
        sky.store->setPaused(true);
        sky.settle();
        const QJsonArray screens = sky.overlay->diagnostics().value("screens").toArray();
        QCOMPARE(screens.size(), 1);
        QCOMPARE(screens.at(0).toObject().value("occluded"), QJsonValue(true));
        sky.store->setPaused(false);
        sky.settle();
        QCOMPARE(sky.overlay->diagnostics().value("screens").toArray().at(0).toObject().value(
                     "occluded"),
                 QJsonValue(false));
    }

    void theRenderDurationsAreRecordedForEveryPass() {
        Sky sky;
        const std::int64_t before = sky.overlay->renderedFrames();
        sky.turnOn();
        sky.tick();
        // Turning on and the frame have to render at least once each, so the count rises by two or
        // more. The exact number is left open.
        QVERIFY(sky.overlay->renderedFrames() > before + 1);
        QCOMPARE(sky.overlay->renderMilliseconds().size(),
                 std::size_t(sky.overlay->renderedFrames()));
    }

    void theSnapshotShowsThePointersScreenElseTheFirst() {
        Sky sky({OverlayFixtures::mainScreen(), OverlayFixtures::sideScreen()});
        const QString path = sky.directory.filePath(QStringLiteral("shots/sky.png"));
        sky.overlay->snapshot(path);
        QVERIFY(!QFile::exists(path)); // no panel while off
        sky.turnOn();
        sky.tick();
        sky.pointer->setLocation(Point{-500, -500}); // over no screen
        sky.overlay->snapshot(path);
        QImage first(path, "PNG");
        // The two screens differ in size, so the size of the picture tells which one was drawn.
        QCOMPARE(first.size() / first.devicePixelRatio(), QSize(1440, 900));
        // (2000, 0) lies on the second screen, which spans x from 1440 to 3360 and y from -300 to
        // 900. The path is the same as before, so the new picture has to replace the old one.
        sky.pointer->setLocation(Point{2000, 0});
        sky.overlay->snapshot(path);
        QImage second(path, "PNG");
        QCOMPARE(second.size() / second.devicePixelRatio(), QSize(1920, 1200));
    }

    void writeFailuresOnlyReachTheLog() {
        Sky sky;
        sky.turnOn();
        sky.tick();
        // A plain file takes this name, so no folder of that name can be made and both writes
        // below fail whatever rights the user has.
        const QString blocker = sky.directory.filePath(QStringLiteral("blocker"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        sky.overlay->writeDiagnostics(blocker + QStringLiteral("/diagnostics.json"));
        sky.overlay->snapshot(blocker + QStringLiteral("/sky.png"));
        // One line for each failed write, in the order of the calls, with a prefix that tells
        // which output it was.
        QCOMPARE(sky.logged.size(), 2);
        QVERIFY(sky.logged.at(0).startsWith(QStringLiteral("Diagnostics: ")));
        QVERIFY(sky.logged.at(1).startsWith(QStringLiteral("Snapshot: ")));
    }

    // Stopping goes further than switching off: the scheduler, which runs on while floating is
    // merely off, has to end as well.
    void stoppingTearsEverythingDown() {
        Sky sky;
        sky.turnOn();
        const QPointer<SkyPanel> panel = &sky.panel();
        sky.overlay->stop();
        QVERIFY(sky.overlay->surfaces().empty());
        QVERIFY(!sky.overlay->animation());
        QVERIFY(!sky.overlay->scheduler()->isActive());
        QVERIFY(!panel || !panel->isVisible());
        // Nothing is listened to any more.
        const std::int64_t rendered = sky.overlay->renderedFrames();
        // The store still works after stop() and settling delivers its change, so the unchanged
        // count shows that the overlay no longer renders for it.
        sky.store->addBalloons(1);
        sky.settle();
        QCOMPARE(sky.overlay->renderedFrames(), rendered);
    }
};

// The class is defined in a .cpp file, so its generated meta-object code has to be included after
// it. Without that, what Q_OBJECT declares would stay undefined.
QTEST_MAIN(OverlayFramesTest)
#include "tst_overlayframes.moc"
