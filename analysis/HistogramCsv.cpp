/*
 * Builds the whole table in one string, with the row count taken from the red array, whose size
 * all share.
 */
#include "analysis/HistogramCsv.h"

std::string HistogramCsv(const ChannelCounts& counts) {
    std::string text = "value,red,green,blue\n";
    for (std::size_t v = 0; v < counts.red.size(); ++v) {
        text += std::to_string(v) + ',' + std::to_string(counts.red[v]) + ',' + std::to_string(counts.green[v]) + ',' +
                std::to_string(counts.blue[v]) + '\n';
    }
    return text;
}
