#pragma once
// The counts of many pictures added up: 64-bit tables that one picture's 32-bit counts
// go into, for the histogram of a whole collection.

#include <array>
#include <cstdint>

#include "analysis/Histogram.h"

struct ChannelTotals {
    std::array<std::uint64_t, 256> red{};
    std::array<std::uint64_t, 256> green{};
    std::array<std::uint64_t, 256> blue{};
};

// Adds one picture's counts to the totals (negative counts, which counting never
// makes, as none).
void AddCounts(ChannelTotals& totals, const ChannelCounts& counts);
void AddCounts(ChannelTotals& totals, const ChannelTotals& more);
