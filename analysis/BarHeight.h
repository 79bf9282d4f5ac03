#pragma once
// The height of one histogram bar: count / range * 255 + 0.5 in double precision,
// truncated toward zero. A chart has 256 rows, so the height is limited to 256 (the
// whole column) while still a double; it never overflows a 32-bit integer.

#include <algorithm>
#include <cstdint>

namespace talo {

inline constexpr std::int32_t kChartSide = 256;

// range is the channel's largest minus smallest count. A range of 0 (all counts
// equal) gives no bars at all. Counts past 32 bits are totals of many pictures.
inline std::int32_t BarHeight(std::int64_t count, std::int64_t range) {
    if (range <= 0 || count <= 0) return 0;
    const double height = static_cast<double>(count) / static_cast<double>(range) * 255.0 + 0.5;
    return static_cast<std::int32_t>(std::min(height, static_cast<double>(kChartSide)));
}

}  // namespace talo
