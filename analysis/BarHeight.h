#pragma once
// The height of one histogram bar: part / whole * 255 + 0.5 in double precision,
// truncated toward zero. A chart has 256 rows, so the height is limited to 256 (the
// whole column) while still a double; it never overflows a 32-bit integer.

#include <algorithm>
#include <cstdint>

namespace talo {

inline constexpr std::int32_t kChartSide = 256;

// part against whole, both at least 0; no bar when either is 0 or less. A part equal
// to the whole is a bar of 255 rows, a full bar by this rule.
inline std::int32_t BarHeightOf(double part, double whole) {
    if (whole <= 0.0 || part <= 0.0) return 0;
    const double height = part / whole * 255.0 + 0.5;
    return static_cast<std::int32_t>(std::min(height, static_cast<double>(kChartSide)));
}

// range is the channel's largest minus smallest count. A range of 0 (all counts
// equal) gives no bars at all. Counts past 32 bits are totals of many pictures.
inline std::int32_t BarHeight(std::int64_t count, std::int64_t range) {
    if (range <= 0 || count <= 0) return 0;
    return BarHeightOf(static_cast<double>(count), static_cast<double>(range));
}

}  // namespace talo
