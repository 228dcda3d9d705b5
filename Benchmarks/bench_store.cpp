#include "AppStore/AppStore.h"
#include "Models/StateJson.h"
#include "Models/StateJsonEncoder.h"
#include "StoreFixtures.h"
#include "Time/Clock.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int balloons = 60;

// A long-used state: the full sky of 60 balloons and `completed` completed to-dos kept in the
// file, created and completed at moments to the nanosecond, as the clock stamps them, with
// deadlines on the minute, as the editor sets them.
AppState longUsedState(int completed) {
    AppState state(StoreFixtures::emptyBalloons(balloons), {}, false);
    state.items.reserve(completed);
    for (int i = 0; i < completed; ++i) {
        const double created = 799000000.123456789 + i * 97.3333;
        TaskItem item =
            Fixtures::todo(QStringLiteral("完成的事项 %1").arg(i), Date{800000000.0 + i * 60.0},
                           QUuid::createUuid(), Date{created});
        item.completedAt = Date{created + 3600.987654321};
        item.acknowledgedDueAt = item.dueAt;
        state.items.append(item);
    }
    return state;
}

// The least any save of these bytes costs: a new file beside the old one, written, synced,
// renamed over it, and the folder flushed. Whatever the store adds shows against this.
bool writeLikeTheFloor(const QString& folder, const QByteArray& bytes) {
    const QByteArray file = QFile::encodeName(folder + QStringLiteral("/floor.json"));
    const QByteArray temporary = file + ".tmp";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written <= 0) {
            ::close(fd);
            return false;
        }
        data += written;
        left -= written;
    }
    const bool synced = ::fdatasync(fd) == 0;
    ::close(fd);
    if (!synced || ::rename(temporary.constData(), file.constData()) != 0)
        return false;
    const int dir =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    ::fsync(dir);
    ::close(dir);
    return true;
}

double secondsOf(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One whole save (encode, write, sync, rename, flush) of the long-used state, in turns with its
// floor: the same bytes written the least costly way, on the same disk in the same run, so a
// shared machine's ups and downs hit both alike. "floor" is the floor's time per save, "ratio"
// the save's time over it.
void BM_SaveBesideItsFloor(benchmark::State& bench) {
    QTemporaryDir dir;
    const ManualClock clock;
    QRandomGenerator random(1);
    const AppState state = longUsedState(int(bench.range(0)));
    const QString floorFolder = dir.filePath(QStringLiteral("floor"));
    AppStore store(dir.filePath(QStringLiteral("VeluraTodo/state.json")), state, clock, random);
    if (store.errorMessage() || !QDir().mkpath(floorFolder)) {
        bench.SkipWithError(store.errorMessage() ? qPrintable(*store.errorMessage())
                                                 : "cannot make the floor's folder");
        return;
    }
    const QByteArray bytes = StoreFixtures::encoded(state);
    double saving = 0;
    double floor = 0;
    bool paused = false;
    bool floorFailed = false;
    for (auto _ : bench) {
        floor += secondsOf([&] { floorFailed |= !writeLikeTheFloor(floorFolder, bytes); });
        paused = !paused;
        const double save = secondsOf([&] { store.setPaused(paused); });
        saving += save;
        bench.SetIterationTime(save);
    }
    if (store.errorMessage())
        bench.SkipWithError(qPrintable(*store.errorMessage()));
    else if (floorFailed)
        bench.SkipWithError("the floor's write failed");
    bench.counters["floor_ms"] =
        benchmark::Counter(floor * 1e3, benchmark::Counter::kAvgIterations);
    bench.counters["ratio"] = saving / floor;
    bench.counters["MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(BM_SaveBesideItsFloor)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The encoding alone, in the pieces a save writes, to tell the JSON work from the file work in
// the figure above.
void BM_EncodeLongUsedState(benchmark::State& bench) {
    const AppState state = longUsedState(int(bench.range(0)));
    for (auto _ : bench) {
        StateJsonEncoder encoder(state);
        while (const auto piece = encoder.next()) {
            benchmark::DoNotOptimize(piece->data());
            if (piece->isEmpty())
                break;
        }
    }
}
BENCHMARK(BM_EncodeLongUsedState)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A start on the long-used file: look at it, read it, decode and validate it.
void BM_LoadLongUsedState(benchmark::State& bench) {
    QTemporaryDir dir;
    const ManualClock clock;
    QRandomGenerator random(1);
    const QString file = dir.filePath(QStringLiteral("state.json"));
    if (!StoreFixtures::writeFile(file, StoreFixtures::encoded(longUsedState(10000)))) {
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
    const QByteArray bytes = StoreFixtures::encoded(longUsedState(10000));
    for (auto _ : bench)
        benchmark::DoNotOptimize(StateJson::decode(bytes));
}
BENCHMARK(BM_DecodeLongUsedState)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
