/*
 * Times the scheduling rules alone, with no store or window around them: sifting a large list for
 * due items, stepping through reminder times and scaling by deadline. Every benchmark counts from
 * one fixed instant, not the real clock, so each run starts with the same questions. All but the
 * list one move their time on inside the timed loop, so that small step is part of the figure.
 */
#include "Scheduling/ScheduleEngine.h"

#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

const Date now{800000000.0};

// 10,000 items of every kind; about a third are due, in no particular order of deadline.
QList<TaskItem> manyItems() {
    QList<TaskItem> items;
    for (int i = 0; i < 10000; ++i) {
        TaskItem item;
        item.id = QUuid::createUuid();
        item.kind = i % 10 == 0 ? ItemKind::longTerm : ItemKind::todo;
        item.title = QStringLiteral("事项 %1").arg(i);
        item.createdAt = now - 86400.0 * (i % 30);
        // The multiplier scatters the deadlines over ten hours: item 3 is 357 minutes late, item 6
        // only 114.
        if (i % 3 == 0)
            item.dueAt = now - 60.0 * ((i * 7919) % 600);
        else if (i % 3 == 1)
            item.dueAt = now + 3600.0 * (i % 48);
        // Overlaps the late third: item 51 is both past its deadline and completed.
        if (i % 17 == 0)
            item.completedAt = now - 5;
        items.append(item);
    }
    return items;
}

void dueItemsOfTenThousand(benchmark::State& state) {
    const QList<TaskItem> items = manyItems();
    for (auto _ : state) {
        QList<TaskItem> due = ScheduleEngine::dueItems(items, now);
        benchmark::DoNotOptimize(due);
    }
    state.SetItemsProcessed(state.iterations() * items.size());
}
BENCHMARK(dueItemsOfTenThousand);

void nextOccurrenceEveryMinute(benchmark::State& state) {
    const Calendar calendar(QTimeZone("Europe/Berlin"));
    const ReminderRule rule{ReminderMode::interval, {1, 2, 3, 4, 5, 6, 7}, {}, 0, 1440, 1};
    Date after = now;
    for (auto _ : state) {
        auto next = ScheduleEngine::nextOccurrence(rule, after, calendar);
        benchmark::DoNotOptimize(next);
        // 37 shares no factor with 60, so sixty steps start from every second of a minute.
        after = after + 37; // move through the day
    }
}
BENCHMARK(nextOccurrenceEveryMinute);

// What the desktop schedule asks every second: a window of two seconds.
void occurrencesInTwoSeconds(benchmark::State& state) {
    const Calendar calendar(QTimeZone("Europe/Berlin"));
    const ReminderRule rule{ReminderMode::interval, {1, 2, 3, 4, 5, 6, 7}, {}, 540, 1080, 15};
    Date after = now;
    for (auto _ : state) {
        QList<Date> found = ScheduleEngine::occurrences(rule, after, after + 2, calendar);
        benchmark::DoNotOptimize(found);
        after = after + 1;
    }
}
BENCHMARK(occurrencesInTwoSeconds);

void scaleWithDeadline(benchmark::State& state) {
    double seconds = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ScheduleEngine::scale(now + seconds, now, 0.4));
        seconds += 97;
        // The climb ends at 699,952; the next value, 700,049, wraps to 1000 seconds past the
        // deadline.
        if (seconds > 700000)
            seconds = -1000;
    }
}
BENCHMARK(scaleWithDeadline);

} // namespace

BENCHMARK_MAIN();
