// Nubiro's entry point: everything lives in VeluraApp.
#include "AppMain/LaunchOptions.h"
#include "AppStore/StateLocation.h"

#include <cstdio>

namespace {
void writeLine(const QString& text, std::FILE* stream) {
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stream);
    std::fflush(stream);
}
} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    try {
        const LaunchOptions options =
            LaunchOptions::parse(arguments, StateLocation::dailyDataDirectory());
        if (options.helpRequested) {
            writeLine(LaunchOptions::helpText(), stdout);
            return 0;
        }
    } catch (const LaunchError& error) {
        writeLine(error.description, stderr);
        return 2;
    }
    return 0;
}
