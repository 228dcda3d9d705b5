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
#include "GlassTheme/FlightButton.h"
#include "GlassTheme/WritingField.h"
#include "Models/Clock.h"
#include "Models/StateJson.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
QString toolTip(const LaunchedApp& app) {
    auto* item = app->findChild<QSystemTrayIcon*>(QStringLiteral("statusItem"));
    return item ? item->toolTip() : QString();
}

QAction* statusEntry(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("statusMenu"))
            return widget->findChild<QAction*>(name);
    }
    return nullptr;
}

const QString pendingTip = QStringLiteral("Nubiro · 有一项操作需要检查");
} // namespace

class AppDelegateTest : public QObject {
    Q_OBJECT
private:
    LaunchedApp launch(const QString& qa, QStringList extra = {},
                       const std::function<void(ScriptedHotKey&)>& prepare = {}) {
        return DelegateFixtures::launch(directory, qa, clock, extra, prepare);
    }

    QTemporaryDir directory;
    ManualClock clock;

private Q_SLOTS:
    void aNewTestDirectoryIsSeededWithTheSampleState() {
        const QString qa = directory.filePath(QStringLiteral("fresh"));
        auto delegate = launch(qa);
        QCOMPARE(delegate->appStore()->filePath(), qa + QStringLiteral("/state.json"));
        QCOMPARE(delegate->appStore()->state().slots.size(), 10);
        QCOMPARE(delegate->appStore()->state().items.size(), 5);
        QVERIFY(QFile::exists(qa + QStringLiteral("/state.json")));
        // The sky is in the preview window, without a start button.
        QVERIFY(delegate->previewController()->window()->isVisible());
        QVERIFY(!delegate->previewController()->allowsDesktop);
    }

    void anExistingTestStateIsKept() {
        const QString qa = directory.filePath(QStringLiteral("kept"));
        QDir().mkpath(qa);
        const AppState two({{Fixtures::emptyBalloon(0), Fixtures::emptyBalloon(1)}}, {}, false);
        QFile file(qa + QStringLiteral("/state.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(*StateJson::encode(two));
        file.close();

        auto delegate = launch(qa, {QStringLiteral("--qa-mode"), QStringLiteral("stress")});
        QCOMPARE(delegate->appStore()->state(), two);
    }

    void eachDistinctMessageOpensTheListOnce() {
        auto delegate = launch(directory.filePath(QStringLiteral("errors")));
        AppStore& store = *delegate->appStore();
        EditorCoordinator& editor = *delegate->editorCoordinator();
        QVERIFY(!editor.listWindow());
        QCOMPARE(toolTip(delegate), QStringLiteral("Nubiro"));

        store.removeBalloon(QUuid::createUuid());
        QVERIFY(!editor.listWindow()); // delivered through the event loop
        QCoreApplication::processEvents();
        QVERIFY(editor.listWindow());
        QCOMPARE(toolTip(delegate), pendingTip);

        // The same message again, after it was cleared, does not reopen the closed list.
        editor.listWindow()->close();
        store.clearError();
        QCoreApplication::processEvents();
        QCOMPARE(toolTip(delegate), QStringLiteral("Nubiro"));
        store.removeBalloon(QUuid::createUuid());
        QCoreApplication::processEvents();
        QVERIFY(!editor.listWindow());
        QCOMPARE(toolTip(delegate), pendingTip);
    }

    void aMessageThatReturnsLaterDoesNotReopenTheList() {
        auto delegate = launch(directory.filePath(QStringLiteral("returning")));
        AppStore& store = *delegate->appStore();
        EditorCoordinator& editor = *delegate->editorCoordinator();
        store.removeBalloon(QUuid::createUuid());
        const auto first = store.errorMessage();
        QCoreApplication::processEvents();
        QVERIFY(editor.listWindow());
        editor.listWindow()->close();

        store.addBalloons(0);
        QVERIFY(store.errorMessage() && store.errorMessage() != first);
        QCoreApplication::processEvents();
        QVERIFY(editor.listWindow());
        editor.listWindow()->close();

        store.removeBalloon(QUuid::createUuid());
        QCOMPARE(store.errorMessage(), first);
        QCoreApplication::processEvents();
        QVERIFY(!editor.listWindow());
    }

    void anUnreadableStateFileOpensTheListAtLaunch() {
        const QString qa = directory.filePath(QStringLiteral("unreadable"));
        QDir().mkpath(qa);
        QFile file(qa + QStringLiteral("/state.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{ this is not a state");
        file.close();
        auto delegate = launch(qa);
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
        QVERIFY(QFile::link(QStringLiteral("state.json"), state));
        auto delegate = launch(qa);
        QVERIFY(delegate->appStore()->state().slots.isEmpty());
        QCOMPARE(delegate->appStore()->errorMessage(),
                 std::optional<QString>(
                     QStringLiteral("无法读取已保存的事项，原文件已保留。请检查：") + state));
        QVERIFY(QFileInfo(state).isSymLink());
        QCOMPARE(QFileInfo(state).symLinkTarget(), state);
    }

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
        store.clearError();
        QCoreApplication::processEvents();
        store.removeBalloon(QUuid::createUuid());
        QCoreApplication::processEvents();
        QVERIFY(editor.listWindow());
    }

    void theSameMessageTwiceInARowReachesTheSinkOnce() {
        auto delegate = launch(directory.filePath(QStringLiteral("twice")));
        AppStore& store = *delegate->appStore();
        EditorCoordinator& editor = *delegate->editorCoordinator();
        editor.showLongTerm(std::nullopt, std::nullopt);
        store.removeBalloon(QUuid::createUuid());
        QCoreApplication::processEvents();
        editor.closeEditor();
        QVERIFY(store.errorMessage().has_value());

        // Published again unchanged: nothing new for the sink, so the list stays shut.
        store.removeBalloon(QUuid::createUuid());
        QCoreApplication::processEvents();
        QVERIFY(!editor.listWindow());
    }

    void aTestRunDoesNotStartDesktopFloating() {
        // Even a failed hot key stays quiet: desktop floating is not offered at all.
        auto delegate = launch(directory.filePath(QStringLiteral("desktop")), {},
                               [](ScriptedHotKey& key) { key.registerStatus = 10; });
        delegate->previewController()->hide();
        delegate->startDesktop();
        QVERIFY(!delegate->previewController()->window()->isVisible());
        QVERIFY(delegate.refusals->isEmpty());
    }

    void aDesktopStartWithoutTheHotKeyIsRefusedOncePerRun_data() {
        QTest::addColumn<int>("installStatus");
        QTest::addColumn<int>("registerStatus");
        QTest::addColumn<QStringList>("calls");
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
        QCOMPARE(delegate.hotKey->calls, calls);
        QCOMPARE(delegate.refusals->size(), 1);
        const RefusalAlert& alert = delegate.refusals->first();
        QCOMPARE(alert.message, QStringLiteral("暂时无法开启桌面漂浮"));
        QCOMPARE(alert.informativeText,
                 QStringLiteral("隐藏快捷键 Control + Alt + Super + H 未能注册，请检查快捷键冲突后"
                                "重新打开应用。仍可使用普通预览窗口。错误码：") +
                     code);
        FlightPreviewController& preview = *delegate->previewController();
        QVERIFY(preview.window()->isVisible());
        QVERIFY(preview.allowsDesktop);

        // A later start from the menu brings the preview back without a second alert.
        preview.hide();
        statusEntry(QStringLiteral("desktopItem"))->trigger();
        QVERIFY(preview.window()->isVisible());
        QCOMPARE(delegate.refusals->size(), 1);
    }

    void aDesktopStartWithTheHotKeyIsNotRefused() {
        auto delegate =
            launch(directory.filePath(QStringLiteral("held")), {QStringLiteral("--desktop")});
        QCOMPARE(delegate.hotKey->calls, (QStringList{"install", "register"}));
        QVERIFY(delegate.refusals->isEmpty());
        QVERIFY(delegate->previewController()->window()->isVisible());
    }

    void theHotKeyAndTheHideEntryLeaveThePreviewAlone() {
        auto delegate =
            launch(directory.filePath(QStringLiteral("hide")), {QStringLiteral("--desktop")});
        FlightPreviewController& preview = *delegate->previewController();
        preview.hide();
        delegate.hotKey->press();
        statusEntry(QStringLiteral("hideDesktop"))->trigger();
        QCoreApplication::processEvents();
        QVERIFY(!preview.window()->isVisible());
        preview.show();
        delegate.hotKey->press();
        QCoreApplication::processEvents();
        QVERIFY(preview.window()->isVisible());
    }

    void aRoutedRecallBringsThePreviewBack() {
        auto delegate = launch(directory.filePath(QStringLiteral("recall")));
        FlightPreviewController& preview = *delegate->previewController();
        preview.hide();
        const BalloonSlot slot = delegate->appStore()->state().slots.first();
        delegate->recallItem(*slot.itemId);
        QVERIFY(preview.window()->isVisible());
        QCOMPARE(preview.selection(), std::optional<QUuid>(slot.id));
    }

    // The sheet opened from the plane hands its save up through the coordinator; the delegate
    // passes it to the presenters, and the one whose plane opened the sheet relabels that plane
    // in place (a test flight would start a new one). The overlay joins the preview here.
    void aReminderSavedFromThePlanesSheetReachesThePresenters() {
        auto delegate = launch(directory.filePath(QStringLiteral("saved")));
        FlightPreviewController& preview = *delegate->previewController();
        EditorCoordinator& editor = *delegate->editorCoordinator();
        QVERIFY(preview.world().plane());
        const QUuid starter = preview.starterPlaneIdentifier();
        QCOMPARE(preview.world().plane()->id, starter);
        preview.scene().onSelect(starter, true);
        const PlaneFlight before = *preview.world().plane();
        QVERIFY(before.isPaused);

        auto* sheet = qobject_cast<ReminderEditorView*>(editor.editorWindow()->content());
        QVERIFY(sheet);
        sheet->titleField()->setText(QStringLiteral("伸个懒腰"));
        sheet->saveButton()->click();
        QVERIFY(!editor.isEditorVisible());
        const auto saved = std::find_if(
            delegate->appStore()->state().items.begin(), delegate->appStore()->state().items.end(),
            [](const TaskItem& item) { return item.title == QStringLiteral("伸个懒腰"); });
        QVERIFY(saved != delegate->appStore()->state().items.end());

        const auto relabelled = [&](const std::optional<PlaneFlight>& plane) {
            return plane && plane->id == saved->id && plane->title == saved->title &&
                   plane->position == before.position && plane->route == before.route &&
                   plane->isPaused;
        };
        QVERIFY(relabelled(preview.world().plane()));
    }

    // The sheet's test flight goes the same way up and starts a fresh plane for the reminder.
    void aTestFlightFromTheReminderSheetFliesInThePresenter() {
        auto delegate = launch(directory.filePath(QStringLiteral("test-flight")));
        FlightPreviewController& preview = *delegate->previewController();
        EditorCoordinator& editor = *delegate->editorCoordinator();
        const QList<TaskItem> items = delegate->appStore()->state().items;
        const auto reminder = std::find_if(items.begin(), items.end(), [](const TaskItem& item) {
            return item.kind == ItemKind::reminder;
        });
        QVERIFY(reminder != items.end());
        QVERIFY(preview.world().plane());
        QCOMPARE(preview.world().plane()->id, preview.starterPlaneIdentifier());

        editor.showReminder(reminder->id, std::nullopt);
        auto* sheet = qobject_cast<ReminderEditorView*>(editor.editorWindow()->content());
        QVERIFY(sheet);
        sheet->previewButton()->click();
        const std::optional<PlaneFlight> plane = preview.world().plane();
        QVERIFY(plane);
        QCOMPARE(plane->id, reminder->id);
        QCOMPARE(plane->title, reminder->title);
        QCOMPARE(plane->progress, 0.0);
        QVERIFY(!plane->isPaused);
    }

    void shutdownStopsEverythingInOrder_data() {
        QTest::addColumn<bool>("fromTheMenu");
        QTest::newRow("the application terminates") << false;
        QTest::newRow("the quit entry") << true;
    }
    void shutdownStopsEverythingInOrder() {
        QFETCH(bool, fromTheMenu);
        const QString path =
            directory.filePath(QStringLiteral("out-%1/diagnostics.json").arg(fromTheMenu));
        auto delegate = launch(directory.filePath(QStringLiteral("shutdown-%1").arg(fromTheMenu)),
                               {QStringLiteral("--diagnostics"), path});
        FlightPreviewController& preview = *delegate->previewController();
        auto* timer = delegate->findChild<QTimer*>(QStringLiteral("diagnosticsTimer"));
        QVERIFY(timer && timer->isActive());
        QVERIFY(QFile::exists(path)); // written at launch
        QFile::remove(path);
        bool previewShownAtUnregister = false;
        delegate.hotKey->onUnregister = [&] {
            previewShownAtUnregister = preview.window()->isVisible();
        };

        if (fromTheMenu)
            statusEntry(QStringLiteral("quit"))->trigger();
        else
            delegate->applicationWillTerminate();

        QVERIFY(!timer->isActive());
        // The last diagnostics come from the sky as it still shows.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject values = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(values.value("visible").toBool(), true);
        QCOMPARE(values.value("residentCount").toInt(), 11);
        // The hot key goes before the preview closes; then the preview stops.
        QCOMPARE(delegate.hotKey->calls,
                 (QStringList{"install", "register", "unregister", "remove"}));
        QVERIFY(previewShownAtUnregister);
        QVERIFY(!preview.isAnimating());
        QVERIFY(!preview.window()->isVisible());

        // Once is enough, whoever asks again.
        delegate->applicationWillTerminate();
        QCOMPARE(delegate.hotKey->calls.size(), 4);
    }

    void closingThePreviewWithoutATrayEndsTheRun() {
        // The offscreen platform has no tray: nothing could bring the window back. Open sheets
        // do not keep the run going, they were opened from the sky.
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        // As in the app: only the delegate decides that the run ends.
        QApplication::setQuitOnLastWindowClosed(false);
        auto delegate = launch(directory.filePath(QStringLiteral("closing")));
        delegate->editorCoordinator()->showList();
        QVERIFY(delegate->editorCoordinator()->listWindow());
        PreviewWindow* preview = delegate->previewController()->window();
        QTimer::singleShot(0, preview, [preview] { preview->close(); });
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(5000);
        const int status = QCoreApplication::exec();
        QApplication::setQuitOnLastWindowClosed(true);
        QCOMPARE(status, 0);
        // Through the ordinary shutdown.
        QVERIFY(delegate.hotKey->calls.contains(QStringLiteral("unregister")));
    }
};

QTEST_MAIN(AppDelegateTest)
#include "tst_appdelegate.moc"
