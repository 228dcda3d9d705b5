/*
 * Drives the coordinator that opens, places, replaces and closes the app's sheets and list
 * windows, with fixed screens, a fixed pointer and a hand-set clock in place of the real desktop.
 * Each test builds its own Harness, calls the coordinator or clicks inside its windows, and then
 * checks the window slots, the frames, the recorded screen, the store and the count of reported
 * closes. To-do, long-term, reminder and due sheets share one editor slot, so opening one puts the
 * previous one away first; the list, add and remove windows have slots of their own. Putting a due
 * sheet away also writes an acknowledgement to the store, and if that write fails the sheet stays.
 */
#include "AppStore/AppStore.h"
#include "AppViews/ReminderEditorView.h"
#include "AppViews/TaskListView.h"
#include "AppViews/TaskRow.h"
#include "EditorCoordinator/EditorCoordinator.h"
#include "EditorCoordinator/FlightEditorWindow.h"
#include "Fixtures.h"
#include "GlassTheme/FlightButton.h"
#include "GlassTheme/FlightSheet.h"
#include "GlassTheme/WritingField.h"
#include "Platform/FixedPointer.h"
#include "Platform/FixedScreens.h"
#include "Platform/HeadlessSpaces.h"
#include "Time/Clock.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <memory>

// QTest keeps table cells in QVariants, so the two geometry types have to be known to the
// meta-type system before they can be columns.
Q_DECLARE_METATYPE(Point)
Q_DECLARE_METATYPE(Rect)

namespace {
// A laptop screen with a 25-point top bar and a 70-point dock.
const Rect laptopFrame(0, 0, 1440, 900);
// The y axis runs upwards: the dock takes the lowest 70 points, so the usable area starts at y =
// 70 and is 900 - 25 - 70 = 805 high.
const Rect laptopVisible(0, 70, 1440, 805);
// It adjoins the laptop's right edge, so a point with x from 1440 on belongs to this screen. It
// has no bar or dock, and its usable area is the whole frame.
const Rect externalFrame(1440, 0, 1920, 1080);

ScreenInfo laptop() {
    return FixedScreens::screen(laptopFrame, QStringLiteral("eDP-1"), 25, 70);
}

ScreenInfo external() {
    return FixedScreens::screen(externalFrame, QStringLiteral("HDMI-1"));
}

// Puts every window on another desktop when asked to.
class SwitchableSpaces final : public Spaces {
public:
    // Tests flip this while windows are open; the next query sees the new value.
    bool elsewhere = false;
    bool isOnActiveSpace(const QWidget&) const override { return !elsewhere; }
    void joinAllSpaces(QWidget&) override {}
};
} // namespace

// Given: a store with two empty balloons, one balloon carrying a to-do that is a minute overdue,
// and a long-term task; one laptop screen; the pointer in the middle.
class Harness {
public:
    // The members used here are declared with initialisers and are ready before the body runs. The
    // to-do's deadline is taken from the same clock that the store and the coordinator get, which
    // makes it exactly 60 seconds overdue.
    Harness() {
        overdue = Fixtures::todo(QStringLiteral("交报告"), clock.now() - 60);
        longTerm = Fixtures::todo(QStringLiteral("学吉他"));
        longTerm.kind = ItemKind::longTerm;
        first = Fixtures::emptyBalloon(0);
        second = Fixtures::emptyBalloon(1);
        carrying = Fixtures::balloonCarrying(overdue, 2);
        AppState state({{first, second, carrying}}, {overdue, longTerm}, false);
        folder = directory.filePath(QStringLiteral("data"));
        // The folder has to exist for saving to work, and breakSaving() relies on being able to
        // replace it later.
        QDir().mkpath(folder);
        store = std::make_unique<AppStore>(folder + QStringLiteral("/state.json"), state, clock,
                                           random);
        coordinator = std::make_unique<EditorCoordinator>(*store, screens, pointer, spaces, clock);
        // The coordinator is both sender and context, so the connection ends with it.
        QObject::connect(coordinator.get(), &EditorCoordinator::editorClosed, coordinator.get(),
                         [this] { ++closes; });
    }

    // Every later save fails: the state file's folder becomes a regular file.
    void breakSaving() {
        // The folder must go first, as a file cannot take the name of an existing directory.
        // Afterwards the path data/state.json leads through a plain file and cannot be opened.
        QDir(folder).removeRecursively();
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.write("not a folder");
    }

    // Frames are read through the coordinator because it reports them in the screens' coordinates,
    // with y running upwards. QWidget::geometry() counts y downwards and could not be compared
    // with the rectangles here.
    Rect frame(const QWidget* window) const { return coordinator->frame(*window); }

    // Declaration order matters from here on. Members are destroyed in reverse, so the coordinator
    // goes before the store, and both go before the clock, the random generator, the screens, the
    // pointer and the spaces they were given by reference.
    QTemporaryDir directory;
    QString folder;
    ManualClock clock;
    // A fixed seed keeps the runs repeatable.
    QRandomGenerator random{1};
    FixedScreens screens{{laptop()}};
    FixedPointer pointer{Point{720, 450}};
    SwitchableSpaces spaces;
    TaskItem overdue;
    TaskItem longTerm;
    BalloonSlot first;
    BalloonSlot second;
    BalloonSlot carrying;
    std::unique_ptr<AppStore> store;
    std::unique_ptr<EditorCoordinator> coordinator;
    // Counts editorClosed, which is about the editor slot alone: closing the list leaves it as it
    // is.
    int closes = 0;
};

class EditorCoordinatorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aReplacedSheetIsNotReportedAsClosed() {
        Harness h;
        h.coordinator->showTodo(h.first.id, Point{300, 400});
        // A QPointer turns null when the window is deleted, which is how the test later sees that
        // the replaced one is gone.
        QPointer<FlightEditorWindow> todo = h.coordinator->editorWindow();
        QVERIFY(todo && todo->isVisible());
        QCOMPARE(todo->windowTitle(), QStringLiteral("Nubiro"));

        h.coordinator->showReminder(std::nullopt, std::nullopt);
        FlightEditorWindow* reminder = h.coordinator->editorWindow();
        QVERIFY(reminder != todo);
        QCOMPARE(reminder->windowTitle(), QStringLiteral("周期提醒"));
        // One sheet giving way to another is still one editing session, so nothing is reported
        // until the slot becomes empty.
        QCOMPARE(h.closes, 0);
        // The old window leaves the slot at once but is deleted later by the event loop, so this
        // check has to wait.
        QTRY_VERIFY(!todo); // the replaced window is gone
        QCOMPARE(h.coordinator->recordedScreen(reminder), laptop().number);

        h.coordinator->closeEditor();
        QCOMPARE(h.closes, 1);
        QVERIFY(!h.coordinator->editorWindow());
        QVERIFY(!h.coordinator->isEditorVisible());
    }

    void aMissingSlotOpensNothingAndKeepsTheMessage() {
        Harness h;
        // Removing an unknown balloon is a handy way to leave an error message in the store.
        h.store->removeBalloon(QUuid::createUuid());
        const auto message = h.store->errorMessage();
        QVERIFY(message.has_value());

        h.coordinator->showTodo(QUuid::createUuid(), Point{300, 400});
        // The slot is looked up before anything is opened or cleared: with an unknown id no window
        // appears, and the earlier message survives. The valid call below opens a sheet and clears
        // it.
        QVERIFY(!h.coordinator->editorWindow());
        QCOMPARE(h.store->errorMessage(), message);

        h.coordinator->showTodo(h.first.id, Point{300, 400});
        QVERIFY(h.coordinator->isEditorVisible());
        QVERIFY(!h.store->errorMessage().has_value());
    }

    void onlyANewAddOrRemoveWindowClearsTheMessage() {
        Harness h;
        h.store->removeBalloon(QUuid::createUuid());
        h.coordinator->showList();
        // The list leaves the message alone, unlike the add and remove windows when they are
        // created.
        QVERIFY(h.store->errorMessage().has_value());
        QCOMPARE(h.coordinator->listWindow()->windowTitle(), QStringLiteral("Nubiro · 全部事项"));

        h.coordinator->showAddBalloons();
        QVERIFY(!h.store->errorMessage().has_value());
        FlightEditorWindow* add = h.coordinator->addWindow();
        QCOMPARE(add->windowTitle(), QStringLiteral("添加热气球"));

        // A fresh message is needed, since opening the add window cleared the first. Showing a
        // window that is already open must not wipe it.
        h.store->removeBalloon(QUuid::createUuid());
        h.coordinator->showAddBalloons(); // only raised
        QCOMPARE(h.coordinator->addWindow(), add);
        QVERIFY(h.store->errorMessage().has_value());

        h.coordinator->showRemoveBalloons();
        QVERIFY(!h.store->errorMessage().has_value());
        QCOMPARE(h.coordinator->removeWindow()->windowTitle(), QStringLiteral("减少热气球"));
    }

    void aHiddenListComesBackUnchanged() {
        Harness h;
        h.coordinator->showList();
        FlightEditorWindow* list = h.coordinator->listWindow();
        const Rect before = h.frame(list);
        list->hide(); // as the list's recall does
        h.pointer.setLocation(Point{100, 100});
        h.coordinator->showList();
        // Hiding leaves the window in its slot, so the next showList() brings back the same object
        // in the same place instead of building a new one.
        QCOMPARE(h.coordinator->listWindow(), list);
        QVERIFY(list->isVisible());
        QCOMPARE(h.frame(list), before);
    }

    void closingADueSheetAcknowledgesTheDeadline() {
        Harness h;
        h.coordinator->showDue(h.overdue.id, Point{700, 500});
        QVERIFY(h.coordinator->isShowingDue());
        QCOMPARE(h.coordinator->editorWindow()->windowTitle(), QStringLiteral("到时间了"));

        h.coordinator->closeEditor();
        QVERIFY(!h.coordinator->isShowingDue());
        QVERIFY(!h.coordinator->editorWindow());
        QCOMPARE(h.closes, 1);
        // The acknowledgement stores the deadline itself, which ties it to this due time and not
        // to the moment of closing.
        QCOMPARE(h.store->item(h.overdue.id)->acknowledgedDueAt, h.overdue.dueAt);
    }

    void aCloseCommandOnTheDueSheetAcknowledgesIt() {
        Harness h;
        h.coordinator->showDue(h.overdue.id, Point{700, 500});
        QPointer<FlightEditorWindow> due = h.coordinator->editorWindow();
        // This path starts at the window and not at closeEditor(), and has to end the same way:
        // slot empty, screen record dropped, one close reported and the deadline acknowledged.
        due->close(); // as the window manager's close button would
        QVERIFY(!h.coordinator->editorWindow());
        QVERIFY(!h.coordinator->isShowingDue());
        QVERIFY(!h.coordinator->hasRecordedScreen(due));
        QCOMPARE(h.closes, 1);
        QCOMPARE(h.store->item(h.overdue.id)->acknowledgedDueAt, h.overdue.dueAt);
    }

    void aFailedAcknowledgementKeepsTheDueSheet() {
        Harness h;
        h.coordinator->showDue(h.overdue.id, Point{700, 500});
        FlightEditorWindow* due = h.coordinator->editorWindow();
        h.breakSaving();

        // Opening the to-do sheet first has to put the due sheet away, which means saving the
        // acknowledgement. The save fails, so the request is dropped: the due sheet keeps the slot
        // and no to-do sheet opens.
        h.coordinator->showTodo(h.first.id, Point{300, 400});
        QCOMPARE(h.coordinator->editorWindow(), due);
        QVERIFY(h.coordinator->isShowingDue());
        QVERIFY(h.store->errorMessage().has_value());

        h.coordinator->closeEditor();
        QCOMPARE(h.coordinator->editorWindow(), due);
        QVERIFY(due->isVisible());

        // A close command on the window is refused the same way.
        due->close();
        QVERIFY(due->isVisible());
        QCOMPARE(h.closes, 0);
        // The failed write must leave no trace in memory either, or the store would claim an
        // acknowledgement that is not on disk.
        QVERIFY(!h.store->item(h.overdue.id)->acknowledgedDueAt.has_value());
    }

    void aDueSheetWhoseToDoWasCompletedClosesAtOnce() {
        Harness h;
        h.coordinator->showDue(h.overdue.id, Point{700, 500});
        // The completion has to come before saving is broken, as it needs a save of its own. Once
        // the to-do is completed there is no deadline left to acknowledge, so closing writes
        // nothing and cannot fail.
        h.store->completeItem(h.overdue.id);
        h.breakSaving(); // nothing is written: an acknowledgement would fail
        h.coordinator->closeEditor();
        QVERIFY(!h.coordinator->editorWindow());
        QCOMPARE(h.closes, 1);
        QVERIFY(!h.store->errorMessage().has_value());
    }

    void reopeningTheSameDueSheetAcknowledgesItFirst() {
        Harness h;
        h.coordinator->showDue(h.overdue.id, Point{700, 500});
        QPointer<FlightEditorWindow> firstSheet = h.coordinator->editorWindow();
        // The second call treats the open sheet like any other being replaced: it acknowledges the
        // deadline, then opens a new window. The acknowledged to-do is still open, so it may be
        // shown again. As the slot was refilled, no close is reported.
        h.coordinator->showDue(h.overdue.id, Point{700, 500});
        QVERIFY(h.coordinator->editorWindow() != firstSheet);
        QVERIFY(h.coordinator->isShowingDue());
        QCOMPARE(h.store->item(h.overdue.id)->acknowledgedDueAt, h.overdue.dueAt);
        QCOMPARE(h.closes, 0);
    }

    void dueSheetsNeedAnOpenItem() {
        Harness h;
        // Two cases are refused: an id the store does not know, and a to-do that exists but is
        // already completed.
        h.coordinator->showDue(QUuid::createUuid(), Point{700, 500});
        QVERIFY(!h.coordinator->editorWindow());
        h.store->completeItem(h.overdue.id);
        h.coordinator->showDue(h.overdue.id, Point{700, 500});
        QVERIFY(!h.coordinator->editorWindow());
        QVERIFY(!h.coordinator->isShowingDue());
    }

    void suspendingADueSheetClosesItUnacknowledged() {
        Harness h;
        h.coordinator->showDue(h.overdue.id, Point{700, 500});
        // Suspending differs by sheet. A due sheet holds no typed text worth keeping, so it is
        // closed and reported, but the deadline stays unacknowledged because the user has not
        // answered it. Resuming then finds nothing to bring back.
        h.coordinator->suspendEditor();
        QVERIFY(!h.coordinator->editorWindow());
        QVERIFY(!h.coordinator->isShowingDue());
        QCOMPARE(h.closes, 1);
        QVERIFY(!h.store->item(h.overdue.id)->acknowledgedDueAt.has_value());
        h.coordinator->resumeSuspendedEditor();
        QVERIFY(!h.coordinator->editorWindow());
    }

    void aSuspendedEditorComesBackWithItsText() {
        Harness h;
        h.coordinator->showTodo(h.first.id, Point{300, 400});
        FlightEditorWindow* window = h.coordinator->editorWindow();
        auto* field = window->findChild<QPlainTextEdit*>();
        QVERIFY(field);
        field->setPlainText(QStringLiteral("买牛奶"));
        // Taken while the window is visible, so that the same point can be asked about again once
        // it is hidden.
        const Point inside = h.frame(window).center();
        QVERIFY(h.coordinator->containsVisibleWindow(inside));

        h.coordinator->suspendEditor();
        // An editor sheet is only hidden. It keeps the slot and its text, and no close is
        // reported, yet it no longer counts as visible or as covering its point.
        QCOMPARE(h.coordinator->editorWindow(), window);
        QVERIFY(!window->isVisible());
        QVERIFY(!h.coordinator->isEditorVisible());
        QVERIFY(!h.coordinator->containsVisibleWindow(inside));
        QCOMPARE(h.closes, 0);

        h.coordinator->resumeSuspendedEditor();
        QCOMPARE(h.coordinator->editorWindow(), window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->findChild<QPlainTextEdit*>()->toPlainText(), QStringLiteral("买牛奶"));
    }

    void windowsOnAnotherDesktopDoNotCount() {
        Harness h;
        h.coordinator->showList();
        const Point inside = h.frame(h.coordinator->listWindow()).center();
        QVERIFY(h.coordinator->containsVisibleWindow(inside));
        // The list stands in the middle of the screen, far from this corner.
        QVERIFY(!h.coordinator->containsVisibleWindow(Point{5, 5}));
        // Nothing about the window changes, only the desktop it is on, and the same inner point
        // stops counting.
        h.spaces.elsewhere = true;
        QVERIFY(!h.coordinator->containsVisibleWindow(inside));
    }

    void editorSheetsOpenBesideThePoint_data() {
        QTest::addColumn<Point>("near");
        QTest::addColumn<Rect>("expected");
        // 490 x 470; the area is the visible frame inset by 18: x 18 … 1422, y 88 … 857.
        QTest::newRow("right of the point, centred on it")
            << Point{300, 400} << Rect(335, 165, 490, 470);
        // The sheet starts 35 points right of the point: 300 + 35 = 335. Here that would be 1465,
        // past the edge at 1422, so the sheet is pushed back to 1422 - 490 = 932.
        QTest::newRow("10 points from the right edge")
            << Point{1430, 400} << Rect(1422 - 490, 165, 490, 470);
        // Centring on y = 100 would put the lower edge at 100 - 235 = -135, so it is raised to 88.
        QTest::newRow("near the bottom") << Point{300, 100} << Rect(335, 88, 490, 470);
        // Centring on y = 890 would put the lower edge at 655 and the upper one at 1125, so the
        // sheet is lowered until its top meets 857, which leaves y = 387.
        QTest::newRow("near the top") << Point{300, 890} << Rect(335, 857 - 470, 490, 470);
    }
    void editorSheetsOpenBesideThePoint() {
        QFETCH(Point, near);
        QFETCH(Rect, expected);
        Harness h;
        h.coordinator->showTodo(h.first.id, near);
        QCOMPARE(h.frame(h.coordinator->editorWindow()), expected);
        // The screen is recorded on opening, and repositionAfterScreenChange() later depends on
        // it.
        QCOMPARE(h.coordinator->recordedScreen(h.coordinator->editorWindow()), laptop().number);
    }

    void editorSheetsAnnounceThemselvesPlacedButNotYetShown() {
        Harness h;
        QList<std::pair<Rect, bool>> seen;
        // The slot runs inside the call that opens the sheet. At that moment the window must
        // already be in the editor slot with its final frame but not yet be visible, so a listener
        // can make room before it appears.
        connect(h.coordinator.get(), &EditorCoordinator::editingBegan, h.coordinator.get(), [&] {
            FlightEditorWindow* window = h.coordinator->editorWindow();
            QVERIFY(window);
            seen.append({h.frame(window), window->isVisible()});
        });
        h.coordinator->showList();
        h.coordinator->showAddBalloons();
        h.coordinator->showRemoveBalloons();
        // List, add and remove windows are not editing, so none of them announces itself.
        QVERIFY(seen.isEmpty());

        h.coordinator->showTodo(h.first.id, Point{300, 400});
        h.coordinator->showLongTerm(h.longTerm.id, Point{300, 400});
        h.coordinator->showReminder(std::nullopt, Point{300, 400});
        h.coordinator->showDue(h.overdue.id, Point{300, 400});
        // One announcement for each of the four sheets, although three of them replaced an open
        // one.
        QCOMPARE(seen.size(), 4);
        QCOMPARE(seen.at(0), std::make_pair(Rect(335, 165, 490, 470), false));
        // The due sheet: bottom centre, 26 above the inset bottom edge.
        QCOMPARE(seen.at(3), std::make_pair(Rect(720 - 250, 88 + 26, 500, 290), false));
        QVERIFY(h.coordinator->isEditorVisible());
        QVERIFY(h.coordinator->isShowingDue());
    }

    void aSheetTallerThanTheAreaShrinks() {
        Harness h;
        // 1280 x 600 with a 25-point top bar: the area is 575 - 36 = 539 high.
        h.screens.setScreens(
            {FixedScreens::screen(Rect(0, 0, 1280, 600), QStringLiteral("LVDS"), 25)});
        h.coordinator->showReminder(std::nullopt, Point{200, 300});
        const Rect frame = h.frame(h.coordinator->editorWindow());
        // The visible part runs from y = 0 to 575 and is inset by 18, giving 18 to 557. The
        // sheet's height is cut to those 539 points, while its width of 520 fits and stays. Its
        // left edge is the usual 200 + 35 = 235.
        QCOMPARE(frame, Rect(235, 18, 520, 539));
    }

    void theDueSheetSitsAtTheBottomCentre_data() {
        QTest::addColumn<Point>("near");
        QTest::addColumn<Rect>("visible");
        QTest::addColumn<QString>("screen");
        // For a due sheet the point only chooses the screen: this one is near the top left, and
        // the sheet still opens at the bottom centre.
        QTest::newRow("laptop above its dock") << Point{100, 800} << laptopVisible << "eDP-1";
        QTest::newRow("external screen") << Point{2000, 900} << externalFrame << "HDMI-1";
    }
    void theDueSheetSitsAtTheBottomCentre() {
        QFETCH(Point, near);
        QFETCH(Rect, visible);
        QFETCH(QString, screen);
        Harness h;
        h.screens.setScreens({laptop(), external()});
        h.coordinator->showDue(h.overdue.id, near);
        const Rect frame = h.frame(h.coordinator->editorWindow());
        QCOMPARE(frame.size, Size(500, 290));
        // 44 is the inset of 18 plus 26 above it. On the laptop that gives 70 + 44 = 114, on the
        // external screen, which starts at 0, just 44.
        QCOMPARE(frame.minY(), visible.minY() + 44);
        QCOMPARE(frame.midX(), visible.midX());
        QCOMPARE(h.coordinator->recordedScreen(h.coordinator->editorWindow()),
                 ScreenInfo::numberForName(screen));
    }

    void listWindowsOpenInTheMiddleOfThePointersScreen() {
        Harness h;
        h.screens.setScreens({laptop(), external()});
        h.pointer.setLocation(Point{2000, 100});
        h.coordinator->showList();
        const Rect frame = h.frame(h.coordinator->listWindow());
        // The pointer only decides which screen is used. The list, 650 × 720, is centred there:
        // 2400 - 325 = 2075 and 540 - 360 = 180.
        QCOMPARE(frame, Rect(externalFrame.midX() - 325, externalFrame.midY() - 360, 650, 720));
    }

    void windowsOfAnUnpluggedScreenMoveUnderThePointer() {
        Harness h;
        h.screens.setScreens({laptop(), external()});
        h.coordinator->showTodo(h.first.id, Point{300, 400});
        FlightEditorWindow* todo = h.coordinator->editorWindow();
        const Rect todoFrame = h.frame(todo);
        // The pointer moves between the two calls so that the list opens on the external screen
        // while the to-do sheet stays on the laptop.
        h.pointer.setLocation(Point{3000, 900});
        h.coordinator->showList();
        FlightEditorWindow* list = h.coordinator->listWindow();
        QCOMPARE(h.coordinator->recordedScreen(list), external().number);

        h.screens.setScreens({laptop()});
        h.pointer.setLocation(Point{700, 500});
        // The new screens and pointer have to be in place before this call, since it compares the
        // recorded screens with those still present and sends stranded windows to the pointer's
        // screen.
        h.coordinator->repositionAfterScreenChange();

        // The list keeps its origin, clamped into the laptop's area, and is now recorded there.
        const Rect listFrame = h.frame(list);
        QCOMPARE(listFrame.size, Size(650, 720));
        // The list came from x = 2075 and is pulled back to 1422 - 650 = 772. Its old y of 180
        // would put the top at 900, above 857, so it has to come down as well.
        QCOMPARE(listFrame.maxX(), 1422.0);
        QVERIFY(listFrame.minY() >= 88 && listFrame.maxY() <= 857);
        QCOMPARE(h.coordinator->recordedScreen(list), laptop().number);
        // The to-do sheet was on a remaining screen: only clamped, so unchanged.
        QCOMPARE(h.frame(todo), todoFrame);
        QCOMPARE(h.coordinator->recordedScreen(todo), laptop().number);
    }

    void movingAWindowRecordsItsNewScreen() {
        Harness h;
        h.screens.setScreens({laptop(), external()});
        h.coordinator->showTodo(h.first.id, Point{300, 400});
        FlightEditorWindow* todo = h.coordinator->editorWindow();
        QCOMPARE(h.coordinator->recordedScreen(todo), laptop().number);
        // The sheet goes from x = 335 to 2135, well inside the external screen. The move may be
        // reported only through the event loop, so the next check waits.
        todo->move(todo->pos() + QPoint(1800, 0));
        QTRY_COMPARE(h.coordinator->recordedScreen(todo), external().number);
    }

    void aSheetIsDraggedByItsHeaderStrip_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("moves");
        QTest::newRow("above the header") << "above" << true;
        QTest::newRow("on the title") << "title" << true;
        QTest::newRow("on the symbol tile") << "tile" << true;
        QTest::newRow("beside the close button") << "beside" << true;
        // The close button lies in the strip but keeps its own presses, as does the writing field
        // below. The last row shows that an empty spot is not enough: it has to be in the strip.
        QTest::newRow("on the close button") << "close" << false;
        QTest::newRow("in the writing field") << "field" << false;
        QTest::newRow("in the margin below the header") << "margin" << false;
    }
    // Sheets are frameless: the strip across the top, outside the controls, stands in for a
    // title bar. The move goes to the window manager where it can; offscreen it is followed
    // here. Either way the window records the screen it was moved to.
    void aSheetIsDraggedByItsHeaderStrip() {
        QFETCH(QString, where);
        QFETCH(bool, moves);
        Harness h;
        h.screens.setScreens({laptop(), external()});
        h.coordinator->showTodo(h.first.id, Point{300, 400});
        FlightEditorWindow* todo = h.coordinator->editorWindow();
        // Keyboard focus needs an active window, and the focus checks before and after the drag
        // would mean nothing without it.
        QVERIFY(QTest::qWaitForWindowActive(todo));
        QVERIFY(todo->findChild<QPlainTextEdit*>()->hasFocus());
        const Rect before = h.frame(todo);
        const auto* sheet = todo->findChild<FlightSheet*>();
        QVERIFY(sheet);
        const auto centreOf = [&](const QWidget* widget) {
            return widget->mapTo(todo, widget->rect().center());
        };
        // The fixed points follow the sheet's 24-point inset and 48-point header. (200, 10) is in
        // the inset above the header, (48, 48) is the centre of the tile at the header's left end,
        // and (10, 200) is in the left margin, well below the header's end at 72.
        QPoint at;
        if (where == QLatin1String("above"))
            at = QPoint(200, 10);
        else if (where == QLatin1String("title"))
            at = centreOf(sheet->titleLabel());
        else if (where == QLatin1String("tile"))
            at = QPoint(24 + 24, 24 + 24);
        else if (where == QLatin1String("beside"))
            at = centreOf(sheet->closeButton()) - QPoint(40, 0);
        else if (where == QLatin1String("close"))
            at = centreOf(sheet->closeButton());
        else if (where == QLatin1String("field"))
            at = centreOf(todo->findChild<QPlainTextEdit*>());
        else
            at = QPoint(10, 200);

        // The pointer travels on the screen; the window under it may move along.
        QWindow* handle = todo->windowHandle();
        const QPoint start = handle->mapToGlobal(at);
        // Mouse events carry positions relative to the window, so they are worked out anew for
        // each event. If the window has followed the first step by 900, the pointer's second stop
        // at 1800 is only 900 from the press point inside it; a fixed offset would drag the window
        // too far.
        const auto local = [&](int dx) { return handle->mapFromGlobal(start + QPoint(dx, 0)); };
        // The events go to the QWindow and not to a chosen widget, so Qt itself finds what lies
        // under the pointer, as with a real mouse.
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseMove(handle, local(900));
        QTest::mouseMove(handle, local(1800));
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, local(1800));

        QVERIFY(h.coordinator->editorWindow() == todo);
        // Typing goes on where it was: a press outside the controls takes no focus.
        QVERIFY(todo->findChild<QPlainTextEdit*>()->hasFocus());
        if (moves) {
            // The window must follow by exactly the pointer's 1800 points, from x = 335 to 2135,
            // without changing its size. A window manager may apply this late, hence the waiting
            // comparison.
            QTRY_COMPARE(h.frame(todo), Rect(before.origin + Vector{1800, 0}, before.size));
            QCOMPARE(h.coordinator->recordedScreen(todo), external().number);
        } else {
            QCOMPARE(h.frame(todo), before);
            QCOMPARE(h.coordinator->recordedScreen(todo), laptop().number);
        }
    }

    // Connected only after the windows opened: the hand-offs reach the signals as they fire.
    void theListsRecallHidesTheListThenAsksForTheRecall() {
        Harness h;
        h.coordinator->showList();
        QPointer<FlightEditorWindow> list = h.coordinator->listWindow();
        QStringList log;
        EditorCoordinator* coordinator = h.coordinator.get();
        // The entry notes whether the list is visible while the signal is being delivered.
        // Checking after the click could not tell whether the list was hidden before or after the
        // request.
        connect(coordinator, &EditorCoordinator::recallRequested, coordinator, [&](QUuid id) {
            log << QStringLiteral("recall %1, list %2")
                       .arg(id == h.overdue.id ? QStringLiteral("the to-do") : id.toString(),
                            list->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"));
        });
        // These two are logged only so that a request wired to the wrong signal shows up as an
        // extra entry.
        connect(coordinator, &EditorCoordinator::reminderPreviewRequested, coordinator,
                [&](QUuid) { log << QStringLiteral("preview"); });
        connect(coordinator, &EditorCoordinator::reminderSaved, coordinator,
                [&](QUuid) { log << QStringLiteral("saved"); });
        auto* view = qobject_cast<TaskListView*>(list->content());
        QVERIFY(view);
        const QList<TaskRow*> rows = view->rows();
        // Rows are found by title, so the test does not depend on their order in the list.
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const TaskRow* each) {
            return each->title() == h.overdue.title;
        });
        QVERIFY(row != rows.end());
        (*row)->recallButton()->click();
        QCOMPARE(log, QStringList{QStringLiteral("recall the to-do, list hidden")});
        // Ordered out, not closed: it stays in its slot for the next showList().
        QCOMPARE(h.coordinator->listWindow(), list.data());
        QCOMPARE(h.closes, 0);
    }

    void theReminderSheetHandsItsTestFlightAndItsSaveUp() {
        Harness h;
        QStringList log;
        QList<QUuid> ids;
        const auto record = [&](const QString& what) {
            // The two lists are captured by reference to collect the results, but the label by
            // value: it is a parameter that is gone by the time the signal fires.
            return [&log, &ids, what](QUuid id) {
                log << what;
                ids << id;
            };
        };
        connect(h.coordinator.get(), &EditorCoordinator::editorClosed, h.coordinator.get(),
                [&] { log << QStringLiteral("closed"); });
        // Looked up anew each time, as the sheet's window changes between the steps and the slot
        // is empty once it closes.
        const auto reminderSheet = [&] {
            auto* window = h.coordinator->editorWindow();
            return window ? qobject_cast<ReminderEditorView*>(window->content()) : nullptr;
        };

        // A new reminder's test flight: saved, the sheet closes, then the plane flies.
        h.coordinator->showReminder(std::nullopt, Point{300, 400});
        connect(h.coordinator.get(), &EditorCoordinator::reminderPreviewRequested,
                h.coordinator.get(), record(QStringLiteral("preview")));
        connect(h.coordinator.get(), &EditorCoordinator::reminderSaved, h.coordinator.get(),
                record(QStringLiteral("saved")));
        QVERIFY(reminderSheet());
        reminderSheet()->titleField()->setText(QStringLiteral("喝口水"));
        reminderSheet()->previewButton()->click();
        // The order is the point here: the reminder must be in the store before it can fly, and
        // the sheet must be out of the way.
        QCOMPARE(log, (QStringList{QStringLiteral("saved"), QStringLiteral("closed"),
                                   QStringLiteral("preview")}));
        // Three log entries but two ids, because closing carries none. Both ids must name the same
        // new reminder.
        QCOMPARE(ids.size(), 2);
        const QUuid reminder = ids.first();
        QCOMPARE(ids.last(), reminder);
        QCOMPARE(h.store->item(reminder)->kind, ItemKind::reminder);

        // Saving it again from its own sheet reports the save only.
        log.clear();
        ids.clear();
        h.coordinator->showReminder(reminder, std::nullopt);
        reminderSheet()->titleField()->setText(QStringLiteral("喝杯水"));
        reminderSheet()->saveButton()->click();
        QCOMPARE(log, (QStringList{QStringLiteral("saved"), QStringLiteral("closed")}));
        QCOMPARE(ids, QList<QUuid>{reminder});
        QCOMPARE(h.store->item(reminder)->title, QStringLiteral("喝杯水"));
    }

    // Each of the list's requests opens its own window: a swapped wiring fails here, as the
    // list's own tests see only that it asks.
    void eachOfTheListsRequestsOpensItsOwnSheet() {
        Harness h;
        // Saved straight into the store before the signals are connected, so it does not count
        // among the saves below. It gives the reminder page its one row.
        const auto reminder = h.store->saveReminder(std::nullopt, QStringLiteral("喝水"),
                                                    Fixtures::everyHour(), true);
        QVERIFY(reminder);
        h.coordinator->showList();
        QPointer<FlightEditorWindow> list = h.coordinator->listWindow();
        auto* view = qobject_cast<TaskListView*>(list->content());
        QVERIFY(view);
        int previews = 0, saves = 0, recalls = 0;
        connect(h.coordinator.get(), &EditorCoordinator::reminderPreviewRequested,
                h.coordinator.get(), [&](QUuid) { ++previews; });
        connect(h.coordinator.get(), &EditorCoordinator::reminderSaved, h.coordinator.get(),
                [&](QUuid) { ++saves; });
        connect(h.coordinator.get(), &EditorCoordinator::recallRequested, h.coordinator.get(),
                [&](QUuid) { ++recalls; });
        // The entries are used by position: balloons, long-term task, reminder.
        const QList<QAction*> entries = view->newMenu()->actions();
        QCOMPARE(entries.size(), 3);
        entries[0]->trigger();
        QVERIFY(h.coordinator->addWindow());
        QCOMPARE(h.coordinator->addWindow()->windowTitle(), QStringLiteral("添加热气球"));
        entries[1]->trigger();
        QVERIFY(h.coordinator->editorWindow());
        QCOMPARE(h.coordinator->editorWindow()->windowTitle(), QStringLiteral("长期任务"));
        entries[2]->trigger();
        QCOMPARE(h.coordinator->editorWindow()->windowTitle(), QStringLiteral("周期提醒"));
        // The add window is not an editor, and the long-term sheet was replaced by the reminder
        // sheet, so no editor has closed yet.
        QCOMPARE(h.closes, 0);
        view->removeBalloonsButton()->click();
        QVERIFY(h.coordinator->removeWindow());
        QCOMPARE(h.coordinator->removeWindow()->windowTitle(), QStringLiteral("减少热气球"));
        view->setSelection(2);
        QCOMPARE(view->rows().size(), 1);
        // The empty new reminder sheet is still open and is replaced by one for this reminder. The
        // title checked below tells the two apart, since both windows carry the same caption.
        view->rows().value(0)->editButton()->click();
        auto* sheet = qobject_cast<ReminderEditorView*>(h.coordinator->editorWindow()->content());
        QVERIFY(sheet);
        QCOMPARE(sheet->titleField()->text(), QStringLiteral("喝水"));
        sheet->previewButton()->click();
        // The test flight saves, closes the sheet and asks for the preview, once each, and leaves
        // the list open.
        QCOMPARE(saves, 1);
        QCOMPARE(previews, 1);
        QCOMPARE(recalls, 0);
        QCOMPARE(h.closes, 1);
        QVERIFY(!h.coordinator->editorWindow());
        QCOMPARE(h.coordinator->listWindow(), list.data());
        QVERIFY(list->isVisible());
        // Closing the list empties its slot but does not add to the editor closes, which stay at
        // 1.
        view->closeButton()->click();
        QVERIFY(!h.coordinator->listWindow());
        QCOMPARE(h.closes, 1);
        QTRY_VERIFY(!list);
    }

    // Quitting with windows open: they go with the coordinator, and nothing they ask for later
    // reaches it.
    void theCoordinatorGoesWithItsWindowsOpen() {
        Harness h;
        h.coordinator->showList();
        h.coordinator->showAddBalloons();
        h.coordinator->showRemoveBalloons();
        // Were its close to reach the coordinator, the deadline would be put away.
        h.coordinator->showDue(h.overdue.id, Point{720, 450});
        const QList<QPointer<FlightEditorWindow>> windows = {
            h.coordinator->listWindow(), h.coordinator->addWindow(), h.coordinator->removeWindow(),
            h.coordinator->editorWindow()};
        for (const QPointer<FlightEditorWindow>& window : windows)
            QVERIFY(window && window->isVisible());
        // The spies start only now, so whatever opening the windows did to the store is not
        // counted. The store outlives the coordinator, which keeps them valid to the end.
        QSignalSpy saves(h.store.get(), &AppStore::stateChanged);
        QSignalSpy messages(h.store.get(), &AppStore::errorMessageChanged);

        // The due sheet is the sensitive one: closed in the normal way it would acknowledge the
        // deadline, save the store and report a close.
        h.coordinator.reset();
        // Gone with it, not on some later turn of the event loop.
        for (const QPointer<FlightEditorWindow>& window : windows)
            QVERIFY(!window);
        // Gives anything still queued a chance to run before the checks for leftovers.
        QCoreApplication::processEvents();
        // The pointers above cover the four known windows; this search also catches an editor
        // window that none of them names.
        const QWidgetList left = QApplication::topLevelWidgets();
        QVERIFY(std::none_of(left.cbegin(), left.cend(), [](const QWidget* widget) {
            return qobject_cast<const FlightEditorWindow*>(widget);
        }));
        // Nothing the windows asked on their way out reached it: no close, no change.
        QCOMPARE(h.closes, 0);
        QCOMPARE(saves.count(), 0);
        QCOMPARE(messages.count(), 0);
        QVERIFY(!h.store->item(h.overdue.id)->acknowledgedDueAt);
    }

    void closingTheListEmptiesItsSlot() {
        Harness h;
        h.coordinator->showList();
        QPointer<FlightEditorWindow> list = h.coordinator->listWindow();
        list->close();
        // The slot and the screen record are cleared within close(), while the window object
        // itself is deleted later, hence the waiting check at the end.
        QVERIFY(!h.coordinator->listWindow());
        QVERIFY(!h.coordinator->hasRecordedScreen(list));
        QCOMPARE(h.closes, 0);
        QTRY_VERIFY(!list);
    }
};

QTEST_MAIN(EditorCoordinatorTest)
#include "tst_editorcoordinator.moc"
