#pragma once
// The counts of many pictures added up: the 64-bit ChannelTotals that one picture's
// 32-bit counts go into, for the histogram of a whole collection.

#include <array>
#include <cstdint>

#include "analysis/Histogram.h"

// Adds one picture's counts to the totals (negative counts, which counting never
// makes, as none).
void AddCounts(ChannelTotals& totals, const ChannelCounts& counts);
void AddCounts(ChannelTotals& totals, const ChannelTotals& more);
