#pragma once
// Writing the histogram out of the window: the counts as CSV text or the chart row as
// a PNG picture (through the formats floor's encoder), chosen by the file's name
// (".png", in any letter case, for the picture; anything else for the text). The file
// is replaced whole or not at all, as every file the program writes
// (platform/FileReplacement.h).

#include <string>

class CHistogramPane;

enum class HistogramExportKind { Csv, Png };

HistogramExportKind ExportKindFor(const std::string& path);

// Writes the pane's counts or charts to path; false, with errno set and the old file
// as it was, when it cannot.
bool ExportHistogram(const CHistogramPane& pane, const std::string& path);
