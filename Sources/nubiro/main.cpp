// Nubiro's entry point: everything lives in VeluraApp.
#include "AppMain/InstanceLock.h"
#include "AppMain/LaunchOptions.h"
#include "AppMain/VeluraAppDelegate.h"
#include "AppStore/StateLocation.h"
#include "GlassTheme/RefusalAlert.h"
#include "Platform/PlatformServices.h"
#include "Platform/TerminationSignals.h"
#include "Time/Clock.h"

#include <QApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>

namespace {
void writeLine(const QString& text, std::FILE* stream) {
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stream);
    std::fflush(stream);
}

// Said where it is seen: on standard error, and in an alert on a real display.
void refuseToStart(const QString& reason) {
    writeLine(QStringLiteral("Nubiro 无法启动：") + reason, stderr);
    if (!PlatformServices::isHeadless())
        presentAlertAndWait({QStringLiteral("Nubiro 无法启动"), reason});
}

QString stateFile(const LaunchOptions& options) {
    if (options.qaDirectory)
        return QDir(*options.qaDirectory).filePath(QStringLiteral("state.json"));
    return StateLocation::defaultStateFile();
}
} // namespace

int main(int argc, char** argv) {
    // The command line is read before anything else exists, so --help and a refusal need no
    // display.
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    LaunchOptions options;
    try {
        options = LaunchOptions::parseEncoded(arguments, StateLocation::dailyDataDirectory());
    } catch (const LaunchError& error) {
        writeLine(error.description, stderr);
        return 2;
    }
    if (options.helpRequested) {
        writeLine(LaunchOptions::helpText(), stdout);
        return 0;
    }

    // Global positions, input shapes and key grabs exist only on X11: on a Wayland session the
    // sky runs through XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    // Qt sees the program's name only: it would take its own options (-platform, -style,
    // -reverse, …) out of our values. The platform is chosen by QT_QPA_PLATFORM.
    char programName[] = "nubiro";
    int qtArgc = 1;
    char* qtArgv[] = {argc > 0 ? argv[0] : programName, nullptr};
    QApplication app(qtArgc, qtArgv);
    // Qt splits large fills across its global thread pool; for sprites this size waking the
    // helpers costs more than it saves, about half of the sky's processor time.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    // The status item brings the preview back; the delegate decides when the last window closing
    // ends the run.
    app.setQuitOnLastWindowClosed(false);

    // The session ending or Ctrl+C in a terminal ends the run like a quit from the menu.
    TerminationSignals endingSignals;
    QObject::connect(&endingSignals, &TerminationSignals::received, &app,
                     [] { QCoreApplication::exit(0); });

    // Before the store reads the file: one Nubiro per state file.
    InstanceLock instance(stateFile(options));
    switch (instance.start()) {
    case InstanceLock::Start::claimed:
        break;
    case InstanceLock::Start::holderAsked:
        return 0;
    case InstanceLock::Start::failed:
        refuseToStart(instance.failure());
        return 1;
    }

    VeluraAppDelegate delegate(options, PlatformServices::create(), Clock::system(),
                               *QRandomGenerator::global(), &presentAlert);
    instance.onShowRequested = [&delegate] { delegate.showPreview(); };
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     &VeluraAppDelegate::applicationWillTerminate);
    QTimer::singleShot(0, &delegate, &VeluraAppDelegate::applicationDidFinishLaunching);
    return app.exec();
}
