#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

// main for the benchmarks that build widgets or draw text. The application lives in main, not in
// a static: destroyed after Qt's own globals, it would leave the font engines' caches unfreed.
namespace WidgetBenchmarkMain {
inline int run(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
} // namespace WidgetBenchmarkMain
