#pragma once
// What talo-image histogram prints, for one picture or the sum of many: the aligned
// table of counts, CSV, the statistics table, and one-line JSON objects.

#include <string>
#include <string_view>

#include "analysis/Histogram.h"

// "value red green blue" and one aligned row per value.
std::string CountsTableText(const ChannelTotals& totals);

// value,red,green,blue and one row per value; with a path, a first column that
// names the picture (path,value,red,green,blue), for the tables of several pictures
// in one CSV text. header: whether the header row leads.
std::string CountsCsvText(const ChannelTotals& totals, const std::string* path, bool header);

// The statistics of each channel as an aligned table with a header row.
std::string StatisticsText(const ChannelTotals& totals);

// One JSON object on one line: the members given (already JSON text, "\"path\": ..."),
// then "red", "green" and "blue", each with its 256 counts and statistics.
std::string HistogramJsonLine(std::string_view leadingMembers, const ChannelTotals& totals);
