/*
 * Launches the complete application delegate inside the test process and checks how the store, the
 * editor windows, the preview, the desktop overlay, the hot key and the alerts work together. A
 * launch returns the delegate along with a scripted hot key and the recorded alerts, so a test
 * acts through the store, a menu entry or a widget and then reads those records. Store messages
 * travel through the event loop, hence the processEvents calls between an action and its check.
 * Waiting timers are fired by hand, and just the two tests on closing windows run a real event
 * loop. Tests share one temporary directory, so a launch needs a subdirectory name of its own.
 */
#include "AppMain/VeluraAppDelegate.h"
#include "AppStore/AppStore.h"
#include "AppViews/ReminderEditorView.h"
#include "DelegateFixtures.h"
#include "EditorCoordinator/EditorCoordinator.h"
#include "EditorCoordinator/FlightEditorWindow.h"
#include "Fixtures.h"
#include "FlightPreviewController/FlightPreviewController.h"
#include "FlightPreviewController/PreviewWindow.h"
#include "FlightScene/FlightScene.h"
#include "FlightScene/FlightSceneView.h"
#include "GlassTheme/FlightButton.h"
#include "GlassTheme/RefusalAlert.h"
#include "GlassTheme/WritingField.h"
#include "JsonFiles.h"
#include "Models/StateJson.h"
#include "OverlayController/OverlayController.h"
#include "Platform/HeadlessOverlayWindows.h"
#include "Time/Clock.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {
// The status item is found by object name among the delegate's children. Without one the result is
// a null string, so a comparison with an expected text fails instead of the test crashing.
QString toolTip(const LaunchedApp& app) {
    auto* item = app->findChild<QSystemTrayIcon*>(QStringLiteral("statusItem"));
    return item ? item->toolTip() : QString();
}

// The menu is a top-level widget, so it is searched for among the application's windows and not
// below the delegate. The first match wins, which assumes that one delegate is alive at a time.
// Callers trigger the result directly, so the names they pass must match the object names in the
// menu.
QAction* statusEntry(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("statusMenu"))
            return widget->findChild<QAction*>(name);
    }
    // Reached when no window is called statusMenu; an existing menu without the entry also gives
    // null, from findChild.
    return nullptr;
}

// The tool tip expected while the store holds an error message; once the message is cleared the
// tip is the bare program name again.
const QString pendingTip = QStringLiteral("Nubiro · 有一项操作需要检查");

// Fires a timer now: what they do is tested here, not how long they wait.
void fire(QTimer* timer) {
    // QVERIFY returns from this helper alone: a failure is recorded, but the calling test runs on
    // to its next line. QTimer::timeout is a private signal that other classes cannot emit, so it
    // is invoked by name. The call is direct on the timer's own thread, which lets callers read
    // the written file straight afterwards. The timer itself keeps running.
    QVERIFY(timer && timer->isActive());
    QMetaObject::invokeMethod(timer, "timeout");
}

// The overlay lists its screens; the preview says it is the window.
bool writtenByTheOverlay(const QJsonObject& diagnostics) {
    // A key that is absent or holds no array reads as an empty array, so such an object counts as
    // not written by the overlay.
    return !diagnostics.value(QStringLiteral("screens")).toArray().isEmpty();
}
// Not the opposite of the check above: an object from neither presenter fails both, which lets the
// routing test notice a request that nobody answered.
bool writtenByThePreview(const QJsonObject& diagnostics) {
    return diagnostics.value(QStringLiteral("mode")) == QLatin1String("windowPreview");
}

// The preview window is built the first time it is shown.
bool showing(const FlightPreviewController& preview) {
    // The null test comes first, so a controller whose window was never built can be asked too, as
    // happens after a launch straight onto the desktop.
    return preview.window() && preview.window()->isVisible();
}

// Returns a copy, so the slot can still be compared after the store has changed.
BalloonSlot firstCarrying(const AppStore& store) {
    for (const BalloonSlot& slot : store.state().slots) {
        if (slot.itemId)
            return slot;
    }
    // No balloon carries an item: the caller has to test itemId before using the slot.
    return {};
}

// First in the order of activeItems. With no reminder there a default item comes back, and callers
// test its id for null before they go on.
TaskItem firstReminder(const AppStore& store) {
    for (const TaskItem& item : store.activeItems()) {
        if (item.kind == ItemKind::reminder)
            return item;
    }
    return {};
}

// Tells when a window goes away, and what `probe` said at that moment.
class HideWatch : public QObject {
public:
    // The filter runs before the window's own handling of the event and in the same call, so the
    // probe sees the program exactly as it is while the window goes away. The probe may capture
    // locals by reference; they have to outlive this object.
    HideWatch(QWidget* window, std::function<bool()> probe)
        : probe(std::move(probe)) {
        window->installEventFilter(this);
    }
    // Three answers: unset means the window never hid, otherwise the probe's result at the first
    // hide. Comparing with optional true therefore checks both that it hid and what held then.
    std::optional<bool> seen;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Later hides are ignored, so a second hide during teardown cannot overwrite the first
        // answer.
        if (event->type() == QEvent::Hide && !seen)
            seen = probe();
        // False passes the event on: the watcher observes and never swallows anything.
        return false;
    }

private:
    std::function<bool()> probe;
};
} // namespace

// Qt Test runs the private slots on a single object, so the members below are shared by the tests,
// while a test's delegate lives in a local variable and is gone before the next test starts.
class AppDelegateTest : public QObject {
    Q_OBJECT
private:
    // The value of extra is further command line arguments. The prepare callback receives the
    // scripted hot key, so that its status codes are in place before the launch asks for a
    // registration; setting them on the returned object would be too late for the calls made
    // during launch. Passing false for compositing stands for a display without a compositing
    // manager.
    LaunchedApp launch(const QString& qa, QStringList extra = {},
                       const std::function<void(ScriptedHotKey&)>& prepare = {},
                       bool compositing = true) {
        return DelegateFixtures::launch(directory, qa, clock, extra, prepare, compositing);
    }

    // Deleted with its contents when the test object goes. Reusing a subdirectory name would make
    // a later launch find the earlier test's state.json instead of a fresh directory.
    QTemporaryDir directory;
    // No test in this class moves the clock itself.
    ManualClock clock;

private Q_SLOTS:
    void aNewTestDirectoryIsSeededWithTheSampleState() {
        const QString qa = directory.filePath(QStringLiteral("fresh"));
        auto delegate = launch(qa);
        // Without a path on the command line the store works on state.json inside the test
        // directory.
        QCOMPARE(delegate->appStore()->filePath(), qa + QStringLiteral("/state.json"));
        QCOMPARE(delegate->appStore()->state().slots.size(), 10);
        QCOMPARE(delegate->appStore()->state().items.size(), 5);
        // The seed is on disk as soon as the launch returns, not merely held in memory.
        QVERIFY(QFile::exists(qa + QStringLiteral("/state.json")));
        // The sky is in the preview window, without a start button.
        QVERIFY(delegate->previewController()->window()->isVisible());
        // The refused desktop launch further down finds this flag true, because it was started
        // with --desktop.
        QVERIFY(!delegate->previewController()->allowsDesktop);
    }

    // The state file is there before the launch. Even with a test mode named on the command line
    // it has to be read back unchanged, not replaced by a sample.
    void anExistingTestStateIsKept() {
        const QString qa = directory.filePath(QStringLiteral("kept"));
        QDir().mkpath(qa);
        // Two empty balloons and no items, unlike the seeded sample with its ten slots, so a state
        // that had been replaced could not compare equal.
        const AppState two({{Fixtures::emptyBalloon(0), Fixtures::emptyBalloon(1)}}, {}, false);
        QFile file(qa + QStringLiteral("/state.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(*StateJson::encode(two));
        // Closed before the launch so that the buffered bytes have reached the file when the store
        // reads it.
        file.close();

        auto delegate = launch(qa, {QStringLiteral("--qa-mode"), QStringLiteral("stress")});
        QCOMPARE(delegate->appStore()->state(), two);
    }

    // The list opens on a message the delegate has not shown in this run; the tool tip instead
    // follows the current message and is set again each time one is present.
    void eachDistinctMessageOpensTheListOnce() {
        auto delegate = launch(directory.filePath(QStringLiteral("errors")));
        AppStore& store = *delegate->appStore();
        EditorCoordinator& editor = *delegate->editorCoordinator();
        QVERIFY(!editor.listWindow());
        QCOMPARE(toolTip(delegate), QStringLiteral("Nubiro"));

        // No slot has a freshly made id, so the removal fails and leaves an error message: a cheap
        // way to raise one in these tests.
        store.removeBalloon(QUuid::createUuid());
        QVERIFY(!editor.listWindow()); // delivered through the event loop
        QCoreApplication::processEvents();
        // One turn of the event loop delivers the message, which opens the list and changes the
        // tool tip together.
        QVERIFY(editor.listWindow());
        QCOMPARE(toolTip(delegate), pendingTip);

        // The same message again, after it was cleared, does not reopen the closed list.
        editor.listWindow()->close();
        // Clearing resets the tool tip but does not make the delegate forget that this message has
        // already opened the list.
        store.clearError();
        QCoreApplication::processEvents();
        QCOMPARE(toolTip(delegate), QStringLiteral("Nubiro"));
        // The id is new, but the message text is the same as before, and it is the text that
        // decides whether the list opens.
        store.removeBalloon(QUuid::createUuid());
        QCoreApplication::processEvents();
        QVERIFY(!editor.listWindow());
        QCOMPARE(toolTip(delegate), pendingTip);
    }

    // Raises message A, then B, then A again. A delegate that remembered just the latest message
    // would take the second A for a new one and open the list a third time.
    void aMessageThatReturnsLaterDoesNotReopenTheList() {
        auto delegate = launch(directory.filePath(QStringLiteral("returning")));
        AppStore& store = *delegate->appStore();
        EditorCoordinator& editor = *delegate->editorCoordinator();
        store.removeBalloon(QUuid::createUuid());
        const auto first = store.errorMessage();
        QCoreApplication::processEvents();
        QVERIFY(editor.listWindow());
        editor.listWindow()->close();

        // Asking for zero balloons is refused with a different text, which serves as message B.
        store.addBalloons(0);
        // Without two different texts the rest of the test would prove nothing, so the difference
        // is checked first.
        QVERIFY(store.errorMessage() && store.errorMessage() != first);
        QCoreApplication::processEvents();
        QVERIFY(editor.listWindow());
        editor.listWindow()->close();

        store.removeBalloon(QUuid::createUuid());
        // Confirms that the text really is message A again; otherwise a list that stays shut could
        // have some other cause.
        QCOMPARE(store.errorMessage(), first);
        QCoreApplication::processEvents();
        QVERIFY(!editor.listWindow());
    }

    // The error arises while the store loads, before any test code can act, and still has to open
    // the list and set the tool tip.
    void anUnreadableStateFileOpensTheListAtLaunch() {
        const QString qa = directory.filePath(QStringLiteral("unreadable"));
        QDir().mkpath(qa);
        QFile file(qa + QStringLiteral("/state.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Starts like an object but does not parse as JSON, so the file exists and is readable
        // while its content is not a state.
        file.write("{ this is not a state");
        file.close();
        auto delegate = launch(qa);
        // No processEvents here: the message and the open list are expected as soon as the launch
        // returns.
        QVERIFY(delegate->appStore()->errorMessage().has_value());
        QVERIFY(delegate->editorCoordinator()->listWindow());
        QVERIFY(delegate->editorCoordinator()->listWindow()->isVisible());
        QCOMPARE(toolTip(delegate), pendingTip);
    }

    void aTestStateThatCannotBeLookedAtIsNotSeeded() {
        // A link that loops: something is there, it cannot be looked at, so it is not replaced.
        const QString qa = directory.filePath(QStringLiteral("looping"));
        QDir().mkpath(qa);
        const QString state = qa + QStringLiteral("/state.json");
        // The target is relative, so the link state.json points to its own name in the same
        // directory and cannot be resolved. QFile::exists follows links and reports such a link as
        // absent; a decision to seed based on that alone would treat the directory as new and
        // write over the link.
        QVERIFY(QFile::link(QStringLiteral("state.json"), state));
        auto delegate = launch(qa);
        // Neither the sample nor anything else is loaded: an empty state together with the message
        // below.
        QVERIFY(delegate->appStore()->state().slots.isEmpty());
        QCOMPARE(delegate->appStore()->errorMessage(),
                 std::optional<QString>(
                     QStringLiteral("无法读取已保存的事项，原文件已保留。请检查：") + state));
        QVERIFY(QFileInfo(state).isSymLink());
        // The target was given as a bare name, but symLinkTarget returns an absolute path, so a
        // link to itself yields its own path.
        QCOMPARE(QFileInfo(state).symLinkTarget(), state);
    }

    // While an editor is open the list stays shut, and the message is not counted as shown. The
    // second half proves that by raising the same text again, which now opens the list for the
    // first time.
    void aMessageWhileAnEditorShowsIsNotRecorded() {
        auto delegate = launch(directory.filePath(QStringLiteral("editing")));
        AppStore& store = *delegate->appStore();
        EditorCoordinator& editor = *delegate->editorCoordinator();
        editor.showLongTerm(std::nullopt, std::nullopt);
        store.removeBalloon(QUuid::createUuid());
        QCoreApplication::processEvents();
        QVERIFY(!editor.listWindow());
        QCOMPARE(toolTip(delegate), pendingTip); // the tool tip tells even then

        editor.closeEditor();
        // Clearing and then turning the event loop delivers the change to no message; without it
        // the next failure would repeat an unchanged text and go unnoticed, as the following test
        // shows.
        store.clearError();
        QCoreApplication::processEvents();
        store.removeBalloon(QUuid::createUuid());
        QCoreApplication::processEvents();
        QVERIFY(editor.listWindow());
    }

    // Differs from the test above in leaving out clearError. The message was never recorded as
    // shown, so the list stays shut here purely because the text did not change.
    void theSameMessageTwiceInARowReachesTheSinkOnce() {
        auto delegate = launch(directory.filePath(QStringLiteral("twice")));
        AppStore& store = *delegate->appStore();
        EditorCoordinator& editor = *delegate->editorCoordinator();
        editor.showLongTerm(std::nullopt, std::nullopt);
        store.removeBalloon(QUuid::createUuid());
        QCoreApplication::processEvents();
        editor.closeEditor();
        // Closing the editor leaves the message in place, so the next removal publishes the same
        // value again.
        QVERIFY(store.errorMessage().has_value());

        // Published again unchanged: nothing new for the sink, so the list stays shut.
        store.removeBalloon(QUuid::createUuid());
        QCoreApplication::processEvents();
        QVERIFY(!editor.listWindow());
    }

    // Launched without --desktop, so a direct call to startDesktop must do nothing at all.
    void aTestRunDoesNotStartDesktopFloating() {
        // Even a failed hot key stays quiet: desktop floating is not offered at all.
        auto delegate = launch(directory.filePath(QStringLiteral("desktop")), {},
                               [](ScriptedHotKey& key) { key.registerStatus = 10; });
        // A refused start brings the preview back, as later tests show. Hiding it first means that
        // a preview still hidden afterwards rules out a refusal as well as a start.
        delegate->previewController()->hide();
        delegate->startDesktop();
        QVERIFY(!delegate->previewController()->window()->isVisible());
        QVERIFY(delegate.refusals->isEmpty());
    }

    // Qt Test calls the function with the _data suffix first and then runs the test of the same
    // name once per row.
    void aDesktopStartWithoutTheHotKeyIsRefusedOncePerRun_data() {
        QTest::addColumn<int>("installStatus");
        QTest::addColumn<int>("registerStatus");
        QTest::addColumn<QStringList>("calls");
        // The failing status as text: it ends the alert's message and also keeps the two rows'
        // directories apart.
        QTest::addColumn<QString>("code");
        QTest::newRow("another program holds the keys")
            << 0 << 10 << QStringList{"install", "register"} << QStringLiteral("10");
        // A failed installation is not followed by a registration.
        QTest::newRow("no X11 display")
            << -1 << 0 << QStringList{"install"} << QStringLiteral("-1");
    }
    void aDesktopStartWithoutTheHotKeyIsRefusedOncePerRun() {
        QFETCH(int, installStatus);
        QFETCH(int, registerStatus);
        QFETCH(QStringList, calls);
        QFETCH(QString, code);
        auto delegate = launch(directory.filePath(QStringLiteral("refused-%1").arg(code)),
                               {QStringLiteral("--desktop")}, [&](ScriptedHotKey& key) {
                                   key.installStatus = installStatus;
                                   key.registerStatus = registerStatus;
                               });
        // The calls were recorded during the launch, so the order shows how far the registration
        // got. With an install status of -1 the list stops at install.
        QCOMPARE(delegate.hotKey->calls, calls);
        QCOMPARE(delegate.refusals->size(), 1);
        QCOMPARE(*delegate.toldOverThePreview, QList<bool>{true});
        const RefusalAlert& alert = delegate.refusals->first();
        QCOMPARE(alert.message, QStringLiteral("暂时无法开启桌面漂浮"));
        QCOMPARE(alert.informativeText,
                 QStringLiteral("隐藏快捷键 Control + Alt + Super + H 未能注册，请检查快捷键冲突后"
                                "重新打开应用。仍可使用普通预览窗口。错误码：") +
                     code);
        FlightPreviewController& preview = *delegate->previewController();
        QVERIFY(preview.window()->isVisible());
        // The refusal does not withdraw the offer of the desktop; the menu entry used below still
        // works.
        QVERIFY(preview.allowsDesktop);

        // A later start from the menu brings the preview back without a second alert.
        preview.hide();
        statusEntry(QStringLiteral("desktopItem"))->trigger();
        QVERIFY(preview.window()->isVisible());
        // Still one alert after a second attempt: the hot key refusal is told once per run, unlike
        // the one for a compositor that is not there.
        QCOMPARE(delegate.refusals->size(), 1);
    }

    void aDesktopStartWithTheHotKeyMovesTheSkyOntoTheDesktop() {
        auto delegate =
            launch(directory.filePath(QStringLiteral("held")), {QStringLiteral("--desktop")});
        QCOMPARE(delegate.hotKey->calls, (QStringList{"install", "register"}));
        QVERIFY(delegate.refusals->isEmpty());
        OverlayController& overlay = *delegate->overlayController();
        FlightPreviewController& preview = *delegate->previewController();
        QVERIFY(overlay.desktopEnabled());
        // The overlay makes one panel for each screen, and this launch has a single one. The
        // explicit size_t gives QCOMPARE two operands of the same type.
        QCOMPARE(overlay.surfaces().size(), std::size_t(1));
        QVERIFY(overlay.surfaces().front().panel->isVisible());
        QVERIFY(!showing(preview));
        // One presenter animates at a time: with the sky on the desktop the hidden preview must
        // not keep spending frames.
        QVERIFY(!preview.isAnimating());

        // Again from the menu, after the hot key took it off, with the preview brought back.
        delegate.hotKey->press();
        // The press works at once; no turn of the event loop is needed before the overlay is off.
        QVERIFY(!overlay.desktopEnabled());
        preview.show();
        statusEntry(QStringLiteral("desktopItem"))->trigger();
        QVERIFY(overlay.desktopEnabled());
        QVERIFY(!showing(preview));
        QVERIFY(delegate.refusals->isEmpty());
    }

    void bothPresentersDrawWithOneArtwork() {
        auto delegate =
            launch(directory.filePath(QStringLiteral("art")), {QStringLiteral("--desktop")});
        OverlayController& overlay = *delegate->overlayController();
        FlightPreviewController& preview = *delegate->previewController();
        // Compares addresses, not contents: two equal copies of the artwork would fail.
        QCOMPARE(&overlay.surfaces().front().scene->art(), &preview.scene().art());
        // Taken off the desktop and on again: the new panels draw with it too.
        delegate.hotKey->press();
        preview.show();
        statusEntry(QStringLiteral("desktopItem"))->trigger();
        // The surfaces are fetched again, because taking the sky off the desktop emptied the
        // previous list.
        QCOMPARE(&overlay.surfaces().front().scene->art(), &preview.scene().art());
    }

    // Behind the sky on the desktop the preview keeps up with the store but draws nothing, and
    // its whole sky is there when it is shown.
    void thePreviewBuildsItsSceneOnlyWhenShown() {
        auto delegate =
            launch(directory.filePath(QStringLiteral("unbuilt")), {QStringLiteral("--desktop")});
        FlightPreviewController& preview = *delegate->previewController();
        QVERIFY(delegate->overlayController()->desktopEnabled());
        // The controller already knows its residents although its scene holds no flights: both are
        // checked so that an empty scene cannot come from an empty store.
        QVERIFY(!preview.residentIds().isEmpty());
        QVERIFY(preview.scene().flights().isEmpty());
        const qsizetype residents = preview.residentIds().size();
        delegate->appStore()->addBalloons(1);
        QCoreApplication::processEvents();
        // The new balloon reaches the hidden preview through the event loop, as one more resident
        // and still without a drawn flight.
        QCOMPARE(preview.residentIds().size(), residents + 1);
        QVERIFY(preview.scene().flights().isEmpty());

        delegate.hotKey->press();
        // Taking the sky off the desktop is not enough to build the scene; showing the preview is.
        QVERIFY(preview.scene().flights().isEmpty());
        preview.show();
        // After the show there is one flight for every body in the world, including the balloon
        // added while the window was hidden.
        QCOMPARE(preview.scene().flights().size(), preview.world().bodies().size());
    }

    // Without a compositing manager the panels would black out the desktop: the overlay says so
    // itself, each time, and the sky stays in the preview window.
    void aDesktopStartWithoutACompositorKeepsThePreview() {
        auto delegate = launch(directory.filePath(QStringLiteral("opaque")),
                               {QStringLiteral("--desktop")}, {}, /*compositing=*/false);
        OverlayController& overlay = *delegate->overlayController();
        FlightPreviewController& preview = *delegate->previewController();
        QVERIFY(!overlay.desktopEnabled());
        QVERIFY(overlay.surfaces().empty());
        QVERIFY(showing(preview));
        QVERIFY(preview.isAnimating());
        QCOMPARE(delegate.refusals->size(), 1);
        QCOMPARE(*delegate.toldOverThePreview, QList<bool>{true});
        QCOMPARE(delegate.refusals->first().message, QStringLiteral("暂时无法开启桌面漂浮"));
        // The title is the same as for a refused hot key, so the word for the compositor in the
        // longer text tells the two refusals apart.
        QVERIFY(delegate.refusals->first().informativeText.contains(QStringLiteral("窗口合成器")));

        // From the menu with the preview put away, it comes back rather than leaving no sky.
        preview.hide();
        statusEntry(QStringLiteral("desktopItem"))->trigger();
        QVERIFY(!overlay.desktopEnabled());
        QVERIFY(showing(preview));
        // The preview is back as soon as the entry is triggered, while the second alert needs a
        // turn of the event loop.
        QCoreApplication::processEvents();
        QCOMPARE(delegate.refusals->size(), 2);
        QCOMPARE(*delegate.toldOverThePreview, (QList<bool>{true, true}));
    }

    void aCompositorThatLeavesBringsThePreviewBackWithTheAlert() {
        auto delegate =
            launch(directory.filePath(QStringLiteral("lost")), {QStringLiteral("--desktop")});
        OverlayController& overlay = *delegate->overlayController();
        FlightPreviewController& preview = *delegate->previewController();
        // A static_cast checks nothing at run time: it is right as long as the launch helper
        // supplies the headless windows.
        auto* windows =
            static_cast<HeadlessOverlayWindows*>(delegate->services().overlayWindows.get());
        QVERIFY(overlay.desktopEnabled());
        QVERIFY(!showing(preview));
        // Shows that somebody listens for the loss, and makes sure there is a callback to call
        // below.
        QVERIFY(windows->onCompositorLost);

        // The flag is lowered before the callback runs, so a handler that asks for the
        // compositor's state gets the new answer.
        windows->compositing = false;
        windows->onCompositorLost();
        // The switch from desktop to preview is complete when the callback returns; the alert
        // follows through the event loop.
        QVERIFY(!overlay.desktopEnabled());
        QVERIFY(showing(preview));
        QCoreApplication::processEvents();
        QCOMPARE(delegate.refusals->size(), 1);
        QVERIFY(delegate.refusals->first().informativeText.contains(QStringLiteral("窗口合成器")));
        QCOMPARE(*delegate.toldOverThePreview, QList<bool>{true});

        // Back again: the sky stays in the preview until the user asks for the desktop.
        windows->compositing = true;
        // Gives any queued reaction the chance to run, so that an unwanted return to the desktop
        // would show up in the checks below.
        QCoreApplication::processEvents();
        QVERIFY(!overlay.desktopEnabled());
        QVERIFY(showing(preview));
        QCOMPARE(delegate.refusals->size(), 1);
    }

    void theHotKeyAndTheHideEntryLeaveThePreviewAlone() {
        auto delegate =
            launch(directory.filePath(QStringLiteral("hide")), {QStringLiteral("--desktop")});
        OverlayController& overlay = *delegate->overlayController();
        FlightPreviewController& preview = *delegate->previewController();
        QVERIFY(overlay.desktopEnabled());
        // The panel may be deleted when the sky leaves the desktop. A QPointer turns null in that
        // case, so the later check can accept a deleted panel as well as a hidden one without
        // touching freed memory.
        QPointer<QWidget> panel = overlay.surfaces().front().panel.data();
        delegate.hotKey->press();
        QVERIFY(!overlay.desktopEnabled());
        QVERIFY(overlay.surfaces().empty());
        QVERIFY(!panel || !panel->isVisible());
        // Hiding the desktop sky means no sky at all: the preview is not brought up in its place.
        QVERIFY(!showing(preview));

        statusEntry(QStringLiteral("desktopItem"))->trigger();
        QVERIFY(overlay.desktopEnabled());
        statusEntry(QStringLiteral("hideDesktop"))->trigger();
        QCoreApplication::processEvents();
        QVERIFY(!overlay.desktopEnabled());
        QVERIFY(overlay.surfaces().empty());
        QVERIFY(!showing(preview));

        // Pressed while floating is off, the hot key changes nothing.
        preview.show();
        delegate.hotKey->press();
        QCoreApplication::processEvents();
        QVERIFY(showing(preview));
        QVERIFY(!overlay.desktopEnabled());
    }

    // Four requests, each once on the desktop and once in the preview, make eight rows.
    void requestsGoToThePresenterThatShowsTheSky_data() {
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("floating");
        for (const char* request : {"recall", "test flight", "diagnostics", "snapshot"}) {
            QTest::addRow("%s, on the desktop", request) << QString::fromLatin1(request) << true;
            QTest::addRow("%s, in the preview", request) << QString::fromLatin1(request) << false;
        }
    }
    void requestsGoToThePresenterThatShowsTheSky() {
        QFETCH(QString, request);
        QFETCH(bool, floating);
        // For example route-recall-1 for a recall on the desktop: the flag is written as 0 or 1,
        // and the name keeps the rows' state and output files apart.
        const QString name = QStringLiteral("route-%1-%2").arg(request).arg(floating);
        const QString diagnostics = directory.filePath(name + QStringLiteral("-out/d.json"));
        const QString snapshot = directory.filePath(name + QStringLiteral("-out/sky.png"));
        QStringList extra{QStringLiteral("--diagnostics"), diagnostics,
                          QStringLiteral("--qa-snapshot"), snapshot};
        if (floating)
            extra << QStringLiteral("--desktop");
        auto delegate = launch(directory.filePath(name), extra);
        OverlayController& overlay = *delegate->overlayController();
        FlightPreviewController& preview = *delegate->previewController();
        const AppStore& store = *delegate->appStore();
        QCOMPARE(overlay.desktopEnabled(), floating);
        // Put away either way, to see who brings it up.
        preview.hide();
        // Diagnostics are already written during the launch. Removing that file means whatever is
        // read later was written by the timer fired below.
        QFile::remove(diagnostics);

        bool reachedOverlay = false;
        bool reachedPreview = false;
        if (request == QLatin1String("recall")) {
            // Any balloon with an item will do; a recall is recognised by the presenter having
            // selected that balloon.
            const BalloonSlot slot = firstCarrying(store);
            QVERIFY(slot.itemId);
            delegate->recallItem(*slot.itemId);
            reachedOverlay = overlay.selectedId() == slot.id;
            reachedPreview = preview.selection() == slot.id;
        } else if (request == QLatin1String("test flight")) {
            const TaskItem reminder = firstReminder(store);
            QVERIFY(!reminder.id.isNull());
            delegate->previewReminder(reminder.id);
            const auto flies = [&](const std::optional<PlaneFlight>& plane) {
                // The id matters, not just the presence of a plane, since a starter plane may
                // already be in the air.
                return plane && plane->id == reminder.id;
            };
            reachedOverlay = flies(overlay.world().plane());
            reachedPreview = flies(preview.world().plane());
        } else if (request == QLatin1String("diagnostics")) {
            fire(delegate->findChild<QTimer*>(QStringLiteral("diagnosticsTimer")));
            const QJsonObject written = JsonFiles::readObject(diagnostics);
            reachedOverlay = writtenByTheOverlay(written);
            reachedPreview = writtenByThePreview(written);
        } else {
            fire(delegate->findChild<QTimer*>(QStringLiteral("snapshotTimer")));
            const QImage image(snapshot);
            QVERIFY(!image.isNull());
            // The overlay takes its screen, the preview its canvas.
            reachedOverlay = image.size() == QSize(1440, 900);
            // The preview's window may not exist in the floating rows, so there may be no canvas
            // to compare with.
            const auto* canvas =
                preview.window() ? preview.window()->findChild<FlightSceneView*>() : nullptr;
            reachedPreview = canvas && image.size() == canvas->size();
        }
        // Both presenters are checked, so a request answered twice fails just as one that was lost
        // or went to the wrong side.
        QCOMPARE(reachedOverlay, floating);
        QCOMPARE(reachedPreview, !floating);
        // Only a recall or a test flight in the preview brings the window up.
        const bool shows = !floating && (request == QLatin1String("recall") ||
                                         request == QLatin1String("test flight"));
        QCOMPARE(showing(preview), shows);
    }

    // A test run flies its first reminder, enabled or not, where the sky is shown.
    void aTestRunFliesItsFirstReminder_data() {
        // Four changes to the reminders in two places make eight rows; flies is false just where
        // the reminder was deleted.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("floating");
        QTest::addColumn<bool>("flies");
        for (const bool floating : {false, true}) {
            const char* where = floating ? "desktop" : "preview";
            QTest::addRow("%s, as seeded", where) << QStringLiteral("none") << floating << true;
            QTest::addRow("%s, disabled", where) << QStringLiteral("disable") << floating << true;
            QTest::addRow("%s, a later one added", where)
                << QStringLiteral("add") << floating << true;
            QTest::addRow("%s, no reminder", where)
                << QStringLiteral("delete") << floating << false;
        }
    }
    void aTestRunFliesItsFirstReminder() {
        QFETCH(QString, change);
        QFETCH(bool, floating);
        QFETCH(bool, flies);
        auto delegate =
            launch(directory.filePath(QStringLiteral("first-%1-%2").arg(change).arg(floating)),
                   floating ? QStringList{QStringLiteral("--desktop")} : QStringList{});
        AppStore& store = *delegate->appStore();
        const TaskItem first = firstReminder(store);
        QVERIFY(!first.id.isNull() && first.reminder);
        // The change happens after the launch and before the timer fires, so the delegate has to
        // look the reminder up at that moment. One remembered from the launch would still fly in
        // the rows where it was deleted.
        if (change == QLatin1String("disable"))
            store.setReminderEnabled(first.id, false);
        else if (change == QLatin1String("add"))
            QVERIFY(store.saveReminder(std::nullopt, QStringLiteral("站起来走走"), *first.reminder,
                                       true));
        else if (change == QLatin1String("delete"))
            store.deleteItem(first.id);
        OverlayController& overlay = *delegate->overlayController();
        FlightPreviewController& preview = *delegate->previewController();
        // The lambda returns a copy and asks the presenter afresh on each call, so the plane from
        // before is not altered by what the timer does.
        const auto planeOf = [&] {
            return floating ? overlay.world().plane() : preview.world().plane();
        };
        const std::optional<PlaneFlight> before = planeOf();

        fire(delegate->findChild<QTimer*>(QStringLiteral("testFlightTimer")));
        const std::optional<PlaneFlight> after = planeOf();
        if (flies) {
            QVERIFY(after);
            QCOMPARE(after->id, first.id);
        } else {
            // With no reminder left the timer must leave things as they were: still no plane, or
            // the same plane as before.
            QCOMPARE(after.has_value(), before.has_value());
            if (before)
                QCOMPARE(after->id, before->id);
        }
    }

    void aRoutedRecallBringsThePreviewBack() {
        auto delegate = launch(directory.filePath(QStringLiteral("recall")));
        FlightPreviewController& preview = *delegate->previewController();
        preview.hide();
        const BalloonSlot slot = delegate->appStore()->state().slots.first();
        // Relies on the sample's first balloon carrying an item.
        delegate->recallItem(*slot.itemId);
        QVERIFY(preview.window()->isVisible());
        QCOMPARE(preview.selection(), std::optional<QUuid>(slot.id));
    }

    // The sheet opened from the plane hands its save up through the coordinator; the delegate
    // passes it to both presenters, and the one whose plane opened the sheet relabels that plane
    // in place (a test flight would start a new one); the other keeps its own.
    void aReminderSavedFromThePlanesSheetReachesThePresenters_data() {
        QTest::addColumn<bool>("floating");
        QTest::addColumn<bool>("pausedAfter");
        // The preview holds its plane until its next frame; the overlay lets it fly on as soon
        // as the sheet closes.
        QTest::newRow("the preview's plane") << false << true;
        QTest::newRow("the desktop's plane") << true << false;
    }
    void aReminderSavedFromThePlanesSheetReachesThePresenters() {
        QFETCH(bool, floating);
        QFETCH(bool, pausedAfter);
        auto delegate = launch(directory.filePath(QStringLiteral("saved-%1").arg(floating)),
                               floating ? QStringList{QStringLiteral("--desktop")} : QStringList{});
        FlightPreviewController& preview = *delegate->previewController();
        OverlayController& overlay = *delegate->overlayController();
        EditorCoordinator& editor = *delegate->editorCoordinator();
        QCOMPARE(overlay.desktopEnabled(), floating);
        const auto planeOf = [&](bool desktop) {
            return desktop ? overlay.world().plane() : preview.world().plane();
        };
        // The starter's id differs between the presenters, so the plane on view is picked by the
        // mode and the other presenter's id is kept for the last check.
        const QUuid starter =
            floating ? overlay.starterPlaneId() : preview.starterPlaneIdentifier();
        const QUuid otherStarter =
            floating ? preview.starterPlaneIdentifier() : overlay.starterPlaneId();
        const std::optional<PlaneFlight> otherBefore = planeOf(!floating);
        QVERIFY(planeOf(floating));
        QCOMPARE(planeOf(floating)->id, starter);
        // Emitting the scene's signal stands in for a click on the plane, so the test does not
        // depend on where the plane is drawn.
        if (floating)
            Q_EMIT overlay.surfaces().front().scene->selected(
                {starter, FlightScene::ObjectKind::plane});
        else
            Q_EMIT preview.scene().selected({starter, FlightScene::ObjectKind::plane});
        const PlaneFlight before = *planeOf(floating);
        // Opening the sheet pauses the plane. The copy is taken after that, so the position
        // compared later is the one the plane stopped at.
        QVERIFY(before.isPaused);

        // The cast gives null if some other editor opened, which the next line turns into a
        // failure.
        auto* sheet = qobject_cast<ReminderEditorView*>(editor.editorWindow()->content());
        QVERIFY(sheet);
        sheet->titleField()->setText(QStringLiteral("伸个懒腰"));
        sheet->saveButton()->click();
        QVERIFY(!editor.isEditorVisible());
        // The item is looked up by its new title, since the test does not know beforehand which id
        // it has in the store.
        const auto saved = std::find_if(
            delegate->appStore()->state().items.begin(), delegate->appStore()->state().items.end(),
            [](const TaskItem& item) { return item.title == QStringLiteral("伸个懒腰"); });
        QVERIFY(saved != delegate->appStore()->state().items.end());

        // The id and title must be the saved reminder's while position and route are still the old
        // ones. A fresh flight would begin its route anew, so this separates relabelling from
        // restarting.
        const auto relabelled = [&](const std::optional<PlaneFlight>& plane) {
            return plane && plane->id == saved->id && plane->title == saved->title &&
                   plane->position == before.position && plane->route == before.route &&
                   plane->isPaused == pausedAfter;
        };
        QVERIFY(relabelled(planeOf(floating)));
        // The other presenter heard of it too, and left its own plane alone.
        QCOMPARE(planeOf(!floating).has_value(), otherBefore.has_value());
        if (otherBefore)
            QCOMPARE(planeOf(!floating)->id, otherStarter);
    }

    // The sheet's test flight goes the same way up and starts a fresh plane for the reminder.
    void aTestFlightFromTheReminderSheetFliesInThePresenter() {
        auto delegate = launch(directory.filePath(QStringLiteral("test-flight")));
        FlightPreviewController& preview = *delegate->previewController();
        EditorCoordinator& editor = *delegate->editorCoordinator();
        // A copy of the list, so the iterator into it stays valid whatever the sheet does to the
        // store.
        const QList<TaskItem> items = delegate->appStore()->state().items;
        const auto reminder = std::find_if(items.begin(), items.end(), [](const TaskItem& item) {
            return item.kind == ItemKind::reminder;
        });
        QVERIFY(reminder != items.end());
        QVERIFY(preview.world().plane());
        // The starter plane is in the air first, so finding the reminder's id afterwards proves
        // that the plane was replaced.
        QCOMPARE(preview.world().plane()->id, preview.starterPlaneIdentifier());

        editor.showReminder(reminder->id, std::nullopt);
        auto* sheet = qobject_cast<ReminderEditorView*>(editor.editorWindow()->content());
        QVERIFY(sheet);
        sheet->previewButton()->click();
        const std::optional<PlaneFlight> plane = preview.world().plane();
        QVERIFY(plane);
        QCOMPARE(plane->id, reminder->id);
        QCOMPARE(plane->title, reminder->title);
        // No frame runs between the click and this check, so a newly started plane has flown no
        // distance yet. A relabelled starter plane would also fail the id check above.
        QCOMPARE(plane->progress, 0.0);
        QVERIFY(!plane->isPaused);
    }

    // The same end state is expected whether shutdown comes from the application or from the quit
    // entry, and wherever the sky is shown.
    void shutdownStopsEverythingInOrder_data() {
        QTest::addColumn<bool>("fromTheMenu");
        QTest::addColumn<bool>("floating");
        QTest::newRow("the application terminates") << false << false;
        QTest::newRow("the quit entry") << true << false;
        QTest::newRow("the quit entry, floating") << true << true;
    }
    void shutdownStopsEverythingInOrder() {
        QFETCH(bool, fromTheMenu);
        QFETCH(bool, floating);
        const QString name = QStringLiteral("%1-%2").arg(fromTheMenu).arg(floating);
        const QString path =
            directory.filePath(QStringLiteral("out-%1/diagnostics.json").arg(name));
        QStringList extra{QStringLiteral("--diagnostics"), path};
        if (floating)
            extra << QStringLiteral("--desktop");
        auto delegate = launch(directory.filePath(QStringLiteral("shutdown-") + name), extra);
        FlightPreviewController& preview = *delegate->previewController();
        OverlayController& overlay = *delegate->overlayController();
        QCOMPARE(overlay.desktopEnabled(), floating);
        auto* timer = delegate->findChild<QTimer*>(QStringLiteral("diagnosticsTimer"));
        QVERIFY(timer && timer->isActive());
        QVERIFY(QFile::exists(path)); // written at launch
        // The file from the launch is deleted, so the one read after shutdown must be the final
        // one.
        QFile::remove(path);
        // The sky that shows is still up when the hot key goes.
        bool skyShownAtUnregister = false;
        // The callback runs in the middle of the shutdown and records what was on screen then;
        // afterwards everything is closed and that order could no longer be seen.
        delegate.hotKey->onUnregister = [&] {
            skyShownAtUnregister = floating ? !overlay.surfaces().empty() &&
                                                  overlay.surfaces().front().panel->isVisible()
                                            : showing(preview);
        };
        if (floating)
            preview.show(); // so that there is a window to close
        // The overlay stops last: it still runs its schedule while the preview closes.
        HideWatch previewClosing(preview.window(), [&] { return overlay.scheduler()->isActive(); });

        // Both ways have to be finished when the call returns, because the checks follow without a
        // turn of the event loop.
        if (fromTheMenu)
            statusEntry(QStringLiteral("quit"))->trigger();
        else
            delegate->applicationWillTerminate();

        // A diagnostics timer left running could write once more after the presenters have
        // stopped.
        QVERIFY(!timer->isActive());
        // The last diagnostics come from the sky as it still shows.
        const QJsonObject values = JsonFiles::readObject(path);
        QCOMPARE(writtenByTheOverlay(values), floating);
        if (!floating)
            QCOMPARE(values.value("visible").toBool(), true);
        // The same number of residents is expected from either presenter, since both follow the
        // one store.
        QCOMPARE(values.value("residentCount").toInt(), 11);
        // The hot key goes before the preview closes; then the preview stops, then the overlay.
        QCOMPARE(delegate.hotKey->calls,
                 (QStringList{"install", "register", "unregister", "remove"}));
        QVERIFY(skyShownAtUnregister);
        QVERIFY(!preview.isAnimating());
        QVERIFY(!preview.window()->isVisible());
        // True needs two things: the preview window did hide, and the overlay's scheduler was
        // still active at that moment.
        QCOMPARE(previewClosing.seen, std::optional<bool>(true));
        QVERIFY(!overlay.scheduler()->isActive());
        QVERIFY(!overlay.animation());
        QVERIFY(overlay.surfaces().empty());

        // Once is enough, whoever asks again.
        delegate->applicationWillTerminate();
        // The four calls are install, register, unregister and remove; a repeated shutdown must
        // not add another.
        QCOMPARE(delegate.hotKey->calls.size(), 4);
    }

    // Without a tray a windowless run could not be reached again, so closing the last window has
    // to end it. The rows say which second window keeps it going after the preview has closed.
    void withoutATrayTheRunEndsWithTheLastWindow_data() {
        QTest::addColumn<QString>("open");
        QTest::addColumn<bool>("endsWithThePreview");
        QTest::newRow("nothing else") << QString() << true;
        // What the user is writing there would be lost.
        QTest::newRow("a sheet") << QStringLiteral("sheet") << false;
        QTest::newRow("the all-items window") << QStringLiteral("list") << false;
        QTest::newRow("the add-balloons window") << QStringLiteral("add") << false;
        // An alert only tells; it keeps nothing going.
        QTest::newRow("an alert") << QStringLiteral("alert") << true;
    }
    void withoutATrayTheRunEndsWithTheLastWindow() {
        QFETCH(QString, open);
        QFETCH(bool, endsWithThePreview);
        // The offscreen platform has no tray: nothing could bring a window back.
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        // As in the app: only the delegate decides that the run ends.
        QApplication::setQuitOnLastWindowClosed(false);
        auto delegate = launch(directory.filePath(QStringLiteral("closing-") + open));
        EditorCoordinator& editor = *delegate->editorCoordinator();
        // Stays null in the rows with nothing else open and with an alert, where closing the
        // preview is expected to end the run by itself.
        QWidget* other = nullptr;
        if (open == QLatin1String("sheet")) {
            editor.showLongTerm(std::nullopt, std::nullopt);
            other = editor.editorWindow();
        } else if (open == QLatin1String("list")) {
            editor.showList();
            other = editor.listWindow();
        } else if (open == QLatin1String("add")) {
            editor.showAddBalloons();
            other = editor.addWindow();
        } else if (open == QLatin1String("alert")) {
            presentAlert(RefusalAlert{QStringLiteral("暂时无法开启桌面漂浮"), QString()});
        }
        if (other)
            QVERIFY(other->isVisible());
        // Unregistering the hot key is part of the shutdown, so its presence in the recorded calls
        // marks a run that has ended.
        const auto ended = [&] {
            return delegate.hotKey->calls.contains(QStringLiteral("unregister"));
        };

        PreviewWindow* preview = delegate->previewController()->window();
        std::optional<bool> endedWithThePreview;
        // Delayed into the event loop started below: a quit asked for before exec runs would have
        // no effect.
        QTimer::singleShot(0, preview, [&] {
            preview->close();
            // Queued behind whatever the close queued.
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    // The answer is taken before the other window is touched, so it tells what
                    // closing the preview alone did.
                    endedWithThePreview = ended();
                    // If the run is still going, the second window is closed as well and now has
                    // to end it as the last one.
                    if (!*endedWithThePreview && other)
                        other->close();
                },
                Qt::QueuedConnection);
        });
        // A run that never ends is stopped after five seconds with status 1, which fails the
        // status check instead of hanging the whole test program.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(5000);
        const int status = QCoreApplication::exec();
        // The default is restored before the first check, because a failing QCOMPARE returns at
        // once and would leave the setting changed for later tests.
        QApplication::setQuitOnLastWindowClosed(true);
        QCOMPARE(status, 0);
        // An optional, so a check that never ran differs from one that found the run still going.
        QCOMPARE(endedWithThePreview, std::optional<bool>(endsWithThePreview));
        // Through the ordinary shutdown, with what was open when the last window closed kept.
        QVERIFY(ended());
    }

    // The counterpart of the test above: again there is no tray and the last window closes, but
    // panels on the desktop keep the run alive.
    void closingThePreviewWithoutATrayWhileFloatingGoesOn() {
        // The sky on the desktop is the app's face then; the hot key takes it off.
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        QApplication::setQuitOnLastWindowClosed(false);
        auto delegate = launch(directory.filePath(QStringLiteral("closing-floating")),
                               {QStringLiteral("--desktop")});
        QVERIFY(delegate->overlayController()->desktopEnabled());
        // Shows the preview beside the floating sky, which goes on unchanged; this gives the test
        // a window to close.
        delegate->showPreview();
        PreviewWindow* preview = delegate->previewController()->window();
        QVERIFY(preview->isVisible());
        QTimer::singleShot(0, preview, [preview] {
            preview->close();
            // Queued behind whatever the close queued: a quit it asked for has run by then.
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(7); }, Qt::QueuedConnection);
        });
        const int status = QCoreApplication::exec();
        QApplication::setQuitOnLastWindowClosed(true);
        // The status the test itself passes to exit, from the step queued after the close.
        QCOMPARE(status, 7);
        QVERIFY(!preview->isVisible());
        // No unregister call means that closing the preview did not start the shutdown.
        QVERIFY(!delegate.hotKey->calls.contains(QStringLiteral("unregister")));
        QVERIFY(delegate->overlayController()->desktopEnabled());
    }
};

// Creates the QApplication that the widgets need and runs the slots. The test class is declared in
// a source file, so the generated meta-object code has to be included after it.
QTEST_MAIN(AppDelegateTest)
#include "tst_appdelegate.moc"
