#pragma once
// The histogram as comma-separated text: a header row naming the value and the three
// channels, then one row per value 0-255 with its three counts ("10,2,0,0"), each
// line ending in "\n".

#include <string>

#include "analysis/Histogram.h"
#include "analysis/HistogramSum.h"
#include "analysis/YCbCrCounts.h"

// Header "value,red,green,blue".
std::string HistogramCsv(const ChannelCounts& counts);
// The same for the totals of many pictures.
std::string HistogramCsv(const ChannelTotals& totals);
// Header "value,y,cb,cr".
std::string HistogramCsv(const YCbCrCounts& counts);
