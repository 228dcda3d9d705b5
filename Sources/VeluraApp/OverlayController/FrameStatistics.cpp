#include "OverlayController/FrameStatistics.h"

#include <algorithm>
#include <vector>

namespace FrameStatistics {

void record(std::deque<double>& values, double value, std::size_t limit) {
    values.push_back(value);
    while (values.size() > limit)
        values.pop_front();
}

namespace {
// The entry at floor(percent / 100 × n) of the sorted values, in whole numbers so that 95 % of
// 20 is exactly 19.
std::optional<double> sortedEntry(const std::deque<double>& values, std::size_t percent) {
    if (values.empty())
        return std::nullopt;
    std::vector<double> sorted(values.begin(), values.end());
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return sorted[std::min(n - 1, percent * n / 100)];
}
} // namespace

std::optional<double> median(const std::deque<double>& values) {
    return sortedEntry(values, 50);
}

std::optional<double> percentile95(const std::deque<double>& values) {
    return sortedEntry(values, 95);
}

} // namespace FrameStatistics
