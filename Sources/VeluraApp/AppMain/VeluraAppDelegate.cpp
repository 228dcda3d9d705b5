#include "AppMain/VeluraAppDelegate.h"

#include "AppMain/SampleStates.h"
#include "AppStore/AppStore.h"
#include "AppStore/StateFileIo.h"
#include "EditorCoordinator/EditorCoordinator.h"
#include "FlightPreviewController/FlightPreviewController.h"
#include "Models/Clock.h"
#include "Platform/Pointer.h"
#include "Platform/Screens.h"
#include "Platform/Spaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <limits>
#include <utility>

namespace {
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
                                     const Clock& clock, QObject* parent)
    : QObject(parent)
    , options(std::move(options))
    , platform(std::move(platform))
    , clock(clock) {}

VeluraAppDelegate::~VeluraAppDelegate() {
    disconnect(errorSubscription);
    // The presenter holds the coordinator, the coordinator the store.
    preview.reset();
    editor.reset();
    store.reset();
}

void VeluraAppDelegate::createStore() {
    if (!options.qaDirectory) {
        store = std::make_unique<AppStore>(std::nullopt, std::nullopt, clock);
        return;
    }
    const QString path = QDir(*options.qaDirectory).filePath(QStringLiteral("state.json"));
    // A test directory is seeded once; later runs keep whatever it holds, also a state file that
    // cannot be looked at right now (the store then refuses it and keeps it).
    if (StateFileIo::presence(path) != StateFileIo::Presence::absent) {
        store = std::make_unique<AppStore>(path, std::nullopt, clock);
        return;
    }
    store = std::make_unique<AppStore>(
        path, SampleStates::sampleState(sampleMode(options.qaMode), clock), clock);
}

void VeluraAppDelegate::applicationDidFinishLaunching() {
    createStore();
    editor = std::make_unique<EditorCoordinator>(*store, *platform.screens, *platform.pointer,
                                                 *platform.spaces, clock);
    preview = std::make_unique<FlightPreviewController>(*store, *editor, *platform.screens,
                                                        *platform.pointer, clock);

    previewOnlyQA = options.qaDirectory.has_value() && !options.desktop;
    // Desktop floating is not offered until it exists.
    preview->allowsDesktop = false;

    QPointer<VeluraAppDelegate> self(this);
    preview->onStartDesktop = [self] {
        if (self)
            self->startDesktop();
    };
    editor->onRecall = [self](QUuid id) {
        if (self)
            self->recallItem(id);
    };
    editor->onPreviewReminder = [self](QUuid id) {
        if (self)
            self->previewReminder(id);
    };
    editor->onReminderSaved = [self](QUuid id) {
        if (self && self->preview)
            self->preview->reminderSaved(id);
    };

    if (options.desktop)
        startDesktop();
    if (!desktopEnabled())
        preview->show();

    subscribeToErrors();

    if (options.diagnosticsUrl) {
        diagnosticsPath = options.diagnosticsUrl;
        writeDiagnostics();
        diagnosticsTimer = new QTimer(this);
        diagnosticsTimer->setInterval(diagnosticsIntervalMs);
        connect(diagnosticsTimer, &QTimer::timeout, this, &VeluraAppDelegate::writeDiagnostics);
        diagnosticsTimer->start();
    }
    if (const auto path = options.snapshotUrl) {
        QTimer::singleShot(snapshotDelayMs, this, [this, path] { writeSnapshot(*path); });
    }
    if (options.qaDirectory) {
        QTimer::singleShot(reminderPreviewDelayMs, this, &VeluraAppDelegate::previewFirstReminder);
    }
    if (const auto duration = options.duration) {
        QTimer::singleShot(delayMs(*duration), this, [] { QCoreApplication::quit(); });
    }
}

void VeluraAppDelegate::applicationWillTerminate() {
    if (terminated)
        return;
    terminated = true;
    if (diagnosticsTimer)
        diagnosticsTimer->stop();
    if (diagnosticsPath && preview)
        writeDiagnostics();
    if (preview)
        preview->stop();
}

// ---- routing ----

void VeluraAppDelegate::startDesktop() {
    if (previewOnlyQA)
        return;
    // Without desktop floating every start is refused: the sky stays in the preview window.
    preview->show();
}

void VeluraAppDelegate::hideDesktop() {
    // Desktop floating never runs yet, so there is nothing to hide; the preview stays as it is.
}

void VeluraAppDelegate::recallItem(const QUuid& id) {
    preview->show();
    preview->recallItem(id);
}

void VeluraAppDelegate::previewReminder(const QUuid& id) {
    preview->show();
    preview->previewReminder(id);
}

void VeluraAppDelegate::writeDiagnostics() {
    if (diagnosticsPath)
        preview->writeDiagnostics(*diagnosticsPath);
}

void VeluraAppDelegate::writeSnapshot(const QString& path) {
    preview->snapshot(path);
}

void VeluraAppDelegate::previewFirstReminder() {
    for (const TaskItem& item : store->activeItems()) {
        if (item.kind == ItemKind::reminder) {
            previewReminder(item.id);
            return;
        }
    }
}

// ---- store errors ----

void VeluraAppDelegate::subscribeToErrors() {
    errorSubscription = connect(store.get(), &AppStore::errorMessageChanged, this,
                                &VeluraAppDelegate::receiveError, Qt::QueuedConnection);
    // The message current now (an unreadable state file, say) comes first, on the same queue.
    const std::optional<QString> current = store->errorMessage();
    QMetaObject::invokeMethod(
        this, [this, current] { receiveError(current); }, Qt::QueuedConnection);
}

void VeluraAppDelegate::receiveError(const std::optional<QString>& message) {
    if (lastError && *lastError == message)
        return;
    lastError = message;
    // The status item's tool tip follows the message once the status item exists.
    if (!message || editor->isEditorVisible())
        return;
    if (displayedErrors.contains(*message))
        return;
    displayedErrors.insert(*message);
    editor->showList();
}
