#pragma once

#include "AppMain/LaunchOptions.h"
#include "Platform/PlatformServices.h"

#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

class AppStore;
class Clock;
class EditorCoordinator;
class FlightPreviewController;
class QTimer;

// Owns the store, the sheet coordinator and the presenters for the whole run: starts them in
// order, routes requests to the presenter that shows the sky, turns store errors into the
// all-items window, runs the test timers and shuts everything down in order.
class VeluraAppDelegate final : public QObject {
    Q_OBJECT
public:
    static constexpr int diagnosticsIntervalMs = 2000;
    static constexpr int snapshotDelayMs = 3000;
    static constexpr int reminderPreviewDelayMs = 5000;

    // `options` were parsed before the application object existed; `platform` and `clock` are
    // the services chosen at start-up.
    VeluraAppDelegate(LaunchOptions options, PlatformServices platform, const Clock& clock,
                      QObject* parent = nullptr);
    ~VeluraAppDelegate() override;

    void applicationDidFinishLaunching();
    void applicationWillTerminate();

    void startDesktop();
    void hideDesktop();
    void recallItem(const QUuid& id);
    void previewReminder(const QUuid& id);

    AppStore* appStore() const { return store.get(); }
    EditorCoordinator* editorCoordinator() const { return editor.get(); }
    FlightPreviewController* previewController() const { return preview.get(); }
    const PlatformServices& services() const { return platform; }

private:
    // Desktop floating does not exist yet: the preview shows the sky and gets every request.
    bool desktopEnabled() const { return false; }
    void createStore();
    void subscribeToErrors();
    void receiveError(const std::optional<QString>& message);
    void writeDiagnostics();
    void writeSnapshot(const QString& path);
    void previewFirstReminder();

    LaunchOptions options;
    PlatformServices platform;
    const Clock& clock;

    std::unique_ptr<AppStore> store;
    std::unique_ptr<EditorCoordinator> editor;
    std::unique_ptr<FlightPreviewController> preview;

    QMetaObject::Connection errorSubscription;
    // The last message let through, so consecutive duplicates are dropped.
    std::optional<std::optional<QString>> lastError;
    QTimer* diagnosticsTimer = nullptr;
    std::optional<QString> diagnosticsPath;
    QSet<QString> displayedErrors;
    bool previewOnlyQA = false;
    bool terminated = false;
};
