// Nubiro's entry point: everything lives in VeluraApp.
#include "AppMain/LaunchOptions.h"
#include "AppMain/VeluraAppDelegate.h"
#include "AppStore/StateLocation.h"
#include "Models/Clock.h"
#include "Platform/PlatformServices.h"

#include <QApplication>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>

namespace {
void writeLine(const QString& text, std::FILE* stream) {
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stream);
    std::fflush(stream);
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

    QApplication app(argc, argv);
    // Qt splits large fills across its global thread pool; for sprites this size waking the
    // helpers costs more than it saves, about half of the sky's processor time.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    // There is no status item yet to bring the preview back, so closing it is the way out;
    // without this the process would live on with nothing on screen.
    app.setQuitOnLastWindowClosed(true);

    VeluraAppDelegate delegate(options, PlatformServices::create(), Clock::system());
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     &VeluraAppDelegate::applicationWillTerminate);
    QTimer::singleShot(0, &delegate, &VeluraAppDelegate::applicationDidFinishLaunching);
    return app.exec();
}
