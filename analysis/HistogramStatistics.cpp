/*
 * Works in two passes over the counts: the first finds the pixel count, extremes, mode and mean,
 * and the second uses that count and mean for the median and the deviation.
 */
#include "analysis/HistogramStatistics.h"

#include <cmath>
#include <cstddef>

std::optional<ChannelStatistics> ComputeChannelStatistics(const std::array<std::int32_t, 256>& counts) {
    std::array<std::uint64_t, 256> wide{};
    for (std::size_t v = 0; v < counts.size(); ++v) wide[v] = counts[v] > 0 ? static_cast<std::uint64_t>(counts[v]) : 0;
    return ComputeChannelStatistics(wide);
}

std::optional<ChannelStatistics> ComputeChannelStatistics(const std::array<std::uint64_t, 256>& counts) {
    ChannelStatistics stats;
    // Fewer than 2^56 pixels: the sums of counts and of count x value stay inside 64 bits.
    std::uint64_t valueSum = 0;
    bool seen = false;
    for (std::size_t v = 0; v < counts.size(); ++v) {
        const std::uint64_t count = counts[v];
        if (count == 0) continue;
        // Values are visited in rising order, so the first one with pixels is the minimum and the
        // last one seen stays as the maximum.
        if (!seen) stats.minimum = static_cast<std::uint8_t>(v);
        seen = true;
        stats.maximum = static_cast<std::uint8_t>(v);
        // Strictly greater, so the smaller value wins a tie. The mode starts at 0, and the first
        // nonzero count above value 0 replaces it if value 0 has no pixels.
        if (counts[v] > counts[stats.mode]) stats.mode = static_cast<std::uint8_t>(v);
        stats.pixelCount += count;
        valueSum += count * v;
    }
    // Leaves before the divisions by the pixel count, which would be 0.
    if (!seen) return std::nullopt;
    const double pixels = static_cast<double>(stats.pixelCount);
    stats.mean = static_cast<double>(valueSum) / pixels;

    // Deviations from the mean rather than the sum of squares, which would cancel badly.
    double squares = 0.0;
    // Two pixels of 10 and two of 20 give middle 2, reached at value 10, so the median is 10; the
    // mean is 15 and the deviation 5.
    const std::uint64_t middle = (stats.pixelCount + 1) / 2;
    std::uint64_t below = 0;
    bool medianFound = false;
    for (std::size_t v = 0; v < counts.size(); ++v) {
        if (counts[v] == 0) continue;
        const double deviation = static_cast<double>(v) - stats.mean;
        squares += static_cast<double>(counts[v]) * deviation * deviation;
        below += counts[v];
        if (!medianFound && below >= middle) {
            stats.median = static_cast<std::uint8_t>(v);
            medianFound = true;
        }
    }
    stats.standardDeviation = std::sqrt(squares / pixels);
    return stats;
}
