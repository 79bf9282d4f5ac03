/*
 * Adds counts value by value into running 64-bit totals, which are never reset here, so the caller
 * starts from zeroed ones and may add pictures in any order.
 */
#include "analysis/HistogramSum.h"

#include <cstddef>

namespace {

void AddTable(std::array<std::uint64_t, 256>& totals, const std::array<std::int32_t, 256>& counts) {
    // The sign is tested before the cast, since a negative count made unsigned would wrap and
    // lower the total.
    for (std::size_t v = 0; v < counts.size(); ++v)
        totals[v] += counts[v] > 0 ? static_cast<std::uint64_t>(counts[v]) : 0;
}

void AddTable(std::array<std::uint64_t, 256>& totals, const std::array<std::uint64_t, 256>& more) {
    for (std::size_t v = 0; v < more.size(); ++v) totals[v] += more[v];
}

}  // namespace

void AddCounts(ChannelTotals& totals, const ChannelCounts& counts) {
    AddTable(totals.red, counts.red);
    AddTable(totals.green, counts.green);
    AddTable(totals.blue, counts.blue);
}

void AddCounts(ChannelTotals& totals, const ChannelTotals& more) {
    AddTable(totals.red, more.red);
    AddTable(totals.green, more.green);
    AddTable(totals.blue, more.blue);
}
