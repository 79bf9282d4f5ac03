/*
 * Maps scales to words and back, and turns 256 counts into bar heights. The 32-bit counts are
 * widened and handed to the 64-bit overload, so both follow one set of rules, with the division
 * and the limit left to BarHeight.h.
 */
#include "analysis/ChartScale.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "analysis/BarHeight.h"

std::string_view ChartScaleWord(ChartScale scale) {
    switch (scale) {
        case ChartScale::Range: return "range";
        case ChartScale::Max: return "max";
        case ChartScale::Log: return "log";
    }
    return "range";
}

// Searches by ChartScaleWord, so the two directions cannot disagree. The match is exact: "Max"
// gives nullopt.
std::optional<ChartScale> ChartScaleFromWord(std::string_view word) {
    for (const ChartScale scale : kChartScales) {
        if (ChartScaleWord(scale) == word) return scale;
    }
    return std::nullopt;
}

std::array<std::int32_t, 256> ChartBarHeights(const std::array<std::uint64_t, 256>& counts, ChartScale scale) {
    const auto [smallest, largest] = std::ranges::minmax(counts);
    // Held to 63 bits, as BarHeight takes them; no count of pixels comes near.
    const auto wide = [](std::uint64_t v) { return static_cast<std::int64_t>(std::min<std::uint64_t>(v, INT64_MAX)); };
    std::array<std::int32_t, 256> heights{};
    for (std::size_t v = 0; v < counts.size(); ++v) {
        const std::uint64_t count = counts[v];
        switch (scale) {
            // The smallest count is not subtracted from the count itself. With counts from 25 to
            // 125 the range is 100: a count of 25 gives 64 rows, and 125 would give 319 but is
            // limited to 256.
            case ChartScale::Range: heights[v] = talo::BarHeight(wide(count), wide(largest - smallest)); break;
            case ChartScale::Max: heights[v] = talo::BarHeight(wide(count), wide(largest)); break;
            // With a largest count of 255, a count of 3 gets 64 rows here but 3 under Max. A count
            // of 0 has logarithm 0 and so no bar.
            case ChartScale::Log:
                // 1 + count is exact in double for every count below 2^53.
                heights[v] = talo::BarHeightOf(std::log(1.0 + static_cast<double>(count)),
                                               std::log(1.0 + static_cast<double>(largest)));
                break;
        }
    }
    return heights;
}

std::array<std::int32_t, 256> ChartBarHeights(const std::array<std::int32_t, 256>& counts, ChartScale scale) {
    std::array<std::uint64_t, 256> wide{};
    // A negative count becomes 0; cast directly, it would turn into a huge unsigned number.
    for (std::size_t v = 0; v < counts.size(); ++v) wide[v] = counts[v] > 0 ? static_cast<std::uint64_t>(counts[v]) : 0;
    return ChartBarHeights(wide, scale);
}
