#pragma once
// The histogram as comma-separated text: the header row "value,red,green,blue", then
// one row per value 0-255 with its three counts ("10,2,0,0"), each line ending in "\n".

#include <string>

#include "analysis/Histogram.h"
#include "analysis/HistogramSum.h"

std::string HistogramCsv(const ChannelCounts& counts);
// The same for the totals of many pictures.
std::string HistogramCsv(const ChannelTotals& totals);
