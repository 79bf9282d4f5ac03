#include "analysis/HistogramCsv.h"

std::string HistogramCsv(const ChannelCounts& counts) {
    ChannelTotals totals;
    AddCounts(totals, counts);
    return HistogramCsv(totals);
}

std::string HistogramCsv(const ChannelTotals& totals) {
    std::string text = "value,red,green,blue\n";
    for (std::size_t v = 0; v < totals.red.size(); ++v) {
        text += std::to_string(v) + ',' + std::to_string(totals.red[v]) + ',' + std::to_string(totals.green[v]) + ',' +
                std::to_string(totals.blue[v]) + '\n';
    }
    return text;
}
