// Desktop floating on its own, for the X11 end-to-end tests and for measuring what it costs: a
// store in a test directory (seeded with a sample state), the sheet coordinator and the overlay
// on the real platform services, floating turned on at once.
//
//   nubiro-overlay-harness --qa-directory PATH [--qa-mode sample|overdue|stress]
//       [--qa-duration SECONDS] [--diagnostics PATH] [--qa-snapshot PATH]
//
// The diagnostics are written at start, every second (or every NUBIRO_HARNESS_DIAGNOSTICS_MS
// milliseconds) and at the end; the snapshot one second after start. A refused start is told on
// standard output ("refused: …") instead of in an alert, and the harness runs on with floating
// off.
#include "../Support/OverlayRoutes.h"
#include "AppMain/LaunchOptions.h"
#include "AppMain/SampleStates.h"
#include "AppStore/AppStore.h"
#include "AppStore/StateLocation.h"
#include "EditorCoordinator/EditorCoordinator.h"
#include "FlightScene/FlightArt.h"
#include "OverlayController/OverlayController.h"
#include "Platform/PlatformServices.h"
#include "Time/Clock.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextStream>
#include <QThreadPool>
#include <QTimer>

#include <cmath>
#include <memory>
#include <variant>

namespace {
constexpr int diagnosticsIntervalMs = 1000;
constexpr int snapshotDelayMs = 1000;

// The options, or the reason they are refused.
std::variant<LaunchOptions, QString> parseOptions(const QStringList& arguments) {
    try {
        LaunchOptions parsed = LaunchOptions::parse(arguments, StateLocation::dailyDataDirectory());
        if (!parsed.qaDirectory)
            return QStringLiteral("--qa-directory is required");
        return parsed;
    } catch (const LaunchError& error) {
        return error.description;
    }
}
} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const auto parsed = parseOptions(application.arguments().mid(1));
    if (const auto* refusal = std::get_if<QString>(&parsed)) {
        QTextStream(stderr) << *refusal << Qt::endl;
        return 2;
    }
    const LaunchOptions& options = std::get<LaunchOptions>(parsed);
    // As the app does: Qt's fill helpers cost more processor time than they save here.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    application.setQuitOnLastWindowClosed(false);

    const Clock& clock = Clock::system();
    QRandomGenerator random(1);
    const QString statePath = QDir(*options.qaDirectory).filePath(QStringLiteral("state.json"));
    std::optional<AppState> seed;
    if (!QFileInfo::exists(statePath))
        seed = SampleStates::sampleState(options.qaMode.value_or(QStringLiteral("sample")), clock);
    AppStore store(statePath, seed, clock, random);
    PlatformServices platform = PlatformServices::create();
    EditorCoordinator editor(store, *platform.screens, *platform.pointer, *platform.spaces, clock);
    FlightArt art;
    OverlayController overlay(store, editor, art, false, platform, clock);
    connectEditorToOverlay(editor, overlay);
    overlay.presentRefusal = [](const RefusalAlert& alert) {
        QTextStream(stdout) << QStringLiteral("refused: ") << alert.message << Qt::endl;
    };
    overlay.setDesktopEnabled(true);

    QTimer diagnostics;
    if (const auto path = options.diagnosticsUrl) {
        overlay.writeDiagnostics(*path);
        // A test that follows the sky closely may ask for them more often.
        const int interval = qEnvironmentVariableIntValue("NUBIRO_HARNESS_DIAGNOSTICS_MS");
        diagnostics.setInterval(interval > 0 ? interval : diagnosticsIntervalMs);
        QObject::connect(&diagnostics, &QTimer::timeout, &overlay,
                         [&overlay, path] { overlay.writeDiagnostics(*path); });
        diagnostics.start();
    }
    if (const auto path = options.snapshotUrl) {
        QTimer::singleShot(snapshotDelayMs, &overlay,
                           [&overlay, path] { overlay.snapshot(*path); });
    }
    if (const auto duration = options.duration) {
        // Leave without QApplication::quit, which would close every window first: an open due
        // sheet would acknowledge its deadline and save that at exit.
        QTimer::singleShot(int(std::ceil(*duration * 1000)), &application,
                           [] { QCoreApplication::exit(0); });
    }
    const int status = application.exec();
    // Shut down while everything still shows, as the app does.
    diagnostics.stop();
    if (const auto path = options.diagnosticsUrl)
        overlay.writeDiagnostics(*path);
    overlay.stop();
    return status;
}
