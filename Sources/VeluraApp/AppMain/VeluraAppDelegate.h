#pragma once

#include "AppMain/LaunchOptions.h"
#include "GlassTheme/RefusalAlert.h"
#include "Platform/PlatformServices.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <optional>

class AppStore;
class Clock;
class EditorCoordinator;
class FlightArt;
class FlightPreviewController;
class OverlayController;
class QAction;
class QMenu;
class QMenuBar;
class QRandomGenerator;
class QSystemTrayIcon;
class QTimer;

// Owns the store, the sheet coordinator and the presenters for the whole run: starts them in
// order, builds the status item with its menu, the main menu and the hide hot key, routes
// requests to the presenter that shows the sky, turns store errors into the status item's tool
// tip and the all-items window, runs the test timers and shuts everything down in order.
class VeluraAppDelegate final : public QObject {
    Q_OBJECT
public:
    static constexpr int diagnosticsIntervalMs = 2000;
    static constexpr int snapshotDelayMs = 3000;
    static constexpr int reminderPreviewDelayMs = 5000;

    // `options` were parsed before the application object existed; `platform`, `clock` and
    // `random` (the store's chance) are the services chosen at start-up; `presentRefusal` tells
    // the user about a refused request (the alert window in the app).
    VeluraAppDelegate(LaunchOptions options, PlatformServices platform, const Clock& clock,
                      QRandomGenerator& random, RefusalPresenter presentRefusal,
                      QObject* parent = nullptr);
    ~VeluraAppDelegate() override;

    void applicationDidFinishLaunching();
    void applicationWillTerminate();

    void showPreview();
    void startDesktop();
    void hideDesktop();
    void recallItem(const QUuid& id);
    void previewReminder(const QUuid& id);

    AppStore* appStore() const { return m_store.get(); }
    EditorCoordinator* editorCoordinator() const { return m_editor.get(); }
    OverlayController* overlayController() const { return m_overlay.get(); }
    FlightPreviewController* previewController() const { return m_preview.get(); }
    const PlatformServices& services() const { return m_platform; }

private:
    // Desktop floating is on: the overlay shows the sky and takes the routed requests.
    bool desktopEnabled() const;
    // Serves the menu's start and hide entries and the hot key.
    void setOverlayEnabled(bool enabled);

    void createStore();
    void configureMenu();
    void buildMainMenu(QMenu* itemsMenu, QAction* quit);
    void menuWillOpen();
    void registerHideHotKey();
    void carryShortcuts();
    void subscribeToErrors();
    void receiveError(const std::optional<QString>& message);
    void lastWindowClosed();
    // Shown after whatever is under way (start-up, a menu action) has finished, over the preview
    // that came up first.
    void postRefusal(const RefusalAlert& alert);
    void writeDiagnostics();
    void writeSnapshot(const QString& path);
    void previewFirstReminder();
    void togglePaused();
    void quit();

    LaunchOptions m_options;
    PlatformServices m_platform;
    const Clock& m_clock;
    QRandomGenerator& m_random;
    RefusalPresenter m_presentRefusal;

    // Declared in the order they are built, so they go in reverse: the status item and the
    // menus call into everything above them, the presenters hold the coordinator and the
    // artwork, the coordinator the store.
    std::unique_ptr<AppStore> m_store;
    std::unique_ptr<EditorCoordinator> m_editor;
    // Decoded once for both presenters: each image is the same whichever shows it.
    std::unique_ptr<FlightArt> m_art;
    std::unique_ptr<OverlayController> m_overlay;
    std::unique_ptr<FlightPreviewController> m_preview;
    // The status item's menu and the main menu, which the application itself would hold.
    std::unique_ptr<QMenu> m_statusMenu;
    std::unique_ptr<QMenuBar> m_mainMenu;
    // Also a child of the delegate, so it can be found by name; it leaves its parent first.
    std::unique_ptr<QSystemTrayIcon> m_statusItem;
    QAction* m_pauseItem = nullptr;
    QAction* m_countItem = nullptr;
    QAction* m_desktopItem = nullptr;
    QMetaObject::Connection m_errorSubscription;
    QTimer* m_diagnosticsTimer = nullptr;
    std::optional<QString> m_diagnosticsUrl;
    QSet<QString> m_displayedErrors;
    bool m_hideHotKey = false;    // the combination is grabbed
    bool m_hotKeyHandler = false; // its key events are watched
    std::optional<std::int32_t> m_hotKeyError;
    bool m_presentedHotKeyError = false;
    bool m_previewOnlyQA = false;

    // The entries whose keys work in every Nubiro window (Ctrl+Q, Ctrl+N, Ctrl+L).
    QList<QAction*> m_shortcutActions;
    // The last message let through, so consecutive duplicates are dropped.
    std::optional<std::optional<QString>> m_lastError;
    bool m_terminated = false;
};
