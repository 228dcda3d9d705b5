#pragma once

#include <cstddef>
#include <deque>
#include <optional>

// The overlay's frame and render records: bounded, in time order, summarised on sorted copies.
namespace FrameStatistics {
// Appends `value`, dropping the oldest entries beyond `limit`.
void record(std::deque<double>& values, double value, std::size_t limit);
// The entry at index n / 2 of the sorted values (the upper middle one for an even count).
std::optional<double> median(const std::deque<double>& values);
// The entry at index min(n - 1, floor(0.95 n)) of the sorted values.
std::optional<double> percentile95(const std::deque<double>& values);
} // namespace FrameStatistics
