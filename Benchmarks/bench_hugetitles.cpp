// What a title costs where it is shown, the sample state's titles against the same state with
// every title a million characters long, each of another kind of text (HugeTitles): the
// preview's start (its first synchronisation and frame, which write every label), the all-items
// window, and each sheet that shows a title. Argument 0: the sample's titles; 1: the grown ones.
// The labels and rows should cost about the same either way; the editors hold the whole title,
// and Qt lays out a paragraph whole.

#include "AppMain/SampleStates.h"
#include "AppStore/AppStore.h"
#include "AppViews/DueView.h"
#include "AppViews/LongTermEditorView.h"
#include "AppViews/ReminderEditorView.h"
#include "AppViews/TaskListView.h"
#include "AppViews/TodoEditorView.h"
#include "EditorCoordinator/EditorCoordinator.h"
#include "FlightPreviewController/FlightPreviewController.h"
#include "FlightScene/FlightArt.h"
#include "FlightScene/FlightSceneView.h"
#include "GlassTheme/ShownText.h"
#include "HugeTitles.h"
#include "Platform/FixedPointer.h"
#include "Platform/FixedScreens.h"
#include "Platform/HeadlessSpaces.h"
#include "Time/Clock.h"
#include "WidgetBenchmarkMain.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The sample state on a store in a temporary folder, its titles grown when asked.
struct SampleOnDisk {
    explicit SampleOnDisk(bool grown) {
        const AppState sample = SampleStates::sampleState(QStringLiteral("sample"), clock);
        store = std::make_unique<AppStore>(folder.filePath(QStringLiteral("state.json")),
                                           grown ? HugeTitles::grownState(sample) : sample, clock,
                                           random);
    }

    // The first item of a kind, and the balloon carrying the first to-do.
    QUuid itemOf(ItemKind kind) const {
        for (const TaskItem& item : store->state().items)
            if (item.kind == kind)
                return item.id;
        return {};
    }
    QUuid todoBalloon() const {
        for (const BalloonSlot& slot : store->state().slots)
            if (slot.itemId)
                return slot.id;
        return {};
    }

    QTemporaryDir folder;
    ManualClock clock{Date{800000000.0}};
    QRandomGenerator random{1};
    std::unique_ptr<AppStore> store;
};

// Characters handed to text layouts per iteration since `start`.
void countLaidOut(benchmark::State& state, qint64 start) {
    state.counters["laid_out_chars"] =
        benchmark::Counter(static_cast<double>(ShownText::laidOutCharacters() - start),
                           benchmark::Counter::kAvgIterations);
}

// Builds the preview as the start does, shows it and draws its first frame.
void startPreview(benchmark::State& state) {
    SampleOnDisk disk(state.range(0) != 0);
    FixedScreens screens{{FixedScreens::screen(Rect(0, 0, 1920, 1080), QStringLiteral("eDP-1"))}};
    FixedPointer pointer{Point{960, 540}};
    HeadlessSpaces spaces;
    EditorCoordinator editor(*disk.store, screens, pointer, spaces, disk.clock);
    const qint64 start = ShownText::laidOutCharacters();
    for (auto _ : state) {
        FlightArt art;
        FlightPreviewController preview(*disk.store, editor, art, screens, pointer, disk.clock);
        preview.show();
        disk.clock.advance(1.0 / 30);
        preview.tick();
        benchmark::DoNotOptimize(preview.view().grab());
        preview.stop();
    }
    countLaidOut(state, start);
}
BENCHMARK(startPreview)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Builds a window's content at the window's size and draws it, once per iteration.
template <typename Make>
void openView(benchmark::State& state, QSize size, Make make) {
    SampleOnDisk disk(state.range(0) != 0);
    const qint64 start = ShownText::laidOutCharacters();
    for (auto _ : state) {
        const std::unique_ptr<QWidget> view = make(disk);
        view->resize(size);
        benchmark::DoNotOptimize(view->grab());
    }
    countLaidOut(state, start);
}

// The all-items window on its to-do tab.
void openList(benchmark::State& state) {
    openView(state, EditorCoordinator::listSize, [](SampleOnDisk& disk) {
        return std::make_unique<TaskListView>(*disk.store, disk.clock);
    });
}
BENCHMARK(openList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The sheets on the sample's first to-do, its long-term task and its reminder.
void openTodoSheet(benchmark::State& state) {
    openView(state, EditorCoordinator::todoSize, [](SampleOnDisk& disk) {
        return std::make_unique<TodoEditorView>(*disk.store, disk.todoBalloon(), disk.clock);
    });
}
BENCHMARK(openTodoSheet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void openLongTermSheet(benchmark::State& state) {
    openView(state, EditorCoordinator::longTermSize, [](SampleOnDisk& disk) {
        const QUuid id = disk.itemOf(ItemKind::longTerm);
        return std::make_unique<LongTermEditorView>(*disk.store, id, disk.store->item(id)->title);
    });
}
BENCHMARK(openLongTermSheet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void openReminderSheet(benchmark::State& state) {
    openView(state, EditorCoordinator::reminderSize, [](SampleOnDisk& disk) {
        return std::make_unique<ReminderEditorView>(*disk.store, disk.itemOf(ItemKind::reminder),
                                                    disk.clock);
    });
}
BENCHMARK(openReminderSheet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void openDueSheet(benchmark::State& state) {
    openView(state, EditorCoordinator::dueSize, [](SampleOnDisk& disk) {
        return std::make_unique<DueView>(*disk.store, disk.itemOf(ItemKind::todo), disk.clock);
    });
}
BENCHMARK(openDueSheet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return WidgetBenchmarkMain::run(argc, argv);
}
