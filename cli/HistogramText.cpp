/*
 * Turns the counts of one picture or of a sum into the texts the histogram command prints, and
 * returns them as strings without writing anything. The table and the CSV go value by value across
 * the three channels; the statistics and the JSON go channel by channel through Channels. A
 * channel without statistics still gets its row or object, with dashes or nulls.
 */
#include "cli/HistogramText.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>

#include "analysis/HistogramCsv.h"
#include "analysis/HistogramStatistics.h"
#include "cli/Json.h"

namespace {

using Table = std::array<std::uint64_t, 256>;

// Refers to a table inside the ChannelTotals it was made from, which must outlive it.
struct NamedChannel {
    const char* name;
    const Table& counts;
};

std::array<NamedChannel, 3> Channels(const ChannelTotals& totals) {
    return {{{"red", totals.red}, {"green", totals.green}, {"blue", totals.blue}}};
}

// Formats one short row. snprintf returns the length the full text would need, so it is clamped to
// what the buffer holds: 200 becomes 159, and a negative error result gives an empty string.
template <typename... Values>
std::string Printed(const char* format, Values... values) {
    char line[160];
    const int length = std::snprintf(line, sizeof line, format, values...);
    return std::string(line, static_cast<std::size_t>(std::clamp(length, 0, int(sizeof line) - 1)));
}

// A CSV field: quoted, quotes doubled, when it holds a comma, quote or line break.
std::string CsvField(const std::string& text) {
    // A plain name passes as it is; a"b becomes "a""b". Line breaks stay as they are inside the
    // quotes.
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string ChannelJson(const Table& counts) {
    std::string text = "{\"counts\": [";
    for (std::size_t v = 0; v < counts.size(); ++v) text += (v == 0 ? "" : ", ") + std::to_string(counts[v]);
    text += "], ";
    // Both outcomes write the same keys, so a reader finds "mean" even when it is null.
    const auto stats = ComputeChannelStatistics(counts);
    if (!stats) {
        return text +
               "\"pixels\": 0, \"mean\": null, \"standard_deviation\": null, \"median\": null, "
               "\"minimum\": null, \"maximum\": null, \"mode\": null}";
    }
    return text + "\"pixels\": " + std::to_string(stats->pixelCount) + ", \"mean\": " + JsonNumber(stats->mean) +
           ", \"standard_deviation\": " + JsonNumber(stats->standardDeviation) +
           ", \"median\": " + std::to_string(stats->median) + ", \"minimum\": " + std::to_string(stats->minimum) +
           ", \"maximum\": " + std::to_string(stats->maximum) + ", \"mode\": " + std::to_string(stats->mode) + "}";
}

}  // namespace

std::string CountsTableText(const ChannelTotals& totals) {
    std::string text = Printed("%5s %10s %10s %10s\n", "value", "red", "green", "blue");
    // The widths are minimums: a count of more than 10 digits widens its row and is not cut.
    for (std::size_t v = 0; v < totals.red.size(); ++v) {
        text += Printed("%5zu %10" PRIu64 " %10" PRIu64 " %10" PRIu64 "\n", v, totals.red[v], totals.green[v],
                        totals.blue[v]);
    }
    return text;
}

std::string CountsCsvText(const ChannelTotals& totals, const std::string* path, bool header) {
    std::string csv = HistogramCsv(totals);
    // Drops the first row with its newline, so the text starts at the row of value 0.
    if (!header) csv.erase(0, csv.find('\n') + 1);
    if (path == nullptr) return csv;
    const std::string field = CsvField(*path);
    std::string text;
    // Room for the new column in 257 rows, the header and 256 values, each gaining the field and a
    // comma.
    text.reserve(csv.size() + 257 * (field.size() + 1));
    for (std::size_t start = 0; start < csv.size();) {
        // One past the row's newline. Every row must end in one, the last included, or start would
        // not move forward.
        const std::size_t end = csv.find('\n', start) + 1;
        text += (header && start == 0 ? std::string("path") : field) + ',';
        text.append(csv, start, end - start);
        start = end;
    }
    return text;
}

std::string StatisticsText(const ChannelTotals& totals) {
    std::string text = Printed("%-7s %12s %10s %10s %6s %4s %4s %4s\n", "channel", "pixels", "mean", "deviation",
                               "median", "min", "max", "mode");
    for (const NamedChannel& channel : Channels(totals)) {
        const auto stats = ComputeChannelStatistics(channel.counts);
        if (!stats) {
            // The widths match the row below, so the dashes line up with the other channels'
            // numbers.
            text += Printed("%-7s %12d %10s %10s %6s %4s %4s %4s\n", channel.name, 0, "-", "-", "-", "-", "-", "-");
            continue;
        }
        text +=
            Printed("%-7s %12" PRIu64 " %10.3f %10.3f %6d %4d %4d %4d\n", channel.name, stats->pixelCount, stats->mean,
                    stats->standardDeviation, stats->median, stats->minimum, stats->maximum, stats->mode);
    }
    return text;
}

// The leading members go in unescaped, so the caller must pass valid JSON. They may be empty: the
// text is then just "{", and its size of 1 keeps a comma from coming before "red".
std::string HistogramJsonLine(std::string_view leadingMembers, const ChannelTotals& totals) {
    std::string text = "{" + std::string(leadingMembers);
    for (const NamedChannel& channel : Channels(totals)) {
        text += std::string(text.size() > 1 ? ", " : "") + "\"" + channel.name + "\": " + ChannelJson(channel.counts);
    }
    return text + "}\n";
}
