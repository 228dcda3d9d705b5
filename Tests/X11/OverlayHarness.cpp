// Desktop floating on its own, for the X11 end-to-end tests and for measuring what it costs: a
// store in a test directory (seeded with a sample state), the sheet coordinator and the overlay
// on the real platform services, floating turned on at once.
//
//   nubiro-overlay-harness --qa-directory PATH [--qa-mode sample|overdue|stress]
//       [--qa-duration SECONDS] [--diagnostics PATH] [--qa-snapshot PATH]
//
// The diagnostics are written at start, every second and at the end; the snapshot one second
// after start. A refused start is told on standard output ("refused: …") instead of in an alert,
// and the harness runs on with floating off.
#include "AppMain/LaunchOptions.h"
#include "AppMain/SampleStates.h"
#include "AppStore/AppStore.h"
#include "AppStore/StateLocation.h"
#include "EditorCoordinator/EditorCoordinator.h"
#include "Models/Clock.h"
#include "OverlayController/OverlayController.h"
#include "Platform/PlatformServices.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QThreadPool>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {
constexpr int diagnosticsIntervalMs = 1000;
constexpr int snapshotDelayMs = 1000;

void writeLine(const QString& text, std::FILE* stream) {
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stream);
    std::fflush(stream);
}
} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    LaunchOptions options;
    try {
        options = LaunchOptions::parse(arguments, StateLocation::dailyDataDirectory());
    } catch (const LaunchError& error) {
        writeLine(error.description, stderr);
        return 2;
    }
    if (!options.qaDirectory) {
        writeLine(QStringLiteral("--qa-directory is required"), stderr);
        return 2;
    }

    QApplication application(argc, argv);
    // As the app does: Qt's fill helpers cost more processor time than they save here.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    application.setQuitOnLastWindowClosed(false);

    const Clock& clock = Clock::system();
    const QString statePath = QDir(*options.qaDirectory).filePath(QStringLiteral("state.json"));
    std::optional<AppState> seed;
    if (!QFileInfo::exists(statePath))
        seed = SampleStates::sampleState(options.qaMode.value_or(QStringLiteral("sample")), clock);
    AppStore store(statePath, seed, clock);
    PlatformServices platform = PlatformServices::create();
    EditorCoordinator editor(store, *platform.screens, *platform.pointer, *platform.spaces, clock);
    OverlayController overlay(store, editor, false, platform, clock);
    overlay.presentRefusal = [](const RefusalAlert& alert) {
        writeLine(QStringLiteral("refused: ") + alert.message, stdout);
    };
    overlay.setDesktopEnabled(true);

    QTimer diagnostics;
    if (const auto path = options.diagnosticsUrl) {
        overlay.writeDiagnostics(*path);
        diagnostics.setInterval(diagnosticsIntervalMs);
        QObject::connect(&diagnostics, &QTimer::timeout, &overlay,
                         [&overlay, path] { overlay.writeDiagnostics(*path); });
        diagnostics.start();
    }
    if (const auto path = options.snapshotUrl) {
        QTimer::singleShot(snapshotDelayMs, &overlay,
                           [&overlay, path] { overlay.snapshot(*path); });
    }
    if (const auto duration = options.duration) {
        QTimer::singleShot(int(std::ceil(*duration * 1000)), &application, &QApplication::quit);
    }
    const int status = application.exec();
    diagnostics.stop();
    if (const auto path = options.diagnosticsUrl)
        overlay.writeDiagnostics(*path);
    overlay.stop();
    return status;
}
