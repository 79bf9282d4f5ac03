#include "analysis/HistogramCsv.h"

#include <array>
#include <cstdint>

namespace {

using Table = std::array<std::int32_t, 256>;

std::string Csv(const char* header, const Table& first, const Table& second, const Table& third) {
    std::string text = std::string(header) + '\n';
    for (std::size_t v = 0; v < first.size(); ++v) {
        text += std::to_string(v) + ',' + std::to_string(first[v]) + ',' + std::to_string(second[v]) + ',' +
                std::to_string(third[v]) + '\n';
    }
    return text;
}

}  // namespace

std::string HistogramCsv(const ChannelCounts& counts) {
    return Csv("value,red,green,blue", counts.red, counts.green, counts.blue);
}

std::string HistogramCsv(const YCbCrCounts& counts) { return Csv("value,y,cb,cr", counts.y, counts.cb, counts.cr); }
