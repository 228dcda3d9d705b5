// Desktop floating on one 1920 × 1080 screen of the offscreen platform, and the same sky in the
// preview window, frame after frame at 30 frames per second of sky time.
//
// renderSky: the render pass alone (the scenes' node trees and the pointer pass-through), what
// the diagnostics call "p95UpdateAndRenderMs"; reports the 95th percentile the overlay records.
// frameAndPaintSky: a whole frame with the panel's repaint, or the preview window's, in
// processor time of the process (so Qt's helper threads count too); times 30 it is the share of
// a core the frames take, without what the X server and the compositing manager do. Second
// argument 0: on the desktop; 1: in the preview window, at its first size.
// checkSchedule: one run of the one-second schedule (every balloon rescaled, the due list, the
// reminders' last two seconds), in processor time. Registered last: it may present a due to-do.
// First argument 0: the sample sky; 1: the stress sky.

#include "AppMain/SampleStates.h"
#include "AppStore/AppStore.h"
#include "EditorCoordinator/EditorCoordinator.h"
#include "FlightPreviewController/FlightPreviewController.h"
#include "FlightScene/FlightArt.h"
#include "OverlayController/OverlayController.h"
#include "OverlayFixtures.h"
#include "Platform/FixedScreens.h"
#include "Time/Clock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QHashSeed>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace {

// Sky time moves a whole frame between passes, whatever the machine takes; within a pass the
// clock runs for real, so the render pass measures what it costs.
class FrameClock final : public Clock {
public:
    FrameClock() { real.start(); }
    Date now() const override { return Date{800000000.0} + uptime(); }
    double uptime() const override { return frameStart + double(real.nsecsElapsed()) / 1e9; }
    void nextFrame() {
        frameStart += 1.0 / 30;
        real.restart();
    }

private:
    double frameStart = 1000;
    QElapsedTimer real;
};

double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The sample state with ids of its own numbering, so that every run flies the same sky (the ids
// choose the balloons' depths and, through the world's tables, the order they move in).
AppState numbered(AppState state) {
    QHash<QUuid, QUuid> ids;
    int next = 1;
    const auto renamed = [&](const QUuid& id) {
        if (!ids.contains(id))
            ids.insert(id, QUuid(QStringLiteral("00000000-0000-4000-8000-%1")
                                     .arg(next++, 12, 10, QLatin1Char('0'))));
        return ids.value(id);
    };
    for (TaskItem& item : state.items)
        item.id = renamed(item.id);
    for (BalloonSlot& slot : state.slots) {
        slot.id = renamed(slot.id);
        if (slot.itemId)
            slot.itemId = renamed(*slot.itemId);
    }
    return state;
}

// Floating turned on over a seeded sky, or the preview window shown, past its first seconds
// (which decode the artwork and write every title once, as a run's first do).
class Sky {
public:
    Sky(bool stress, bool inPreview)
        // Over the middle of the sky, where the pass-through has bodies to test.
        : platform(OverlayFixtures::headlessPlatform(
              {FixedScreens::screen(Rect(0, 0, 1920, 1080), QStringLiteral("bench"))},
              Point{960, 540}))
        , store(directory.filePath(QStringLiteral("state.json")),
                numbered(SampleStates::sampleState(
                    QString::fromLatin1(stress ? "stress" : "sample"), clock)),
                clock, random) {
        editor = std::make_unique<EditorCoordinator>(store, *platform.screens, *platform.pointer,
                                                     *platform.spaces, clock);
        overlay = std::make_unique<OverlayController>(store, *editor, art, false, platform, clock);
        if (inPreview) {
            preview = std::make_unique<FlightPreviewController>(
                store, *editor, art, *platform.screens, *platform.pointer, clock);
            preview->show();
        } else {
            overlay->setDesktopEnabled(true);
        }
        FlightScene& scene = preview ? preview->scene() : *overlay->surfaces().front().scene;
        // Beside the view's own redraw.
        QObject::connect(&scene, &FlightScene::needsDisplay, [this](const QRegion& region) {
            for (const QRect& rect : region) {
                repaintedPixels += double(rect.width()) * rect.height();
                ++repaintedRectangles;
            }
        });
        for (int frame = 0; frame < 90; ++frame)
            frameAndPaint();
    }

    void frame() {
        clock.nextFrame();
        if (preview)
            preview->tick();
        else
            overlay->tick();
    }
    void frameAndPaint() {
        frame();
        QCoreApplication::processEvents();
    }

    FrameClock clock;
    QRandomGenerator random{1};
    QTemporaryDir directory;
    PlatformServices platform;
    AppStore store;
    FlightArt art;
    std::unique_ptr<EditorCoordinator> editor;
    std::unique_ptr<OverlayController> overlay;
    std::unique_ptr<FlightPreviewController> preview;
    double repaintedPixels = 0;
    double repaintedRectangles = 0;
};

// One sky of each kind for the whole run: setting one up takes a good second.
std::unique_ptr<Sky> skies[2][2];

Sky& sky(bool stress, bool inPreview = false) {
    std::unique_ptr<Sky>& made = skies[stress ? 1 : 0][inPreview ? 1 : 0];
    if (!made)
        made = std::make_unique<Sky>(stress, inPreview);
    return *made;
}

void renderSky(benchmark::State& state) {
    Sky& sky = ::sky(state.range(0) != 0);
    for (auto _ : state) {
        sky.frame();
        state.SetIterationTime(sky.overlay->renderMilliseconds().back() / 1000);
    }
    const QJsonObject diagnostics = sky.overlay->diagnostics();
    state.counters["p95_ms"] = diagnostics.value(QStringLiteral("p95UpdateAndRenderMs")).toDouble();
    state.counters["bodies"] = diagnostics.value(QStringLiteral("bodyCount")).toDouble();
}
BENCHMARK(renderSky)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

void frameAndPaintSky(benchmark::State& state) {
    Sky& sky = ::sky(state.range(0) != 0, state.range(1) != 0);
    sky.repaintedPixels = 0;
    sky.repaintedRectangles = 0;
    for (auto _ : state) {
        const double start = processSeconds();
        sky.frameAndPaint();
        state.SetIterationTime(processSeconds() - start);
    }
    // What the X server and the compositing manager do grows with these.
    state.counters["pixels"] =
        benchmark::Counter(sky.repaintedPixels, benchmark::Counter::kAvgIterations);
    state.counters["rects"] =
        benchmark::Counter(sky.repaintedRectangles, benchmark::Counter::kAvgIterations);
}
BENCHMARK(frameAndPaintSky)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({0, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void checkSchedule(benchmark::State& state) {
    Sky& sky = ::sky(state.range(0) != 0);
    for (auto _ : state) {
        sky.clock.nextFrame();
        const double start = processSeconds();
        sky.overlay->checkSchedule();
        state.SetIterationTime(processSeconds() - start);
    }
    state.counters["bodies"] = double(sky.overlay->world().bodies().size());
}
BENCHMARK(checkSchedule)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // The same order of the tables' entries in every run.
    QHashSeed::setDeterministicGlobalSeed();
    QApplication application(argc, argv);
    // As the app runs it.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Their panels go while the application still exists.
    for (auto& kind : skies) {
        for (std::unique_ptr<Sky>& sky : kind)
            sky.reset();
    }
    return 0;
}
