#pragma once
// How a histogram chart turns counts into bar heights (0 to 256 rows each):
//   range  count / (largest - smallest count) * 255 + 0.5, the charts' own rule: equal
//          counts give no bars, and counts above the range fill the whole column;
//   max    count / largest * 255 + 0.5, so the largest count is a full bar;
//   log    log(1 + count) / log(1 + largest) * 255 + 0.5, which shows small counts
//          beside a large one.
// Every height is truncated toward zero and limited to the chart (analysis/BarHeight.h).

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

enum class ChartScale { Range, Max, Log };

inline constexpr std::array kChartScales{ChartScale::Range, ChartScale::Max, ChartScale::Log};

// "range", "max" or "log".
std::string_view ChartScaleWord(ChartScale scale);
std::optional<ChartScale> ChartScaleFromWord(std::string_view word);

// The bar height of every value of one channel's counts under the scale; 64-bit
// counts are totals of many pictures, in double precision as the rule has it.
std::array<std::int32_t, 256> ChartBarHeights(const std::array<std::int32_t, 256>& counts, ChartScale scale);
std::array<std::int32_t, 256> ChartBarHeights(const std::array<std::uint64_t, 256>& counts, ChartScale scale);
