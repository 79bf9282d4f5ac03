/*
 * Builds the whole text in memory through one template, which writes the header and then a row for
 * every value, including those with no pixels. The columns follow the order in which the arrays
 * are passed, so it must match the header.
 */
#include "analysis/HistogramCsv.h"

#include <array>
#include <cstdint>

namespace {

template <typename Count>
std::string Csv(const char* header, const std::array<Count, 256>& first, const std::array<Count, 256>& second,
                const std::array<Count, 256>& third) {
    std::string text = std::string(header) + '\n';
    for (std::size_t v = 0; v < first.size(); ++v) {
        text += std::to_string(v) + ',' + std::to_string(first[v]) + ',' + std::to_string(second[v]) + ',' +
                std::to_string(third[v]) + '\n';
    }
    return text;
}

}  // namespace

std::string HistogramCsv(const ChannelCounts& counts) {
    // Going through the totals turns a negative count into 0.
    ChannelTotals totals;
    AddCounts(totals, counts);
    return HistogramCsv(totals);
}

std::string HistogramCsv(const ChannelTotals& totals) {
    return Csv("value,red,green,blue", totals.red, totals.green, totals.blue);
}

std::string HistogramCsv(const YCbCrCounts& counts) { return Csv("value,y,cb,cr", counts.y, counts.cb, counts.cr); }
