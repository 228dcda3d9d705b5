// Nubiro's entry point: everything lives in VeluraApp.
#include "AppMain/InstanceLock.h"
#include "AppMain/LaunchOptions.h"
#include "AppMain/VeluraAppDelegate.h"
#include "AppStore/StateLocation.h"
#include "GlassTheme/RefusalAlert.h"
#include "Platform/PlatformServices.h"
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

    QApplication app(argc, argv);
    // Qt splits large fills across its global thread pool; for sprites this size waking the
    // helpers costs more than it saves, about half of the sky's processor time.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    // The status item brings the preview back; the delegate decides when the last window closing
    // ends the run.
    app.setQuitOnLastWindowClosed(false);

    // Before the store reads the file: one Nubiro per state file.
    InstanceLock instance(stateFile(options));
    if (!instance.claim()) {
        instance.askHolderToShow();
        return 0;
    }
    instance.listen();

    VeluraAppDelegate delegate(options, PlatformServices::create(), Clock::system(),
                               *QRandomGenerator::global(), &presentAlert);
    instance.onShowRequested = [&delegate] { delegate.showPreview(); };
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     &VeluraAppDelegate::applicationWillTerminate);
    QTimer::singleShot(0, &delegate, &VeluraAppDelegate::applicationDidFinishLaunching);
    return app.exec();
}
