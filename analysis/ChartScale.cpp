#include "analysis/ChartScale.h"

#include <algorithm>
#include <cmath>

#include "analysis/BarHeight.h"

std::string_view ChartScaleWord(ChartScale scale) {
    switch (scale) {
        case ChartScale::Range: return "range";
        case ChartScale::Max: return "max";
        case ChartScale::Log: return "log";
    }
    return "range";
}

std::optional<ChartScale> ChartScaleFromWord(std::string_view word) {
    for (const ChartScale scale : kChartScales) {
        if (ChartScaleWord(scale) == word) return scale;
    }
    return std::nullopt;
}

std::array<std::int32_t, 256> ChartBarHeights(const std::array<std::int32_t, 256>& counts, ChartScale scale) {
    // Counts are never negative, so the range fits 32 bits.
    const auto [smallest, largest] = std::ranges::minmax(counts);
    std::array<std::int32_t, 256> heights{};
    for (std::size_t v = 0; v < counts.size(); ++v) {
        const std::int32_t count = counts[v];
        switch (scale) {
            case ChartScale::Range: heights[v] = talo::BarHeight(count, largest - smallest); break;
            case ChartScale::Max: heights[v] = talo::BarHeight(count, largest); break;
            case ChartScale::Log:
                // 1 + count is exact in double for every 32-bit count.
                heights[v] = talo::BarHeightOf(std::log(1.0 + count), std::log(1.0 + largest));
                break;
        }
    }
    return heights;
}
