#include "AppStore/AppStore.h"
#include "Models/StateJson.h"
#include "StoreFixtures.h"
#include "Time/Clock.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A long-used state: the full sky of 60 balloons and 10,000 completed items kept in the file.
AppState longUsedState() {
    AppState state(StoreFixtures::emptyBalloons(60), {}, false);
    state.items.reserve(10000);
    for (int i = 0; i < 10000; ++i) {
        TaskItem item =
            Fixtures::todo(QStringLiteral("完成的事项 %1").arg(i), Date{800000000.0 + i});
        item.completedAt = Date{800100000.5 + i};
        item.acknowledgedDueAt = item.dueAt;
        state.items.append(item);
    }
    return state;
}

void BM_SaveLongUsedState(benchmark::State& bench) {
    QTemporaryDir dir;
    const ManualClock clock;
    QRandomGenerator random(1);
    AppStore store(dir.filePath(QStringLiteral("VeluraTodo/state.json")), longUsedState(), clock,
                   random);
    if (store.errorMessage()) {
        bench.SkipWithError(qPrintable(*store.errorMessage()));
        return;
    }
    bool paused = false;
    for (auto _ : bench) {
        paused = !paused;
        store.setPaused(paused); // one whole encode, write, rename and flush
    }
    if (store.errorMessage())
        bench.SkipWithError(qPrintable(*store.errorMessage()));
}
BENCHMARK(BM_SaveLongUsedState)->Unit(benchmark::kMillisecond);

// The encoding alone, to tell the JSON work from the file work in the figure above.
void BM_EncodeLongUsedState(benchmark::State& bench) {
    const AppState state = longUsedState();
    for (auto _ : bench)
        benchmark::DoNotOptimize(StateJson::encode(state));
}
BENCHMARK(BM_EncodeLongUsedState)->Unit(benchmark::kMillisecond);

// A start on the long-used file: look at it, read it, decode and validate it.
void BM_LoadLongUsedState(benchmark::State& bench) {
    QTemporaryDir dir;
    const ManualClock clock;
    QRandomGenerator random(1);
    const QString file = dir.filePath(QStringLiteral("state.json"));
    if (!StoreFixtures::writeFile(file, StoreFixtures::encoded(longUsedState()))) {
        bench.SkipWithError("cannot write the state file");
        return;
    }
    for (auto _ : bench) {
        AppStore store(file, std::nullopt, clock, random);
        if (store.errorMessage()) {
            bench.SkipWithError(qPrintable(*store.errorMessage()));
            return;
        }
        benchmark::DoNotOptimize(store.state());
    }
}
BENCHMARK(BM_LoadLongUsedState)->Unit(benchmark::kMillisecond);

// The decoding alone, to tell the JSON work from the file work in the figure above.
void BM_DecodeLongUsedState(benchmark::State& bench) {
    const QByteArray bytes = StoreFixtures::encoded(longUsedState());
    for (auto _ : bench)
        benchmark::DoNotOptimize(StateJson::decode(bytes));
}
BENCHMARK(BM_DecodeLongUsedState)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
