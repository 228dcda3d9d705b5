#include "AppMain/VeluraAppDelegate.h"

#include "AppMain/SampleStates.h"
#include "AppStore/AppStore.h"
#include "AppStore/StateFileIo.h"
#include "EditorCoordinator/EditorCoordinator.h"
#include "FlightPreviewController/FlightPreviewController.h"
#include "FlightPreviewController/PreviewWindow.h"
#include "FlightScene/FlightArt.h"
#include "OverlayController/OverlayController.h"
#include "Platform/HotKey.h"
#include "Platform/Pointer.h"
#include "Platform/Screens.h"
#include "Platform/Spaces.h"
#include "Platform/SystemLog.h"
#include "Time/Clock.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cmath>
#include <limits>
#include <utility>

namespace {
// Named, so tests can find the test run's timers and fire them.
QTimer* namedTimer(QObject* owner, const QString& name, int intervalMs, bool singleShot) {
    auto* timer = new QTimer(owner);
    timer->setObjectName(name);
    timer->setInterval(intervalMs);
    timer->setSingleShot(singleShot);
    return timer;
}

QString sampleMode(const std::optional<QString>& mode) {
    return mode.value_or(QStringLiteral("sample"));
}

int delayMs(double seconds) {
    const double ms = std::ceil(seconds * 1000);
    return ms >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                         : int(ms);
}
} // namespace

VeluraAppDelegate::VeluraAppDelegate(LaunchOptions options, PlatformServices platform,
                                     const Clock& clock, QRandomGenerator& random,
                                     RefusalPresenter presentRefusal, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_platform(std::move(platform))
    , m_clock(clock)
    , m_random(random)
    , m_presentRefusal(std::move(presentRefusal)) {}

VeluraAppDelegate::~VeluraAppDelegate() {
    disconnect(m_errorSubscription);
}

void VeluraAppDelegate::createStore() {
    std::optional<QString> path;
    std::optional<AppState> seed;
    if (m_options.qaDirectory) {
        path = QDir(*m_options.qaDirectory).filePath(QStringLiteral("state.json"));
        // A test directory is seeded once; later runs keep whatever it holds, also a state file
        // that cannot be looked at right now (the store then refuses it and keeps it).
        if (StateFileIo::presence(*path) == StateFileIo::Presence::absent)
            seed = SampleStates::sampleState(sampleMode(m_options.qaMode), m_clock);
    }
    m_store = std::make_unique<AppStore>(path, seed, m_clock, m_random, StateFileWriter::Factory{},
                                         &SystemLog::write);
}

void VeluraAppDelegate::applicationDidFinishLaunching() {
    createStore();
    m_editor = std::make_unique<EditorCoordinator>(
        *m_store, *m_platform.screens, *m_platform.pointer, *m_platform.spaces, m_clock);
    m_art = std::make_unique<FlightArt>();
    m_overlay = std::make_unique<OverlayController>(*m_store, *m_editor, *m_art, false, m_platform,
                                                    m_clock);
    // Its own refusal (no compositing manager) is told the way the shell tells its own.
    m_overlay->presentRefusal = [this](const RefusalAlert& alert) { postRefusal(alert); };
    m_preview = std::make_unique<FlightPreviewController>(
        *m_store, *m_editor, *m_art, *m_platform.screens, *m_platform.pointer, m_clock);

    m_previewOnlyQA = m_options.qaDirectory.has_value() && !m_options.desktop;
    m_preview->allowsDesktop = !m_previewOnlyQA;

    connect(m_preview.get(), &FlightPreviewController::startDesktopRequested, this,
            &VeluraAppDelegate::startDesktop);
    // The panels came off by themselves: the sky goes back into the preview.
    connect(m_overlay.get(), &OverlayController::compositorLost, this,
            &VeluraAppDelegate::showPreview);
    // Requests follow the sky: to the overlay while desktop floating is on, else the preview.
    connect(m_editor.get(), &EditorCoordinator::recallRequested, this,
            [this](QUuid id) { recallItem(id); });
    connect(m_editor.get(), &EditorCoordinator::reminderPreviewRequested, this,
            [this](QUuid id) { previewReminder(id); });
    // Not routed: whichever presenter's plane opened the sheet relabels it.
    connect(m_editor.get(), &EditorCoordinator::reminderSaved, this, [this](QUuid id) {
        m_overlay->reminderSaved(id);
        m_preview->reminderSaved(id);
    });

    configureMenu();
    registerHideHotKey();
    // Qt counts only the preview; the sheets and the list count as well.
    connect(qApp, &QGuiApplication::lastWindowClosed, this, &VeluraAppDelegate::lastWindowClosed);
    connect(m_editor.get(), &EditorCoordinator::windowClosed, this,
            &VeluraAppDelegate::lastWindowClosed);

    if (m_options.desktop)
        startDesktop();
    if (!desktopEnabled())
        m_preview->show();

    subscribeToErrors();

    if (m_options.diagnosticsUrl) {
        m_diagnosticsUrl = m_options.diagnosticsUrl;
        writeDiagnostics();
        m_diagnosticsTimer =
            namedTimer(this, QStringLiteral("diagnosticsTimer"), diagnosticsIntervalMs, false);
        connect(m_diagnosticsTimer, &QTimer::timeout, this, &VeluraAppDelegate::writeDiagnostics);
        m_diagnosticsTimer->start();
    }
    if (const auto path = m_options.snapshotUrl) {
        QTimer* snapshotTimer =
            namedTimer(this, QStringLiteral("snapshotTimer"), snapshotDelayMs, true);
        connect(snapshotTimer, &QTimer::timeout, this, [this, path] { writeSnapshot(*path); });
        snapshotTimer->start();
    }
    if (m_options.qaDirectory) {
        QTimer* testFlightTimer =
            namedTimer(this, QStringLiteral("testFlightTimer"), reminderPreviewDelayMs, true);
        connect(testFlightTimer, &QTimer::timeout, this, &VeluraAppDelegate::previewFirstReminder);
        testFlightTimer->start();
    }
    if (const auto duration = m_options.duration) {
        QTimer::singleShot(delayMs(*duration), this, &VeluraAppDelegate::quit);
    }
}

void VeluraAppDelegate::applicationWillTerminate() {
    if (m_terminated)
        return;
    m_terminated = true;
    if (m_diagnosticsTimer)
        m_diagnosticsTimer->stop();
    // Written by whichever presenter shows the sky, while it still does.
    if (m_diagnosticsUrl && m_overlay)
        writeDiagnostics();
    if (m_hideHotKey) {
        m_platform.hotKey->unregisterKey();
        m_hideHotKey = false;
    }
    if (m_hotKeyHandler) {
        m_platform.hotKey->removeHandler();
        m_hotKeyHandler = false;
    }
    if (m_preview)
        m_preview->stop();
    if (m_overlay)
        m_overlay->stop();
}

void VeluraAppDelegate::quit() {
    // Shut down while everything still shows, then leave the event loop without asking the
    // windows: Qt's own quit would close them all first, and a sheet could refuse.
    applicationWillTerminate();
    QCoreApplication::exit(0);
}

void VeluraAppDelegate::lastWindowClosed() {
    // Queued: the window is still closing.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_terminated)
                return;
            // The status item brings the preview back, and the sky on the desktop is still
            // there; with neither, the process would live on with nothing to show and no way
            // back. A window still open may hold what the user is typing. An alert does not
            // count: it only tells.
            if (QSystemTrayIcon::isSystemTrayAvailable() || desktopEnabled())
                return;
            const PreviewWindow* preview = m_preview->window();
            if ((preview && preview->isVisible()) || m_editor->hasVisibleWindow())
                return;
            quit();
        },
        Qt::QueuedConnection);
}

void VeluraAppDelegate::postRefusal(const RefusalAlert& alert) {
    QMetaObject::invokeMethod(
        this,
        [this, alert] {
            if (!m_terminated && m_presentRefusal)
                m_presentRefusal(alert);
        },
        Qt::QueuedConnection);
}

// ---- routing ----

bool VeluraAppDelegate::desktopEnabled() const {
    return m_overlay && m_overlay->desktopEnabled();
}

void VeluraAppDelegate::setOverlayEnabled(bool enabled) {
    if (m_overlay)
        m_overlay->setDesktopEnabled(enabled);
}

void VeluraAppDelegate::showPreview() {
    // A second start may ask before launching has finished.
    if (m_preview)
        m_preview->show();
}

void VeluraAppDelegate::startDesktop() {
    if (m_previewOnlyQA)
        return;
    if (m_hideHotKey) {
        setOverlayEnabled(true);
        // The overlay may still refuse (no compositing manager), with its own alert: then the
        // sky stays in the preview, as after a refusal for want of the hot key.
        if (desktopEnabled())
            m_preview->hide();
        else
            m_preview->show();
        return;
    }
    // Without the hot key nobody could get the sky off the desktop again.
    m_preview->show();
    if (m_presentedHotKeyError)
        return;
    m_presentedHotKeyError = true;
    const QString code = QString::number(m_hotKeyError.value_or(-1));
    postRefusal(RefusalAlert{
        QStringLiteral("暂时无法开启桌面漂浮"),
        QStringLiteral("隐藏快捷键 Control + Alt + Super + H 未能注册，请检查快捷键冲突后重新"
                       "打开应用。仍可使用普通预览窗口。错误码：") +
            code});
}

void VeluraAppDelegate::hideDesktop() {
    setOverlayEnabled(false);
}

// Whichever presenter shows the sky takes the request; the preview window comes up for a
// recall or a test flight, so the user sees it happen.
void VeluraAppDelegate::recallItem(const QUuid& id) {
    if (desktopEnabled()) {
        m_overlay->recallItem(id);
        return;
    }
    m_preview->show();
    m_preview->recallItem(id);
}

void VeluraAppDelegate::previewReminder(const QUuid& id) {
    if (desktopEnabled()) {
        m_overlay->previewReminder(id);
        return;
    }
    m_preview->show();
    m_preview->previewReminder(id);
}

void VeluraAppDelegate::writeDiagnostics() {
    if (!m_diagnosticsUrl)
        return;
    if (desktopEnabled())
        m_overlay->writeDiagnostics(*m_diagnosticsUrl);
    else
        m_preview->writeDiagnostics(*m_diagnosticsUrl);
}

void VeluraAppDelegate::writeSnapshot(const QString& path) {
    if (desktopEnabled())
        m_overlay->snapshot(path);
    else
        m_preview->snapshot(path);
}

void VeluraAppDelegate::previewFirstReminder() {
    for (const TaskItem& item : m_store->activeItems()) {
        if (item.kind == ItemKind::reminder) {
            previewReminder(item.id);
            return;
        }
    }
}

// ---- store errors ----

void VeluraAppDelegate::subscribeToErrors() {
    m_errorSubscription = connect(m_store.get(), &AppStore::errorMessageChanged, this,
                                  &VeluraAppDelegate::receiveError, Qt::QueuedConnection);
    // The message current now (an unreadable state file, say) comes first, on the same queue.
    const std::optional<QString> current = m_store->errorMessage();
    QMetaObject::invokeMethod(
        this, [this, current] { receiveError(current); }, Qt::QueuedConnection);
}

void VeluraAppDelegate::receiveError(const std::optional<QString>& message) {
    if (m_lastError && *m_lastError == message)
        return;
    m_lastError = message;
    if (m_statusItem) {
        m_statusItem->setToolTip(message ? QStringLiteral("Nubiro · 有一项操作需要检查")
                                         : QStringLiteral("Nubiro"));
    }
    // A sheet that shows the message already tells the user.
    if (!message || m_editor->isEditorVisible())
        return;
    if (m_displayedErrors.contains(*message))
        return;
    m_displayedErrors.insert(*message);
    m_editor->showList();
}
