/*
 * Checks how the sky follows the store and how input on its objects becomes selections, sheets and
 * menu actions. Tests either send mouse events to the scene or call its callbacks and emit its
 * signals directly, then read the overlay, the bodies in its world and the editor. Selecting a
 * balloon starts a recall, and ticks have to carry it to its place before its sheet opens; a
 * plane's sheet opens at once. Store changes reach the overlay when the event loop turns, so
 * settle stands between a change and what is expected of it. Calls made on the overlay itself take
 * effect immediately.
 */
#include "EditorCoordinator/FlightEditorWindow.h"
#include "OverlayFixtures.h"

#include <QTest>

#include <algorithm>

using OverlayFixtures::Sky;

// Lets Point be used as a data column, which Qt Test handles through the meta-type system.
Q_DECLARE_METATYPE(Point)

namespace {
// Frames until `done` holds, at most `seconds` of sky time.
template <typename Condition>
bool ticksUntil(Sky& sky, Condition done, double seconds = 3) {
    // The condition is tested before a frame is run, so one that already holds costs no sky time.
    // The default of 3 seconds is about 60 frames of 0.05 s.
    for (double waited = 0; waited < seconds; waited += 0.05) {
        if (done())
            return true;
        sky.tick(0.05);
    }
    // The last frame may have made the condition true, so it is tested once more.
    return done();
}

// Keeps the menu's order, so comparing the result checks the order of the entries as well as their
// presence.
QStringList titles(const QList<ContextAction>& actions) {
    QStringList list;
    for (const ContextAction& action : actions)
        list.append(action.title);
    return list;
}

// The result points into `actions` and is valid just as long as that list. With a temporary list
// it has to be used within the same statement. It is null when no entry has that title.
const ContextAction* entry(const QList<ContextAction>& actions, const QString& title) {
    const auto found = std::find_if(actions.begin(), actions.end(),
                                    [&](const ContextAction& a) { return a.title == title; });
    return found == actions.end() ? nullptr : &*found;
}
} // namespace

// How desktop floating follows the store, what clicks, drags and context menus in its sky do,
// and the requests the shell routes to it.
class OverlaySelectionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theDemoAirshipFliesWhileThereIsRoom_data() {
        QTest::addColumn<int>("balloons");
        QTest::addColumn<bool>("demo");
        QTest::newRow("59 balloons") << 59 << true;
        QTest::newRow("60 balloons") << 60 << false;
    }
    void theDemoAirshipFliesWhileThereIsRoom() {
        QFETCH(int, balloons);
        QFETCH(bool, demo);
        // Sky brings four balloons of its own, so the second argument is the number to add: 55 for
        // the first row, 56 for the second.
        Sky sky({OverlayFixtures::mainScreen()}, balloons - 4);
        const QUuid id = sky.overlay->starterAirshipId();
        QCOMPARE(sky.overlay->residentIds().contains(id), demo);
        QCOMPARE(sky.overlay->world().bodies().contains(id), demo);
        // Both rows end with 60 residents, 59 balloons and the demo or 60 balloons without it. The
        // demo takes a place that is free and never a sixty-first.
        QCOMPARE(sky.overlay->residentIds().size(), balloons + (demo ? 1 : 0));
    }

    void theDemoAirshipLeavesForGoodOnceALongTermTaskAppears() {
        Sky sky;
        const QUuid demo = sky.overlay->starterAirshipId();
        const auto task = sky.store->saveLongTerm(std::nullopt, QStringLiteral("学吉他"));
        QVERIFY(task);
        QVERIFY(sky.overlay->residentIds().contains(demo)); // not before the loop turns
        sky.settle();
        QVERIFY(sky.overlay->starterAirshipUsed());
        // Leaving has two stages: the demo stops being a resident at once, while its body stays in
        // the world and departs.
        QVERIFY(!sky.overlay->residentIds().contains(demo));
        QVERIFY(sky.body(demo).isDeparting);
        // A long-term task is its own body in the sky, under the task's id, whereas a to-do is
        // carried by a balloon with an id of its own.
        QCOMPARE(sky.body(*task).kind, FlightKind::airship);
        QCOMPARE(sky.body(*task).targetScale, 0.78);

        sky.store->deleteItem(*task);
        sky.settle();
        // Deleting the one long-term task does not bring the demo back, because it has been marked
        // as used.
        QVERIFY(!sky.overlay->residentIds().contains(demo));
        QVERIFY(!sky.overlay->residentIds().contains(*task));
    }

    void aRecalledBalloonComesToThePointerInsideTheVisibleFrame_data() {
        QTest::addColumn<Point>("pointer");
        QTest::addColumn<Point>("target");
        // The visible frame is (0, 0, 1440, 875).
        QTest::newRow("lower-left corner") << Point{0, 0} << Point{150, 220};
        // The corner rows show the margins kept inside the visible frame: 150 at the left, right
        // and top, as 1440 - 150 = 1290 and 875 - 150 = 725, and 220 at the bottom. A pointer
        // within them is the target itself.
        QTest::newRow("upper-right corner") << Point{1439, 899} << Point{1290, 725};
        QTest::newRow("the middle") << Point{700, 400} << Point{700, 400};
    }
    void aRecalledBalloonComesToThePointerInsideTheVisibleFrame() {
        QFETCH(Point, pointer);
        QFETCH(Point, target);
        Sky sky;
        sky.turnOn();
        sky.pointer->setLocation(pointer);
        Q_EMIT sky.scene().selected({sky.empty.id, FlightScene::ObjectKind::body});
        QCOMPARE(sky.overlay->selectedId(), std::optional<QUuid>(sky.empty.id));
        QCOMPARE(sky.overlay->selectionScreenId(), OverlayFixtures::mainScreen().number);
        const FlightBody body = sky.body(sky.empty.id);
        QVERIFY(body.isRecalled);
        QCOMPARE(body.recallTo, target);
        QCOMPARE(body.recallScale, 1.35);
    }

    void aSelectedBalloonOpensItsSheetOnceItHasArrived() {
        Sky sky;
        sky.turnOn();
        Q_EMIT sky.scene().selected({sky.empty.id, FlightScene::ObjectKind::body});
        // One frame is not enough for the balloon to arrive, so the sheet must still be closed
        // after it.
        sky.tick();
        QVERIFY(!sky.editor->isEditorVisible());
        QVERIFY(ticksUntil(sky, [&] { return sky.editor->isEditorVisible(); }));
        // A recallProgress of 1 or more means the balloon has arrived; the sheet must not have
        // opened earlier than that.
        QVERIFY(sky.body(sky.empty.id).recallProgress >= 1);
        QCOMPARE(sky.editor->editorWindow()->windowTitle(), QStringLiteral("Nubiro"));
        QVERIFY(!sky.overlay->hasPendingEditor());

        // The sheet goes: the balloon flies back and the frame rate drops again.
        sky.editor->closeEditor();
        // Closing the sheet ends the selection without a frame or a turn of the event loop in
        // between.
        QVERIFY(!sky.overlay->selectedId());
        QVERIFY(!sky.body(sky.empty.id).isRecalled);
        QCOMPARE(sky.overlay->frameRate(), 30);
    }

    void anAirshipIsRecalledWhereItIsAndOpensItsTask() {
        Sky sky;
        sky.turnOn();
        const QUuid demo = sky.overlay->starterAirshipId();
        // A copy of the body from before the selection, as the recall target is compared with
        // where the airship was.
        const FlightBody before = sky.body(demo);
        Q_EMIT sky.scene().selected({demo, FlightScene::ObjectKind::body});
        // Unlike a balloon, the airship is not brought to the pointer: its target is its own
        // position.
        QCOMPARE(sky.body(demo).recallTo, before.position);
        QVERIFY(ticksUntil(sky, [&] { return sky.editor->isEditorVisible(); }));
        QCOMPARE(sky.editor->editorWindow()->windowTitle(), QStringLiteral("长期任务"));
    }

    void aSelectionWhoseScreenIsGoneOpensNoSheet() {
        Sky sky;
        sky.turnOn();
        sky.pointer->setLocation(Point{-400, -400}); // over no screen
        Q_EMIT sky.scene().selected({sky.empty.id, FlightScene::ObjectKind::body});
        // With the pointer over no screen the balloon is still selected, but there is no screen on
        // which to open its sheet.
        QVERIFY(!sky.overlay->selectionScreenId());
        // Waits for the selection to be given up, not for a sheet. The frames run until the
        // overlay drops it by itself.
        QVERIFY(ticksUntil(sky, [&] { return !sky.overlay->selectedId(); }));
        QVERIFY(!sky.editor->editorWindow());
        QVERIFY(!sky.body(sky.empty.id).isRecalled);
    }

    void aClickReachesTheControllerAsGrabDropAndSelect() {
        Sky sky;
        sky.turnOn();
        const Point balloon{500, 420};
        // Places the body exactly where the click will land.
        sky.carry(sky.carrying.id, balloon);
        // The pointer is moved as well as the mouse event placed, since a recall takes its target
        // and screen from the pointer.
        sky.pointer->setLocation(balloon);
        // A press and a release at one point make up a click, so it passes through a grab, a drop
        // and a selection.
        sky.scene().mouseDown(balloon, false);
        sky.scene().mouseUp(balloon);
        // The start is recorded by the grab and the end by the drop. The keys are listed in
        // alphabetical order.
        QCOMPARE(sky.overlay->lastPlacement().keys(),
                 (QStringList{"endX", "endY", "id", "kind", "startX", "startY"}));
        QCOMPARE(sky.overlay->lastPlacement().value("kind").toString(), QStringLiteral("balloon"));
        // The id is recorded in upper case and without braces, so the expected text is built the
        // same way.
        QCOMPARE(sky.overlay->lastPlacement().value("id").toString(),
                 sky.carrying.id.toString(QUuid::WithoutBraces).toUpper());
        QCOMPARE(sky.overlay->selectedId(), std::optional<QUuid>(sky.carrying.id));
        QVERIFY(sky.body(sky.carrying.id).isRecalled);
        QVERIFY(!sky.overlay->draggedId());
    }

    void aDropAfterTheBodyLeftRecordsNoEnd() {
        Sky sky;
        sky.turnOn();
        QVERIFY(sky.scene().onGrab(sky.carrying.id));
        // The balloon's to-do is completed in the middle of the drag, which sends the balloon away
        // while it is still held.
        sky.store->completeItem(sky.todo.id);
        sky.settle();
        // The balloon has to fly right out of the world, which takes longer than a recall, so up
        // to 10 seconds are allowed.
        QVERIFY(ticksUntil(
            sky, [&] { return !sky.overlay->world().bodies().contains(sky.carrying.id); }, 10));
        // The drop finds no body to read a position from, so the record keeps the start from the
        // grab and gets no end.
        Q_EMIT sky.scene().dropped(sky.carrying.id);
        QCOMPARE(sky.overlay->lastPlacement().keys(),
                 (QStringList{"id", "kind", "startX", "startY"}));
    }

    void nothingIsGrabbedOrSelectedWhileADueSheetShows() {
        Sky sky;
        sky.turnOn();
        sky.clock.advance(172800 + 60); // the to-do is overdue now
        // The sheet is opened through the editor, not by a schedule check, so the refusals below
        // depend on the sheet showing.
        sky.editor->showDue(sky.todo.id, Point{700, 400});
        QVERIFY(!sky.scene().onGrab(sky.empty.id));
        Q_EMIT sky.scene().selected({sky.empty.id, FlightScene::ObjectKind::body});
        QVERIFY(!sky.overlay->selectedId());
        QVERIFY(!sky.body(sky.empty.id).isDragged);
        QVERIFY(sky.editor->isShowingDue());
    }

    void aRefusedGrabStillPutsTheSheetAway() {
        Sky sky;
        sky.turnOn();
        sky.editor->showTodo(sky.empty.id, Point{700, 400});
        QVERIFY(sky.editor->isEditorVisible());
        // A random id matches no body, so the grab is refused; the open sheet is closed all the
        // same.
        QVERIFY(!sky.scene().onGrab(QUuid::createUuid()));
        QVERIFY(!sky.editor->editorWindow());
    }

    // Completing is offered where there is a to-do or a task to complete, so neither the empty
    // balloon nor the demo airship has it. An id with no body gets the same short menu as the
    // demo.
    void contextMenusOfferWhatFitsTheObject_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("entries");
        const QString all = QStringLiteral("全部待办…");
        const QString edit = QStringLiteral("编辑…");
        const QString done = QStringLiteral("标记完成");
        QTest::newRow("plane") << "plane" << QStringList{QStringLiteral("设置提醒…"), all};
        QTest::newRow("empty balloon")
            << "empty" << QStringList{edit, QStringLiteral("移除空热气球"), all};
        QTest::newRow("balloon with a to-do") << "carrying" << QStringList{edit, done, all};
        QTest::newRow("long-term airship") << "longTerm" << QStringList{edit, done, all};
        QTest::newRow("demo airship") << "demo" << QStringList{edit, all};
        QTest::newRow("a body that is gone") << "gone" << QStringList{edit, all};
    }
    void contextMenusOfferWhatFitsTheObject() {
        QFETCH(QString, target);
        QFETCH(QStringList, entries);
        Sky sky;
        sky.turnOn();
        // Stays a random id for the "gone" row, which none of the branches below matches.
        QUuid id = QUuid::createUuid();
        if (target == QLatin1String("plane")) {
            id = sky.overlay->starterPlaneId();
        } else if (target == QLatin1String("empty")) {
            id = sky.empty.id;
        } else if (target == QLatin1String("carrying")) {
            id = sky.carrying.id;
        } else if (target == QLatin1String("demo")) {
            id = sky.overlay->starterAirshipId();
        } else if (target == QLatin1String("longTerm")) {
            // The task's id is also the id of its airship, so it can be used as the menu's target
            // once the overlay has settled.
            id = *sky.store->saveLongTerm(std::nullopt, QStringLiteral("学吉他"));
            sky.settle();
        }
        QCOMPARE(titles(sky.scene().contextActions({id, target == QLatin1String("plane")
                                                            ? FlightScene::ObjectKind::plane
                                                            : FlightScene::ObjectKind::body})),
                 entries);
    }

    void completingFromTheMenuSendsTheBalloonOffAndBringsAnEmptyOne() {
        Sky sky;
        sky.turnOn();
        const auto actions =
            sky.scene().contextActions({sky.carrying.id, FlightScene::ObjectKind::body});
        // Runs the entry's action directly, as choosing it in the menu would.
        entry(actions, QStringLiteral("标记完成"))->action();
        sky.settle();
        QVERIFY(sky.store->item(sky.todo.id)->completedAt);
        QVERIFY(sky.body(sky.carrying.id).isDeparting);
        // Completing the to-do adds a new slot at the end of the list, without an item, to take
        // the place of the balloon that leaves.
        const BalloonSlot fresh = sky.store->state().slots.last();
        QVERIFY(!fresh.itemId);
        QVERIFY(sky.overlay->residentIds().contains(fresh.id));
        QVERIFY(sky.overlay->world().bodies().contains(fresh.id));

        // The menu is a temporary list here, so the entry is found and its action run in one
        // statement.
        entry(sky.scene().contextActions({sky.empty.id, FlightScene::ObjectKind::body}),
              QStringLiteral("移除空热气球"))
            ->action();
        sky.settle();
        QVERIFY(sky.body(sky.empty.id).isDeparting);
        // The balloon is already departing, yet its menu can still be asked for and opens the
        // list.
        entry(sky.scene().contextActions({sky.empty.id, FlightScene::ObjectKind::body}),
              QStringLiteral("全部待办…"))
            ->action();
        QVERIFY(sky.editor->listWindow());
    }

    void theStarterPlaneBecomesTheReminderSavedFromIt() {
        Sky sky;
        sky.turnOn();
        const QUuid starter = sky.overlay->starterPlaneId();
        Q_EMIT sky.scene().selected({starter, FlightScene::ObjectKind::plane});
        QCOMPARE(sky.overlay->selectedPlaneId(), std::optional<QUuid>(starter));
        // The plane is halted and its sheet opens at once. No ticks are needed, because a plane is
        // not recalled.
        QVERIFY(sky.overlay->world().plane()->isPaused);
        QCOMPARE(sky.editor->editorWindow()->windowTitle(), QStringLiteral("周期提醒"));

        const auto saved = sky.store->saveReminder(std::nullopt, QStringLiteral("伸个懒腰"),
                                                   Fixtures::everyHour(), true);
        QVERIFY(saved);
        // Tells the overlay which reminder came out of the sheet. The selected starter plane takes
        // on its id and title instead of being replaced by a second plane.
        sky.overlay->reminderSaved(*saved);
        QCOMPARE(sky.overlay->world().plane()->id, *saved);
        QCOMPARE(sky.overlay->world().plane()->title, QStringLiteral("伸个懒腰"));
        // Its sheet closed, the plane flies on.
        sky.editor->closeEditor();
        QVERIFY(!sky.overlay->selectedPlaneId());
        QVERIFY(!sky.overlay->world().plane()->isPaused);
        // The overlay now handles the store's news of the new reminder. As that is enabled, the
        // plane stays.
        sky.settle();
        QVERIFY(sky.overlay->world().plane());

        // A plane the schedule flies (not a preview's) goes when its reminder is disabled.
        sky.store->setReminderEnabled(*saved, false);
        sky.settle();
        QVERIFY(!sky.overlay->world().plane());
    }

    void savingADisabledReminderFromThePlaneRemovesIt() {
        Sky sky;
        sky.turnOn();
        Q_EMIT sky.scene().selected(
            {sky.overlay->starterPlaneId(), FlightScene::ObjectKind::plane});
        const auto saved = sky.store->saveReminder(std::nullopt, QStringLiteral("伸个懒腰"),
                                                   Fixtures::everyHour(), false);
        // The plane goes within this call; no settle is needed, unlike when a reminder is disabled
        // in the store.
        sky.overlay->reminderSaved(*saved);
        QVERIFY(!sky.overlay->world().plane());
    }

    void aReminderSavedWithoutAPlaneClickChangesNoPlane() {
        Sky sky;
        sky.turnOn();
        // No plane has been clicked, so there is none for the saved reminder to take over, and the
        // starter plane keeps its id.
        sky.overlay->reminderSaved(sky.reminder.id);
        QCOMPARE(sky.overlay->world().plane()->id, sky.overlay->starterPlaneId());
    }

    void aPreviewedPlaneSurvivesItsReminderBeingDisabledButNotDeleted() {
        Sky sky;
        sky.turnOn();
        // An id the store does not know changes nothing; the plane in flight is left alone.
        sky.overlay->previewReminder(QUuid::createUuid()); // no such reminder
        QCOMPARE(sky.overlay->world().plane()->id, sky.overlay->starterPlaneId());

        sky.overlay->previewReminder(sky.reminder.id);
        QCOMPARE(sky.overlay->world().plane()->id, sky.reminder.id);
        QCOMPARE(sky.overlay->world().plane()->title, QStringLiteral("喝口水"));
        // Marks the plane as flown by hand. That is what lets it survive the disabling below,
        // which would remove a plane flown by the schedule.
        QCOMPARE(sky.overlay->manualPlaneId(), std::optional<QUuid>(sky.reminder.id));
        sky.store->setReminderEnabled(sky.reminder.id, false);
        sky.settle();
        QVERIFY(sky.overlay->world().plane());
        // Deleting goes further than disabling: no reminder is left for the plane to stand for, so
        // even a previewed one goes.
        sky.store->deleteItem(sky.reminder.id);
        sky.settle();
        QVERIFY(!sky.overlay->world().plane());
    }

    void nothingIsPreviewedWithoutAVisiblePanel() {
        Sky sky;
        sky.overlay->previewReminder(sky.reminder.id); // floating is off
        QVERIFY(!sky.overlay->world().plane());
    }

    void recallingAnItemSelectsWhatCarriesIt() {
        Sky sky;
        sky.turnOn();
        // A reminder has no balloon, so recalling it opens its sheet directly and selects nothing.
        sky.overlay->recallItem(sky.reminder.id);
        QCOMPARE(sky.editor->editorWindow()->windowTitle(), QStringLiteral("周期提醒"));
        QVERIFY(!sky.overlay->selectedId());

        // Called with the to-do's id, but the selection holds the id of the balloon that carries
        // it.
        sky.overlay->recallItem(sky.todo.id);
        QCOMPARE(sky.overlay->selectedId(), std::optional<QUuid>(sky.carrying.id));
        QVERIFY(sky.body(sky.carrying.id).isRecalled);

        // Emitted by hand to end the selection, so that the unknown id below is tried from a clean
        // start.
        Q_EMIT sky.editor->editorClosed();
        sky.overlay->recallItem(QUuid::createUuid());
        QVERIFY(!sky.overlay->selectedId());
        // The coordinator's recalls reach the overlay they are connected to.
        Q_EMIT sky.editor->recallRequested(sky.todo.id);
        QCOMPARE(sky.overlay->selectedId(), std::optional<QUuid>(sky.carrying.id));
    }

    void whilePausedEveryChangeClearsTheSkyAndUnpausingBringsItBack() {
        Sky sky;
        sky.turnOn();
        sky.overlay->previewReminder(sky.reminder.id);
        sky.editor->showTodo(sky.empty.id, Point{700, 400});
        // Selecting changes what the editor shows, so the sheet is opened again afterwards. A
        // selection and an open sheet then both exist when the pause comes.
        Q_EMIT sky.scene().selected({sky.carrying.id, FlightScene::ObjectKind::body});
        sky.editor->showTodo(sky.empty.id, Point{700, 400}); // a sheet the user is writing in

        sky.store->setPaused(true);
        sky.settle();
        QVERIFY(!sky.panel().isVisible());
        QVERIFY(!sky.overlay->world().plane());
        QVERIFY(sky.overlay->reminderQueue().isEmpty());
        // The pause ends the selection but not the sheet: its window is kept and hidden, and shown
        // again when the sky returns.
        QVERIFY(!sky.overlay->selectedId());
        QVERIFY(sky.editor->editorWindow());
        QVERIFY(!sky.editor->isEditorVisible()); // kept, with what was typed

        sky.store->setPaused(false);
        sky.settle();
        QVERIFY(sky.panel().isVisible());
        QVERIFY(sky.editor->isEditorVisible());
        QVERIFY(sky.overlay->animation());
    }

    void whilePausedWithFloatingOffThePreviewsSheetStays() {
        Sky sky;
        sky.editor->showTodo(sky.empty.id, Point{700, 400});
        sky.store->setPaused(true);
        sky.settle();
        // A second change while still paused, of a kind that has nothing to do with the sheet. It
        // must not hide the sheet either, as floating was never on.
        sky.store->addBalloons(1);
        sky.settle();
        QVERIFY(sky.editor->isEditorVisible());
    }
};

// The sheets and panels are real windows, so the test needs the application object this main
// creates.
QTEST_MAIN(OverlaySelectionTest)
#include "tst_overlayselection.moc"
