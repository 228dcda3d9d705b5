// One frame of the busy sky: render the world into the scene and paint the whole 1920 × 1080
// screen, as the overlay does on every screen 30 times a second. Reports the 95th percentile.

#include "FlightScene/FlightArt.h"
#include "FlightScene/FlightScene.h"
#include "SceneFixtures.h"
#include "WidgetBenchmarkMain.h"
#include "World/FlightWorld.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

namespace {

// Artwork: the application's when it is built in, otherwise stand-ins of a similar size.
QString artFolder() {
    if (QFile::exists(QStringLiteral(":/ArtIllustrated/balloon-01.png")))
        return QStringLiteral(":/ArtIllustrated");
    static QTemporaryDir folder;
    static const bool written = [] {
        SceneFixtures::writeArt(folder.path());
        return true;
    }();
    (void)written;
    return folder.path();
}

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The entry at index min(m − 1, floor(q × m)) of the sorted values.
double percentile(std::vector<double> values, double q) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t m = values.size();
    return values[std::min(m - 1, static_cast<std::size_t>(q * static_cast<double>(m)))];
}

// The world's plane, or a stand-in crossing when the world flies none.
std::optional<PlaneFlight> planeOf(const FlightWorld& world, double elapsed) {
    if (world.plane())
        return world.plane();
    PlaneFlight plane;
    plane.id = SceneFixtures::id(600);
    plane.title = QStringLiteral("喝水休息一下，活动肩颈");
    plane.position = Point{std::fmod(-300 + 125 * elapsed, 2500.0), 760};
    plane.velocity = Vector{125, 0};
    plane.direction = 1;
    return plane;
}

// Argument 1: Qt's fills on one helper thread, as the app runs them (calmer on the processor);
// 0: Qt's default pool (a little faster on the wall clock, at a higher processor cost).
void renderAndPaintStressSky(benchmark::State& state) {
    QThreadPool::globalInstance()->setMaxThreadCount(state.range(0) ? 1
                                                                    : QThread::idealThreadCount());
    FlightArt art(artFolder());
    FlightWorld world(71);
    QHash<QUuid, TaskItem> items;
    const Date now = Date{800000000.0};
    SceneFixtures::stressSky(world, items, now);
    FlightScene scene(Size{1920, 1080}, art);
    scene.screenFrame = Rect(0, 0, 1920, 1080);
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);

    double elapsed = 0;
    QHash<QUuid, FlightBody> bodies;
    // The world steps between frames, untimed. On top of whatever it does, every body drifts and
    // sways as cruising ones do, so each frame moves every node and turns some of them.
    const auto step = [&] {
        elapsed += 1.0 / 30;
        world.update(1.0 / 30, elapsed);
        bodies = world.bodies();
        double phase = 0;
        for (FlightBody& body : bodies) {
            phase += 0.7;
            body.position +=
                Vector{40 * std::sin(0.25 * elapsed + phase), 15 * std::sin(0.4 * elapsed + phase)};
            body.tilt += 0.035 * std::sin(1.1 * elapsed + phase);
        }
    };
    const auto frameOnce = [&] {
        scene.render(bodies, planeOf(world, elapsed), world.suctionCenter(), items, now, elapsed);
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        scene.paint(painter, frame.rect());
    };
    step();
    frameOnce(); // decode the artwork and write the titles once, as the first frame of a run does

    // Wall time is the figure; the thread's processor time shows what the frame costs when the
    // machine is busy with other work.
    std::vector<double> milliseconds;
    std::vector<double> cpuMilliseconds;
    for (auto _ : state) {
        step();
        const double cpuStart = threadSeconds();
        QElapsedTimer timer;
        timer.start();
        frameOnce();
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        cpuMilliseconds.push_back((threadSeconds() - cpuStart) * 1000);
        state.SetIterationTime(seconds);
        milliseconds.push_back(seconds * 1000);
    }
    state.counters["p95_ms"] = percentile(milliseconds, 0.95);
    state.counters["median_ms"] = percentile(milliseconds, 0.5);
    state.counters["p95_cpu_ms"] = percentile(cpuMilliseconds, 0.95);
    if (const QByteArray path = qgetenv("SCENE_SNAPSHOT"); !path.isEmpty())
        frame.save(QString::fromLocal8Bit(path), "PNG");
}
BENCHMARK(renderAndPaintStressSky)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return WidgetBenchmarkMain::run(argc, argv);
}
