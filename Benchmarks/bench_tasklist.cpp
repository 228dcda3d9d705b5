#include "AppStore/AppStore.h"
#include "AppViews/TaskListRows.h"
#include "AppViews/TaskListView.h"
#include "Fixtures.h"
#include "Time/Clock.h"
#include "WidgetBenchmarkMain.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int openTodos = 59;
constexpr int completedItems = 300;

// A full sky of to-dos and a few hundred completed items, the list's heaviest tabs.
AppState busyState() {
    QList<TaskItem> items;
    QList<BalloonSlot> slots;
    for (int i = 0; i < openTodos; ++i) {
        items.append(Fixtures::todo(QStringLiteral("第 %1 件小事").arg(i),
                                    Date{800000000.0 + 3600.0 * (i % 17)}));
        slots.append(Fixtures::balloonCarrying(items.last()));
    }
    for (int i = 0; i < completedItems; ++i) {
        TaskItem done = Fixtures::todo(QStringLiteral("完成的事项 %1").arg(i));
        done.completedAt = Date{790000000.0 + 97.0 * ((i * 31) % completedItems)};
        items.append(done);
    }
    return AppState(slots, items, false);
}

// Sorting and searching the completed tab alone.
void BM_FilterCompletedWithSearch(benchmark::State& bench) {
    const AppState state = busyState();
    const QLocale locale;
    for (auto _ : bench)
        benchmark::DoNotOptimize(
            TaskListRows::filtered(state.items, 3, QStringLiteral("事项 1"), locale));
}
BENCHMARK(BM_FilterCompletedWithSearch)->Unit(benchmark::kMicrosecond);

// What a store change costs the open list: subtitle, counts, every row's texts. Switching
// between the two largest tabs rebuilds everything without touching the file.
void BM_RebuildListRows(benchmark::State& bench) {
    QTemporaryDir dir;
    const ManualClock clock;
    QRandomGenerator random(1);
    AppStore store(dir.filePath(QStringLiteral("state.json")), busyState(), clock, random);
    TaskListView view(store, clock);
    view.resize(650, 720);
    int tab = 0;
    for (auto _ : bench) {
        tab = tab == 0 ? 3 : 0;
        view.setSelection(tab);
    }
    bench.counters["rows"] = static_cast<double>(view.rows().size());
}
BENCHMARK(BM_RebuildListRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return WidgetBenchmarkMain::run(argc, argv);
}
