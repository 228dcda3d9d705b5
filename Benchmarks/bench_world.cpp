#include "Fixtures.h"
#include "World/FlightWorld.h"

#include <benchmark/benchmark.h>

namespace {

const QList<Rect> threeScreens{
    {0, 0, 1440, 900}, {1440, -100, 1920, 1080}, {-2000, 1500, 1080, 1920}};

void startTour(FlightWorld& world) {
    world.startPlane(Fixtures::uuid(900), QStringLiteral("喝水"), threeScreens.first());
}

// The worst frame of a full sky: 60 bodies on three screens, a stalled frame of 0.1 s (six
// sub-steps) and the plane flying its tour.
void updateFullSkyWorstFrame(benchmark::State& state) {
    FlightWorld world(1797000000);
    world.setScreens(threeScreens);
    for (int n = 0; n < 60; ++n) {
        const bool airship = n % 10 == 9;
        world.upsert(Fixtures::uuid(n + 1), airship ? FlightKind::airship : FlightKind::balloon,
                     n % 24, std::nullopt, airship ? 0.78 : 0.26 + 0.84 * ((n * 37) % 60) / 60.0);
    }
    double now = 0;
    for (int i = 0; i < 300; ++i) // let the sky settle for half a minute
        world.update(0.1, now += 0.1);
    startTour(world);
    for (auto _ : state) {
        world.update(0.1, now += 0.1);
        if (!world.plane())
            startTour(world);
        benchmark::DoNotOptimize(world.bodies());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(updateFullSkyWorstFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
