// The due presentation's close-up: one balloon painted at the size it is shown 0.8 of a
// 1920-point screen wide (1536 × 2095 pixels), on one thread and on the threads the app gives it,
// and what asking for it costs the frame loop, which goes on drawing meanwhile.

#include "FlightScene/BalloonCloseUp.h"
#include "FlightScene/FlightArt.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThreadPool>

#include <benchmark/benchmark.h>

namespace {

constexpr int shownWidth = 1536; // 0.8 × 1920

// Argument: threads painting bands; 0 for as many as the app uses.
void paintUntilWhole(benchmark::State& state) {
    QThreadPool pool;
    const int threads = state.range(0) ? int(state.range(0)) : FlightArt::closeUpThreads();
    pool.setMaxThreadCount(threads);
    std::int64_t skin = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const BalloonCloseUp closeUp(skin, false, shownWidth, pool);
        pool.waitForDone();
        const std::optional<QImage> image = closeUp.image();
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        if (!image) {
            state.SkipWithError("no close-up");
            break;
        }
        state.counters["MiB"] = double(image->sizeInBytes()) / (1024 * 1024);
        skin = (skin + 7) % 24; // the skins differ in cost
    }
    state.counters["threads"] = threads;
}
BENCHMARK(paintUntilWhole)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

// On the frame loop: asking for the painting, and letting it go again.
void askAndDrop(benchmark::State& state) {
    QThreadPool pool;
    pool.setMaxThreadCount(FlightArt::closeUpThreads());
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        { const BalloonCloseUp closeUp(0, false, shownWidth, pool); }
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        pool.waitForDone(); // the bands already begun
        state.ResumeTiming();
    }
}
BENCHMARK(askAndDrop)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
