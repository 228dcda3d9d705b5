#include "AppMain/VeluraAppDelegate.h"
#include "AppStore/AppStore.h"
#include "AppViews/ReminderEditorView.h"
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
#include "Platform/FixedPointer.h"
#include "Platform/FixedScreens.h"
#include "Platform/HeadlessSpaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {
PlatformServices headless() {
    PlatformServices services;
    services.screens = std::make_unique<FixedScreens>(QList<ScreenInfo>{
        FixedScreens::screen(Rect(0, 0, 1440, 900), QStringLiteral("eDP-1"), 25)});
    services.pointer = std::make_unique<FixedPointer>(Point{720, 450});
    services.spaces = std::make_unique<HeadlessSpaces>();
    return services;
}
} // namespace

class AppDelegateTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<VeluraAppDelegate> launch(const QString& qa, QStringList extra = {}) {
        QStringList arguments{QStringLiteral("--qa-directory"), qa};
        arguments += extra;
        const LaunchOptions options =
            LaunchOptions::parse(arguments, directory.filePath(QStringLiteral("daily")));
        auto delegate = std::make_unique<VeluraAppDelegate>(options, headless(), clock);
        delegate->applicationDidFinishLaunching();
        QCoreApplication::processEvents(); // the error subscription's first value
        return delegate;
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

        store.removeBalloon(QUuid::createUuid());
        QVERIFY(!editor.listWindow()); // delivered through the event loop
        QCoreApplication::processEvents();
        QVERIFY(editor.listWindow());

        // The same message again, after it was cleared, does not reopen the closed list.
        editor.listWindow()->close();
        store.clearError();
        store.removeBalloon(QUuid::createUuid());
        QCoreApplication::processEvents();
        QVERIFY(!editor.listWindow());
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

        editor.closeEditor();
        store.clearError();
        QCoreApplication::processEvents();
        store.removeBalloon(QUuid::createUuid());
        QCoreApplication::processEvents();
        QVERIFY(editor.listWindow());
    }

    void aTestRunDoesNotStartDesktopFloating() {
        auto delegate = launch(directory.filePath(QStringLiteral("desktop")));
        delegate->previewController()->hide();
        delegate->startDesktop();
        QVERIFY(!delegate->previewController()->window()->isVisible());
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

    void shutdownWritesTheLastDiagnostics() {
        const QString path = directory.filePath(QStringLiteral("out/diagnostics.json"));
        auto delegate = launch(directory.filePath(QStringLiteral("shutdown")),
                               {QStringLiteral("--diagnostics"), path});
        QVERIFY(QFile::exists(path)); // written at launch
        QFile::remove(path);
        delegate->applicationWillTerminate();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject values = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(values.value("visible").toBool(), true);
        QCOMPARE(values.value("residentCount").toInt(), 11);
        QVERIFY(!delegate->previewController()->isAnimating());
        QVERIFY(!delegate->previewController()->window()->isVisible());
    }
};

QTEST_MAIN(AppDelegateTest)
#include "tst_appdelegate.moc"
