/*
 * Sets a manual clock to chosen moments and calls checkSchedule() by hand, to see what a check
 * does with reminders, due to-dos and balloon sizes. A reminder whose time has just come is
 * recorded in the store and queued, and it flies once no plane, selection, drag or due to-do
 * stands in the way. An overdue to-do selects and recalls its balloon; frames then carry it in,
 * and its sheet opens on arrival. Checks and frames are therefore driven apart, by checkAt() and
 * tick(). Sleep, desktop switches and clock changes reach the controller as SystemEvents signals.
 */
#include "EditorCoordinator/FlightEditorWindow.h"
#include "FlightScene/FlightArt.h"
#include "FlightScene/FlyingNode.h"
#include "GlassTheme/WritingField.h"
#include "OverlayFixtures.h"
#include "ScheduleFixtures.h"
#include "Scheduling/ScheduleEngine.h"

#include <QApplication>
#include <QDateTime>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <ctime>

using OverlayFixtures::Sky;

// Both types are columns of the table for due balloons, and QTest can carry them only as declared
// metatypes.
Q_DECLARE_METATYPE(Point)
Q_DECLARE_METATYPE(QList<ScreenInfo>)

namespace {
// The zone the tests' wall-clock times are read in; set for the whole run.
const QByteArray testZone = "Asia/Shanghai";

// The C library takes a changed TZ into its own zone data on tzset(), so setting the variable
// alone could leave the old zone in force.
void setZone(const QByteArray& zone) {
    qputenv("TZ", zone);
    tzset();
}

// hh:mm:ss on the day after the sky's first moment, in the system's zone: before the given to-do
// is due, on a day of the hourly reminder.
Date tomorrowAt(int hour, int minute, double second = 0) {
    // The zone is asked for on each call, so after setZone() the same hour and minute name another
    // instant.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // A new ManualClock stands at its starting moment, so the day stays the same however far the
    // sky's own clock has moved.
    const QDate day = ManualClock().now().toDateTime().toTimeZone(zone).date().addDays(1);
    const Date whole = Date::fromDateTime(QDateTime(day, QTime(hour, minute), zone));
    // Added as a number, because the second may have a fraction, as in 1.5.
    return whole + second;
}

// The clock is set first, because the check takes its time from it. The controller remembers that
// time and looks back from the next check no further than to it, so a test has to mind the moment
// of its previous check.
void checkAt(Sky& sky, Date at) {
    sky.clock.setNow(at);
    sky.overlay->checkSchedule();
}

// A check every second from `first` up to and including `last`.
void checkEverySecond(Sky& sky, Date first, Date last) {
    // When the first moment is later than the last, no check is made. The last moment itself is
    // checked only if it lies a whole number of seconds after the first.
    for (Date at = first; at <= last; at = at + 1)
        checkAt(sky, at);
}

// Frames until the flying plane has crossed, at most 40 seconds of sky time.
bool flyPlaneOut(Sky& sky) {
    // The limit on frames makes a plane that does not leave fail the caller's check instead of
    // looping forever.
    for (int frames = 0; sky.overlay->world().plane() && frames < 400; ++frames)
        sky.tick(0.1);
    return !sky.overlay->world().plane();
}

// Floating on, with the starter plane flown out of the sky so the schedule's own planes can start.
void turnOnWithClearSky(Sky& sky) {
    // The starter plane flies once a run and planes fly one at a time, so once it is gone the next
    // plane can come only from a reminder.
    sky.turnOn();
    QVERIFY(flyPlaneOut(sky));
}

// Empty for a reminder that has not fired yet. The id has to name an item in the store, as the
// result is dereferenced.
std::optional<Date> lastReminderAt(const Sky& sky, const QUuid& id) {
    return sky.store->item(id)->lastReminderAt;
}

// Leaves out the time kept with each entry and preserves the order in which the reminders will
// fly.
QList<QUuid> queuedIds(const Sky& sky) {
    QList<QUuid> ids;
    for (const auto& entry : sky.overlay->reminderQueue())
        ids.append(entry.first);
    return ids;
}

// Frames until the due sheet shows, at most a few seconds of sky time.
bool ticksUntilDueSheet(Sky& sky) {
    // Runs frames and no schedule check. The check recalls the balloon; it is the frames that
    // bring it in and let its sheet open.
    for (int frames = 0; frames < 40 && !sky.editor->isShowingDue(); ++frames)
        sky.tick(0.1);
    return sky.editor->isShowingDue();
}

// Moves the clock and nothing else: the to-do is presented when the caller runs a check. The extra
// minute puts the time clearly past the deadline.
void makeOverdue(Sky& sky) {
    sky.clock.setNow(*sky.todo.dueAt + 60);
}

// A screen whose dock takes 25 points at the bottom: its visible frame is (0, 25, 1440, 875).
ScreenInfo screenWithDock() {
    return FixedScreens::screen(Rect(0, 0, 1440, 900), QStringLiteral("eDP-1"), 0, 25);
}
} // namespace

// Desktop floating's one-second schedule: deadlines, due to-dos, reminder planes, and what sleep,
// desktops and the clock do to them.
class OverlayScheduleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { setZone(testZone); }
    // Runs after each test and each data row, also after a failed one, so a zone set by one test
    // does not reach the next.
    void cleanup() { setZone(testZone); }

    void aReminderTimeIsFiredOnceAndItsPlaneStartsInTheSameCheck() {
        Sky sky;
        turnOnWithClearSky(sky);
        const QUuid id = sky.reminder.id;
        // Created after the sky is set up, so it counts just the changes that the checks cause.
        QSignalSpy saves(sky.store.get(), &AppStore::stateChanged);

        checkEverySecond(sky, tomorrowAt(8, 59, 57), tomorrowAt(8, 59, 59));
        QVERIFY(!lastReminderAt(sky, id));
        QVERIFY(!sky.overlay->world().plane());

        checkAt(sky, tomorrowAt(9, 0));
        QCOMPARE(lastReminderAt(sky, id), tomorrowAt(9, 0));
        const auto& plane = sky.overlay->world().plane();
        QVERIFY(plane);
        QCOMPARE(plane->id, id);
        QCOMPARE(plane->title, QStringLiteral("喝口水"));
        // A crossing of the pointer's screen, from beyond one side to beyond the other.
        QVERIFY(plane->route.front().x == -300 || plane->route.front().x == 1740);
        QVERIFY(sky.overlay->reminderQueue().isEmpty());

        checkEverySecond(sky, tomorrowAt(9, 0, 1), tomorrowAt(9, 0, 5));
        // At 09:00:01 the reminder's time is a single second back, within the two-second
        // look-back. It does not fire again because the look-back also stops at the previous
        // check, which was at 09:00:00 itself.
        QCOMPARE(saves.count(), 1);
        QVERIFY(sky.overlay->reminderQueue().isEmpty());

        // The state file holds the occurrence, so a later run does not fly it again.
        AppStore reread(sky.store->filePath(), std::nullopt, sky.clock, sky.random);
        QCOMPARE(reread.item(id)->lastReminderAt, tomorrowAt(9, 0));
    }

    void twoRemindersOfOneSecondFlyOneAfterTheOther() {
        Sky sky;
        const auto second = sky.store->saveReminder(std::nullopt, QStringLiteral("站起来走走"),
                                                    Fixtures::everyHour(), true);
        QVERIFY(second);
        // Lets the overlay take in the new reminder before the clock moves on.
        sky.settle();
        turnOnWithClearSky(sky);

        checkAt(sky, tomorrowAt(8, 59, 59));
        checkAt(sky, tomorrowAt(9, 0));
        QCOMPARE(lastReminderAt(sky, sky.reminder.id), tomorrowAt(9, 0));
        QCOMPARE(lastReminderAt(sky, *second), tomorrowAt(9, 0));
        // Both reminders are recorded in the same check although one plane flies at a time. A
        // recorded time therefore means that the reminder was taken up, not that its plane has
        // flown.
        QCOMPARE(sky.overlay->world().plane()->id, sky.reminder.id);
        QCOMPARE(queuedIds(sky), QList<QUuid>{*second});

        // A plane in the air blocks the queue, so a further check changes neither the plane nor
        // the queue.
        checkAt(sky, tomorrowAt(9, 0, 1));
        QCOMPARE(sky.overlay->world().plane()->id, sky.reminder.id);
        QCOMPARE(queuedIds(sky), QList<QUuid>{*second});

        // The first plane has crossed: the second starts at the next check.
        QVERIFY(flyPlaneOut(sky));
        checkAt(sky, sky.clock.now() + 1);
        QCOMPARE(sky.overlay->world().plane()->id, *second);
        QVERIFY(sky.overlay->reminderQueue().isEmpty());
    }

    void aReminderStillQueuedIsNeitherQueuedNorRecordedAgain() {
        Sky sky;
        const auto everyMinute = sky.store->saveReminder(std::nullopt, QStringLiteral("看一眼邮件"),
                                                         ScheduleFixtures::every(1, 0, 1440), true);
        QVERIFY(everyMinute);
        sky.settle();
        turnOnWithClearSky(sky);
        // A selected balloon holds every plane back.
        Q_EMIT sky.scene().selected({sky.empty.id, FlightScene::ObjectKind::body});

        // The checks run past 09:01, when the every-minute reminder comes round again. Its 09:00
        // entry is still waiting, so no second one is added and the recorded time stays at 09:00.
        checkEverySecond(sky, tomorrowAt(8, 59, 59), tomorrowAt(9, 1, 1));
        QCOMPARE(lastReminderAt(sky, *everyMinute), tomorrowAt(9, 0));
        // An entry pairs the reminder with the time it was fired for, and entries stand in the
        // order they were queued.
        const QList<std::pair<QUuid, Date>> expected{{sky.reminder.id, tomorrowAt(9, 0)},
                                                     {*everyMinute, tomorrowAt(9, 0)}};
        QCOMPARE(sky.overlay->reminderQueue(), expected);
        QVERIFY(!sky.overlay->world().plane());
    }

    // A check covers the times after the later of the previous check and two seconds ago, up to
    // and including now. In seconds from 09:00, a previous check at -2 and one at 1.5 cover (-0.5,
    // 1.5], which holds 0 and fires. From -3 to 2 it is (0, 2], which just leaves 0 out. From -1
    // to 4 it is (2, 4], which starts well after it.
    void onlyTheLastTwoSecondsAreLookedBackAt_data() {
        QTest::addColumn<double>("previousCheck"); // seconds after 09:00:00
        QTest::addColumn<double>("check");
        QTest::addColumn<bool>("fired");
        QTest::newRow("checks a second apart") << -1.0 << 0.0 << true;
        QTest::newRow("the time 1.5 s back") << -2.0 << 1.5 << true;
        QTest::newRow("the time exactly 2 s back") << -3.0 << 2.0 << false;
        QTest::newRow("a 5-second stall, the time 4 s back") << -1.0 << 4.0 << false;
    }
    void onlyTheLastTwoSecondsAreLookedBackAt() {
        QFETCH(double, previousCheck);
        QFETCH(double, check);
        QFETCH(bool, fired);
        Sky sky;
        turnOnWithClearSky(sky);
        const Date nine = tomorrowAt(9, 0);
        checkAt(sky, nine + previousCheck);
        checkAt(sky, nine + check);
        QCOMPARE(lastReminderAt(sky, sky.reminder.id).has_value(), fired);
        // The sky was cleared beforehand, so a plane here can only be the reminder's.
        QCOMPARE(sky.overlay->world().plane().has_value(), fired);
        // Missed is missed: the checks that follow do not fly it either.
        checkEverySecond(sky, nine + check + 1, nine + check + 5);
        QCOMPARE(lastReminderAt(sky, sky.reminder.id).has_value(), fired);
    }

    void aPointerOverNoVisiblePanelDropsQueueAndPlaneButBalloonsStillGrow_data() {
        QTest::addColumn<bool>("occluded"); // else the pointer is beyond every screen
        QTest::newRow("the panel under the pointer is covered") << true;
        QTest::newRow("the pointer is over no screen") << false;
    }
    // Without a visible panel under the pointer, a check drops waiting and flying planes alike and
    // fires nothing new, but it goes on setting the balloons' sizes.
    void aPointerOverNoVisiblePanelDropsQueueAndPlaneButBalloonsStillGrow() {
        QFETCH(bool, occluded);
        Sky sky;
        sky.turnOn(); // the starter plane flies
        // The selection keeps the reminder in the queue while the starter plane is still in the
        // air, so the later check has both to drop.
        Q_EMIT sky.scene().selected({sky.empty.id, FlightScene::ObjectKind::body});
        checkAt(sky, tomorrowAt(8, 59, 59));
        checkAt(sky, tomorrowAt(9, 0));
        QCOMPARE(queuedIds(sky), QList<QUuid>{sky.reminder.id});
        QVERIFY(sky.overlay->world().plane());

        // The two rows reach the same rule by different ways: a minimised panel counts as not
        // visible, and (-500, 2000) lies on no screen.
        if (occluded)
            sky.panel().setWindowState(Qt::WindowMinimized);
        else
            sky.pointer->setLocation(Point{-500, 2000});
        checkAt(sky, tomorrowAt(9, 0, 1));
        QVERIFY(sky.overlay->reminderQueue().isEmpty());
        QVERIFY(!sky.overlay->world().plane());

        // An hour on, nothing is fired, yet the to-do's balloon is as near as its deadline says.
        checkEverySecond(sky, tomorrowAt(9, 59, 59), tomorrowAt(10, 0));
        // Still 09:00, because the 10:00 occurrence was neither flown nor recorded.
        QCOMPARE(lastReminderAt(sky, sky.reminder.id), tomorrowAt(9, 0));
        QVERIFY(sky.overlay->reminderQueue().isEmpty());
        // Worked out with the schedule's own function and the balloon's depth seed, so it follows
        // the deadline rule instead of a fixed number. The check itself sets the target size, so
        // no frame is needed before reading it.
        const double expected = ScheduleEngine::scale(sky.todo.dueAt, tomorrowAt(10, 0),
                                                      sky.carrying.resolvedDepthSeed());
        QCOMPARE(sky.body(sky.carrying.id).targetScale, expected);
    }

    void balloonsGrowAsTheirDeadlinesNearWithoutAnyStoreChange() {
        Sky sky;
        sky.turnOn();
        const double before = sky.body(sky.carrying.id).targetScale;
        // With 1800 seconds left the target size is 1.02. No store call and no settling comes in
        // between, so the check alone brings the growth about.
        checkAt(sky, *sky.todo.dueAt - 1800); // half an hour left
        QCOMPARE(sky.body(sky.carrying.id).targetScale, 1.02);
        QVERIFY(before < 1.02);
    }

    void aDueBalloonComesToTheMiddleOfThePointersScreen_data() {
        QTest::addColumn<QList<ScreenInfo>>("screens");
        QTest::addColumn<Point>("pointer");
        QTest::addColumn<Point>("target");
        QTest::addColumn<double>("scale");
        // The target is halfway across the visible frame and six tenths of the way up. With the
        // dock, x = 1440 / 2 = 720 and y = 25 + 0.6 · 875 = 550. On the second screen, x = 1440 +
        // 960 = 2400 and y = -300 + 0.6 · 1200 = 420. The scale makes a balloon of 220 points fill
        // 80% of the width: 1152 / 220 is about 5.24 and 1536 / 220 about 6.98.
        QTest::newRow("visible frame 1440 × 875 at (0, 25)")
            << QList<ScreenInfo>{screenWithDock()} << Point{100, 100} << Point{720, 550}
            << 0.8 * 1440 / 220;
        QTest::newRow("the second screen")
            << QList<ScreenInfo>{OverlayFixtures::mainScreen(), OverlayFixtures::sideScreen()}
            << Point{3000, 0} << Point{2400, 420} << 0.8 * 1920 / 220;
    }
    void aDueBalloonComesToTheMiddleOfThePointersScreen() {
        QFETCH(QList<ScreenInfo>, screens);
        QFETCH(Point, pointer);
        QFETCH(Point, target);
        QFETCH(double, scale);
        Sky sky(screens);
        sky.turnOn();
        // Moved before the check, which picks the screen from where the pointer is at that moment.
        sky.pointer->setLocation(pointer);
        makeOverdue(sky);
        sky.overlay->checkSchedule();

        QCOMPARE(sky.overlay->dueId(), std::optional<QUuid>(sky.todo.id));
        // What is due is the to-do, but what gets selected is the balloon that carries it, so two
        // different ids are kept.
        QCOMPARE(sky.overlay->selectedId(), std::optional<QUuid>(sky.carrying.id));
        QCOMPARE(sky.overlay->selectionScreenId(),
                 sky.platform.screens->screenContaining(pointer)->number);
        const FlightBody body = sky.body(sky.carrying.id);
        QVERIFY(body.isRecalled);
        QCOMPARE(body.recallTo, target);
        QCOMPARE(body.recallScale, scale);
        QCOMPARE(sky.overlay->frameRate(), 60);
        QVERIFY(qAbs(0.8 * 1440 / 220 - 5.236) < 0.001);

        // The sheet opens once the balloon has arrived, not before.
        QVERIFY(!sky.editor->editorWindow());
        QVERIFY(ticksUntilDueSheet(sky));
        QCOMPARE(sky.editor->editorWindow()->windowTitle(), QStringLiteral("到时间了"));
    }

    void aDueBalloonIsDrawnFromAPaintingAsLargeAsItIsShownUntilItsSheetCloses() {
        Sky sky;
        turnOnWithClearSky(sky);
        FlightArt& art = sky.scene().art();
        const QString name = FlightArt::balloonName(sky.carrying.skin);
        QVERIFY(art.closeUpName().isEmpty()); // the everyday sky paints nothing
        // The hit mask is saved before the large painting exists, to show further down that the
        // painting leaves it alone.
        const std::optional<QByteArray> mask = art.mask(name);
        QVERIFY(mask);
        makeOverdue(sky);
        sky.overlay->checkSchedule();
        // The check sets this name itself, so the painting can begin while the balloon is still on
        // its way.
        QCOMPARE(art.closeUpName(), name);
        QVERIFY(ticksUntilDueSheet(sky));
        // Painted on other threads; the frames go on meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(art.closeUp(name).has_value(), 60000);
        // A finished painting reaches the node with the next frame, so one has to run before the
        // node is read.
        sky.tick();

        // Held as a reference and read again after the sheet has closed: the node stays the same,
        // and its image is what changes.
        const FlyingNode& node = *sky.scene().flights().value(sky.carrying.id);
        const double scale = 0.8 * 1440 / 220;
        // Where, how large and what it is hit by stay as they were: only its pixels are new.
        QVERIFY(qFuzzyCompare(node.image.size.width, 220 * scale));
        QVERIFY(qFuzzyCompare(node.image.size.height, 300 * scale));
        QCOMPARE(art.mask(name), mask);
        const FlightBody body = sky.body(sky.carrying.id);
        QCOMPARE(sky.scene().hitObject(body.position),
                 std::optional(FlightScene::Object{sky.carrying.id}));
        const double ratio = sky.scene().devicePixelRatio();
        const QSize shown =
            QSizeF(node.image.size.width * ratio, node.image.size.height * ratio).toSize();
        const QSize drawn = node.image.texture.size();
        // At a pixel ratio of 1 the balloon is shown 220 · 5.236 = 1152 pixels wide and 300 ·
        // 5.236 = 1571 high. One pixel of difference is allowed for rounding.
        QVERIFY2(std::abs(drawn.width() - shown.width()) <= 1 &&
                     std::abs(drawn.height() - shown.height()) <= 1,
                 qPrintable(QStringLiteral("drawn from %1 × %2 pixels, shown at %3 × %4")
                                .arg(drawn.width())
                                .arg(drawn.height())
                                .arg(shown.width())
                                .arg(shown.height())));

        sky.editor->closeEditor();
        // One frame after the sheet closes, the large painting is gone and the node is back on its
        // everyday texture.
        sky.tick();
        QVERIFY(art.closeUpName().isEmpty());
        QVERIFY(!art.closeUp(name));
        QCOMPARE(node.image.texture.size(), art.texture(name)->size());
    }

    void closingTheDueSheetPutsTheDeadlineAwayAndFreesTheSky() {
        Sky sky;
        turnOnWithClearSky(sky);
        makeOverdue(sky);
        sky.overlay->checkSchedule();
        QVERIFY(ticksUntilDueSheet(sky));

        sky.editor->closeEditor();
        // The acknowledged deadline equals the current one, which is what keeps the check at the
        // end from presenting the to-do again.
        QCOMPARE(sky.store->item(sky.todo.id)->acknowledgedDueAt, sky.todo.dueAt);
        QVERIFY(!sky.overlay->selectedId());
        QVERIFY(!sky.overlay->dueId());
        QVERIFY(!sky.body(sky.carrying.id).isRecalled);
        // Lets the change in the store reach the overlay, so that the next check judges the
        // acknowledged to-do.
        sky.settle();
        sky.clock.advance(1);
        sky.overlay->checkSchedule();
        QVERIFY(!sky.overlay->dueId());
    }

    void aDueToDoWaitsForTheDropOfADraggedBalloon() {
        Sky sky;
        sky.turnOn();
        // The held balloon is the very one the due to-do would recall, so presenting it now would
        // pull it out of the user's hand.
        QVERIFY(sky.scene().onGrab(sky.carrying.id));
        makeOverdue(sky);
        sky.overlay->checkSchedule();
        QVERIFY(!sky.overlay->dueId());
        QVERIFY(!sky.body(sky.carrying.id).isRecalled);

        Q_EMIT sky.scene().dropped(sky.carrying.id);
        QVERIFY(!sky.overlay->dueId()); // not before the next check
        sky.clock.advance(1);
        sky.overlay->checkSchedule();
        QCOMPARE(sky.overlay->dueId(), std::optional<QUuid>(sky.todo.id));
        QVERIFY(sky.body(sky.carrying.id).isRecalled);
    }

    // Nothing takes the sheet someone is writing in: the due to-do waits until it is put away,
    // and what was typed is still there.
    void aDueToDoWaitsWhileASheetIsOpen() {
        Sky sky;
        sky.turnOn();
        // Opened from the list, so no balloon is selected.
        sky.editor->showLongTerm(std::nullopt, std::nullopt);
        // A QPointer, so a sheet that is destroyed meanwhile shows up as null instead of as a
        // stale address.
        const QPointer<FlightEditorWindow> sheet = sky.editor->editorWindow();
        QVERIFY(sheet);
        const QPointer<WritingField> field = sheet->findChild<WritingField*>();
        QVERIFY(field);
        // A commit string is how an input method delivers finished text, so the field receives the
        // characters without key presses.
        QInputMethodEvent typing;
        typing.setCommitString(QStringLiteral("学画画"));
        QApplication::sendEvent(field->editor(), &typing);
        makeOverdue(sky);

        // Checks and frames alternate because either could break in: a check presents the to-do,
        // and frames open its sheet.
        for (int second = 0; second < 3; ++second) {
            sky.clock.advance(1);
            sky.overlay->checkSchedule();
            for (int frames = 0; frames < 10; ++frames)
                sky.tick(0.1);
        }
        QVERIFY(!sky.overlay->dueId());
        QVERIFY(!sky.body(sky.carrying.id).isRecalled);
        QVERIFY(!sky.editor->isShowingDue());
        QCOMPARE(sky.editor->editorWindow(), sheet.data());
        QVERIFY(field);
        QCOMPARE(field->text(), QStringLiteral("学画画"));

        // With this sheet gone the editor is free, and the next check finds the to-do still
        // overdue.
        sky.editor->closeEditor();
        sky.clock.advance(1);
        sky.overlay->checkSchedule();
        QCOMPARE(sky.overlay->dueId(), std::optional<QUuid>(sky.todo.id));
        QVERIFY(ticksUntilDueSheet(sky));
    }

    void aDuePresentationHoldsBackTheNextPlane() {
        Sky sky;
        turnOnWithClearSky(sky);
        // Due at 08:00, this is the only overdue to-do at 08:59:59, because the fixture's own one
        // falls due later.
        const auto late =
            sky.store->saveTodo(sky.empty.id, QStringLiteral("回电话"), tomorrowAt(8, 0));
        QVERIFY(late);
        sky.settle();
        checkAt(sky, tomorrowAt(8, 59, 59));
        QCOMPARE(sky.overlay->dueId(), late);
        checkAt(sky, tomorrowAt(9, 0));
        // The reminder's time is not lost to the due to-do: it waits in the queue and flies at the
        // first check after the sheet closes.
        QCOMPARE(queuedIds(sky), QList<QUuid>{sky.reminder.id});
        QVERIFY(!sky.overlay->world().plane());

        QVERIFY(ticksUntilDueSheet(sky));
        sky.editor->closeEditor();
        checkAt(sky, sky.clock.now() + 1);
        QCOMPARE(sky.overlay->world().plane()->id, sky.reminder.id);
    }

    void aChangeOfDesktopEndsWhatTheNewDesktopCannotShow_data() {
        QTest::addColumn<bool>("screenStillSeen");
        QTest::newRow("the due sheet's screen is seen") << true;
        QTest::newRow("the due sheet's screen is not seen") << false;
    }
    void aChangeOfDesktopEndsWhatTheNewDesktopCannotShow() {
        QFETCH(bool, screenStillSeen);
        Sky sky;
        sky.turnOn(); // the starter plane flies
        makeOverdue(sky);
        sky.overlay->checkSchedule();
        QVERIFY(ticksUntilDueSheet(sky));
        QVERIFY(sky.overlay->world().plane());

        // The switch works in two steps. The plane goes at once, while the sheet's fate waits
        // until the panel's visibility on the new desktop can be judged.
        Q_EMIT sky.platform.systemEvents->activeSpaceDidChange();
        QVERIFY(!sky.overlay->world().plane());
        QCOMPARE(sky.overlay->lastScheduleCheck(), sky.clock.now());
        if (!screenStillSeen)
            sky.panel().setWindowState(Qt::WindowMinimized);
        // The screen is looked at again a moment later, not at once.
        QVERIFY(sky.editor->isShowingDue());
        // Waits in real time, as moving the manual clock would not bring the follow-up about. The
        // 200 ms on top leave the event loop room to run it.
        QTest::qWait(OverlayController::spaceFollowUpMs + 200);

        QCOMPARE(sky.editor->isShowingDue(), screenStillSeen);
        QCOMPARE(sky.overlay->dueId().has_value(), screenStillSeen);
        // A sheet taken away by the switch was not closed by the user, so its deadline stays
        // unacknowledged and can be presented again.
        QVERIFY(!sky.store->item(sky.todo.id)->acknowledgedDueAt);
        if (screenStillSeen)
            return;
        // Back in view, a later check presents the same to-do again.
        sky.panel().setWindowState(Qt::WindowNoState);
        sky.clock.advance(1);
        sky.overlay->checkSchedule();
        QCOMPARE(sky.overlay->dueId(), std::optional<QUuid>(sky.todo.id));
        QVERIFY(ticksUntilDueSheet(sky));
    }

    // Stopping (the app quits) within the moment after a desktop switch: the look that was due
    // then does nothing, as every other notification after stop.
    void aDesktopSwitchJustBeforeStoppingLooksAtNothingAfterIt() {
        Sky sky;
        sky.turnOn();
        makeOverdue(sky);
        sky.overlay->checkSchedule();
        QVERIFY(ticksUntilDueSheet(sky));
        Q_EMIT sky.platform.systemEvents->activeSpaceDidChange();
        const Date switched = sky.clock.now();
        sky.overlay->stop();
        // Moves the clock away from the noted moment, so a look that still ran would leave the new
        // time behind and fail the comparison.
        sky.clock.advance(1);
        QTest::qWait(OverlayController::spaceFollowUpMs + 200);
        QCOMPARE(sky.overlay->lastScheduleCheck(), switched);
        // stop() leaves the editor's sheet open, and no later look may close it.
        QVERIFY(sky.editor->isShowingDue());
    }

    void settingTheClockCatchesNothingUpAndFliesNothingTwice_data() {
        QTest::addColumn<QTime>("before");
        QTest::addColumn<QTime>("setTo");
        QTest::addColumn<bool>("firedBefore");
        QTest::newRow("forward an hour over 09:00") << QTime(8, 30) << QTime(9, 30) << false;
        QTest::newRow("back an hour over a flown 09:00")
            << QTime(9, 0, 1) << QTime(8, 0, 1) << true;
    }
    // A change of the clock makes the new time the starting point of the next look back. What was
    // jumped over stays unfired, and what was already recorded is not fired again.
    void settingTheClockCatchesNothingUpAndFliesNothingTwice() {
        QFETCH(QTime, before);
        QFETCH(QTime, setTo);
        QFETCH(bool, firedBefore);
        Sky sky;
        turnOnWithClearSky(sky);
        const Date start = tomorrowAt(before.hour(), before.minute(), before.second());
        // In the second row these checks fall on 08:59:59, 09:00:00 and 09:00:01, so the reminder
        // fires. In the first row they end at 08:30:00 and it does not.
        checkEverySecond(sky, start - 2, start);
        QCOMPARE(lastReminderAt(sky, sky.reminder.id).has_value(), firedBefore);
        QCOMPARE(sky.overlay->world().plane().has_value(), firedBefore);

        const Date set = tomorrowAt(setTo.hour(), setTo.minute(), setTo.second());
        sky.clock.setNow(set);
        Q_EMIT sky.platform.systemEvents->systemClockDidChange();
        QCOMPARE(sky.overlay->lastScheduleCheck(), set);
        checkEverySecond(sky, set + 1, tomorrowAt(9, 0, 5));
        QCOMPARE(lastReminderAt(sky, sky.reminder.id),
                 firedBefore ? std::optional<Date>(tomorrowAt(9, 0)) : std::nullopt);
        // No frame has run, so in the row that steps back the plane of the first 09:00 is still in
        // the air. A second firing would have to wait here, and the empty queue shows that there
        // was none.
        QVERIFY(sky.overlay->reminderQueue().isEmpty());
    }

    void sleepDropsPlanesAndHidesTheSkyUntilWake_data() {
        QTest::addColumn<bool>("screensOnly");
        QTest::newRow("the machine sleeps") << false;
        QTest::newRow("the screens sleep") << true;
    }
    void sleepDropsPlanesAndHidesTheSkyUntilWake() {
        QFETCH(bool, screensOnly);
        Sky sky;
        sky.turnOn();
        SystemEvents& events = *sky.platform.systemEvents;
        // A press on a balloon, held over the sleep.
        const Point balloon{400, 420};
        sky.carry(sky.carrying.id, balloon);
        // The button stays down throughout, so the drag has to be ended by the sleep itself and
        // not by a frame that notices a release.
        sky.pointer->setPressedMouseButtons(Pointer::leftButton);
        sky.scene().mouseDown(balloon, false);
        QVERIFY(sky.overlay->draggedId());
        // The last check before the sleep is one second before the reminder, so a check at 09:00
        // would fire it if the sky were awake.
        checkAt(sky, tomorrowAt(8, 59, 59));

        if (screensOnly)
            Q_EMIT events.screensDidSleep();
        else
            Q_EMIT events.willSleep();
        QVERIFY(sky.overlay->sleeping());
        QVERIFY(!sky.overlay->draggedId());
        QVERIFY(!sky.overlay->world().plane());
        QVERIFY(!sky.panel().isVisible());
        QVERIFY(!sky.overlay->animation());
        // Asleep at 09:00: never flown.
        checkEverySecond(sky, tomorrowAt(9, 0), tomorrowAt(9, 0, 1));
        QVERIFY(!lastReminderAt(sky, sky.reminder.id));

        // 09:00 is 1.5 s back at this moment, still within the two-second look-back. It stays
        // unfired because waking moves the last check to 09:00:01.5, and the next check covers
        // just the half second up to 09:00:02.
        sky.clock.setNow(tomorrowAt(9, 0, 1.5));
        if (screensOnly)
            Q_EMIT events.screensDidWake();
        else
            Q_EMIT events.didWake();
        QVERIFY(!sky.overlay->sleeping());
        QCOMPARE(sky.overlay->lastScheduleCheck(), tomorrowAt(9, 0, 1.5));
        QCOMPARE(sky.overlay->surfaces().size(), std::size_t(1));
        QVERIFY(sky.panel().isVisible());
        QVERIFY(sky.overlay->animation());
        checkAt(sky, tomorrowAt(9, 0, 2));
        QVERIFY(!lastReminderAt(sky, sky.reminder.id));
    }

    void nothingIsFiredWhileTheSkyIsPausedOrOff_data() {
        QTest::addColumn<bool>("paused"); // else floating is off
        QTest::newRow("paused") << true;
        QTest::newRow("floating off") << false;
    }
    void nothingIsFiredWhileTheSkyIsPausedOrOff() {
        QFETCH(bool, paused);
        Sky sky;
        turnOnWithClearSky(sky);
        checkAt(sky, tomorrowAt(8, 59, 59));
        if (paused)
            sky.store->setPaused(true);
        else
            sky.overlay->setDesktopEnabled(false);
        sky.settle();
        checkAt(sky, tomorrowAt(9, 0));
        // A check moves its mark even when it may fire nothing. After resuming, the check at
        // 09:00:01 therefore looks back no further than 09:00:00, which it leaves out, and the
        // reminder stays missed.
        QCOMPARE(sky.overlay->lastScheduleCheck(), tomorrowAt(9, 0));

        if (paused)
            sky.store->setPaused(false);
        else
            sky.overlay->setDesktopEnabled(true);
        sky.settle();
        checkAt(sky, tomorrowAt(9, 0, 1));
        QVERIFY(!lastReminderAt(sky, sky.reminder.id));
        QVERIFY(sky.overlay->reminderQueue().isEmpty());
    }

    void aQueuedReminderDisabledMeanwhileFliesNoPlane() {
        Sky sky;
        turnOnWithClearSky(sky);
        QVERIFY(sky.scene().onGrab(sky.empty.id)); // holds the plane back
        checkAt(sky, tomorrowAt(8, 59, 59));
        checkAt(sky, tomorrowAt(9, 0));
        QCOMPARE(queuedIds(sky), QList<QUuid>{sky.reminder.id});
        Q_EMIT sky.scene().dropped(sky.empty.id);

        // Before the overlay hears of the change, the check finds the reminder disabled.
        sky.store->setReminderEnabled(sky.reminder.id, false);
        checkAt(sky, tomorrowAt(9, 0, 1));
        QVERIFY(!sky.overlay->world().plane());
        // The entry is thrown away at take-off, not kept for a time when the reminder is enabled
        // again.
        QVERIFY(sky.overlay->reminderQueue().isEmpty());
    }

    void aChangeOfTimeZoneIsFollowedWhileRunning() {
        Sky sky;
        turnOnWithClearSky(sky);
        // 09:00 in Tokyo is 08:00 in Shanghai.
        const QTimeZone tokyo("Asia/Tokyo");
        // Noon in Shanghai is 13:00 in Tokyo, so both zones give the same date here.
        const QDate day = tomorrowAt(12, 0).toDateTime().toTimeZone(tokyo).date();
        const Date nineInTokyo = Date::fromDateTime(QDateTime(day, QTime(9, 0), tokyo));
        checkAt(sky, nineInTokyo - 1);
        // The zone changes between two checks a second apart and no signal announces it, so the
        // second check has to read the zone anew.
        setZone("Asia/Tokyo");
        checkAt(sky, nineInTokyo);
        QCOMPARE(lastReminderAt(sky, sky.reminder.id), nineInTokyo);
        QCOMPARE(sky.overlay->world().plane()->id, sky.reminder.id);
    }
};

// Creates the application object that the panels, sheets and text field need before a test can
// build them.
QTEST_MAIN(OverlayScheduleTest)
#include "tst_overlayschedule.moc"
