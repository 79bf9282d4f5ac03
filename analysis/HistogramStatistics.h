#pragma once
// What image editors show beside a histogram, worked from one channel's 256 counts:
// how many pixels, their mean and standard deviation, median, smallest and largest
// value, and the commonest value.

#include <array>
#include <cstdint>
#include <optional>

struct ChannelStatistics {
    std::uint64_t pixelCount = 0;
    double mean = 0.0;
    double standardDeviation = 0.0;  // of the whole population: divided by the pixel count
    std::uint8_t median = 0;         // the lower median: the value of pixel (count + 1) / 2 in sorted order
    std::uint8_t minimum = 0;        // the smallest value that occurs
    std::uint8_t maximum = 0;        // the largest value that occurs
    std::uint8_t mode = 0;           // the value that occurs most often; the smallest of equals
};

// The statistics of a channel; empty when no pixel was counted. Negative counts count
// as none.
std::optional<ChannelStatistics> ComputeChannelStatistics(const std::array<std::int32_t, 256>& counts);
// The same over 64-bit counts (sums over many pictures), exact while the channel holds
// fewer than kMaxStatisticsPixels pixels, so that count x value sums stay in 64 bits.
inline constexpr std::uint64_t kMaxStatisticsPixels = std::uint64_t{1} << 56;
std::optional<ChannelStatistics> ComputeChannelStatistics(const std::array<std::uint64_t, 256>& counts);
