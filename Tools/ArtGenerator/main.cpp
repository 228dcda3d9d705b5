// Paints the flight artwork (balloon skins, their backs, the airship, the plane and its banner)
// as PNG files. Runs at build time, headless; the output is the same on every run.
#include "BalloonPainter.h"
#include "BalloonSkin.h"
#include "ContactSheet.h"
#include "CraftPainter.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <functional>
#include <future>
#include <thread>

namespace {

// The name doubles as the PNG's file name without its extension. Painting is deferred in a
// callable so that a worker thread can run it later.
struct Job {
    QString name;
    std::function<QImage()> paint;
};

// The order of jobs here is the order of the finished images, whichever worker paints them.
QList<Job> catalogue() {
    QList<Job> jobs;
    const auto& skins = balloonSkins();
    for (std::size_t k = 0; k < skins.size(); ++k) {
        // Numbers start at 1 and are padded to two digits: k = 0 gives balloon-01, k = 9 gives
        // balloon-10.
        const QString name = QStringLiteral("balloon-%1").arg(int(k) + 1, 2, 10, QLatin1Char('0'));
        // Both lambdas copy this pointer and run after this function has returned, so the skins
        // must outlive the jobs and stay where they are in memory.
        const BalloonSkin* skin = &skins[k];
        jobs.append({name, [skin] { return BalloonPainter::paint(*skin, false); }});
        jobs.append({name + QStringLiteral("-back"),
                     [skin] { return BalloonPainter::paint(*skin, true); }});
    }
    jobs.append({QStringLiteral("airship"), &CraftPainter::paintAirship});
    jobs.append({QStringLiteral("airplane"), &CraftPainter::paintAirplane});
    jobs.append({QStringLiteral("ribbon"), &CraftPainter::paintRibbon});
    return jobs;
}

// Paints every job, a few at a time; each image depends only on its own job.
QList<NamedImage> paintAll(const QList<Job>& jobs) {
    // Sized up front so that each worker writes to its own slot without a lock; appending from
    // several threads would race.
    QList<NamedImage> images(jobs.size());
    // hardware_concurrency() may return 0 when the count is unknown, hence the lower bound: 0
    // gives 1 worker, 4 gives 4, 32 gives 8.
    const unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::atomic<qsizetype> next{0};
    std::vector<std::future<void>> running;
    for (unsigned w = 0; w < workers; ++w)
        running.push_back(std::async(std::launch::async, [&] {
            // The atomic increment hands each index to one worker only, so a slow image holds up
            // no other worker.
            for (qsizetype k = next++; k < jobs.size(); k = next++)
                images[k] = {jobs[k].name, jobs[k].paint()};
        }));
    // get() waits for the worker and rethrows any exception from its painting.
    for (auto& f : running)
        f.get();
    return images;
}

} // namespace

int main(int argc, char** argv) {
    // Painting needs no display; fonts for the contact sheet come through the offscreen platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Paints the flight artwork as PNG files."));
    parser.addHelpOption();
    const QCommandLineOption output(QStringLiteral("output"),
                                    QStringLiteral("Folder the PNG files are written to."),
                                    QStringLiteral("folder"));
    const QCommandLineOption sheet(QStringLiteral("contact-sheet"),
                                   QStringLiteral("Also write every image on one PNG."),
                                   QStringLiteral("file"));
    parser.addOption(output);
    parser.addOption(sheet);
    // Exits the program itself on --help or an unknown option.
    parser.process(app);
    if (!parser.isSet(output) && !parser.isSet(sheet)) {
        std::fprintf(stderr, "nothing to do: give --output and/or --contact-sheet\n");
        return 2;
    }

    const QList<NamedImage> images = paintAll(catalogue());
    if (parser.isSet(output)) {
        const QDir folder(parser.value(output));
        // Creates the folder with any missing parents, and also succeeds if it already exists.
        if (!folder.mkpath(QStringLiteral("."))) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(folder.path()));
            return 1;
        }
        for (const NamedImage& image : images) {
            const QString path = folder.filePath(image.name + QStringLiteral(".png"));
            if (!image.image.save(path, "PNG")) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
    }
    if (parser.isSet(sheet)) {
        const QString path = parser.value(sheet);
        if (!ContactSheet::render(images).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
