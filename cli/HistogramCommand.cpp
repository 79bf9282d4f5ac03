// talo-image histogram IN: the 256 counts of each channel, their statistics, and the
// window's charts.

#include <array>
#include <cstdio>
#include <string>

#include "analysis/Histogram.h"
#include "analysis/HistogramCsv.h"
#include "analysis/HistogramStatistics.h"
#include "cli/Command.h"
#include "cli/Diagnostics.h"
#include "cli/ExitStatus.h"
#include "cli/ImageCounts.h"
#include "cli/ImageInput.h"
#include "cli/InputOptions.h"
#include "cli/Json.h"
#include "cli/OutputFiles.h"
#include "cli/OutputType.h"
#include "cli/StandardStreams.h"

namespace {

constexpr OptionSpec kCsvOption{"--csv", false};
constexpr OptionSpec kStatsOption{"--stats", false};
constexpr OptionSpec kJsonOption{"--json", false};
constexpr OptionSpec kChartsOption{"--charts", true};
constexpr OptionSpec kToOption{"--to", true};
constexpr std::array kOptions{kCsvOption, kStatsOption, kJsonOption, kChartsOption,
                              kToOption,  kFromOption,  kSizeOption, kMaxPixelsOption};

using Table = std::array<std::int32_t, 256>;

struct NamedChannel {
    const char* name;
    const Table& counts;
};

void PrintStatistics(const std::array<NamedChannel, 3>& channels) {
    std::printf("%-7s %12s %10s %10s %6s %4s %4s %4s\n", "channel", "pixels", "mean", "deviation", "median", "min",
                "max", "mode");
    for (const NamedChannel& channel : channels) {
        const auto stats = ComputeChannelStatistics(channel.counts);
        if (!stats) {
            std::printf("%-7s %12d %10s %10s %6s %4s %4s %4s\n", channel.name, 0, "-", "-", "-", "-", "-", "-");
            continue;
        }
        std::printf("%-7s %12llu %10.3f %10.3f %6d %4d %4d %4d\n", channel.name,
                    static_cast<unsigned long long>(stats->pixelCount), stats->mean, stats->standardDeviation,
                    stats->median, stats->minimum, stats->maximum, stats->mode);
    }
}

std::string ChannelJson(const Table& counts) {
    std::string text = "{\"counts\": [";
    for (std::size_t v = 0; v < counts.size(); ++v) text += (v == 0 ? "" : ", ") + std::to_string(counts[v]);
    text += "], ";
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

void PrintJson(const std::string& path, const ImageCounts& image, const std::array<NamedChannel, 3>& channels) {
    std::string text = "{\"path\": " + JsonString(path) + ", \"width\": " + std::to_string(image.width) +
                       ", \"height\": " + std::to_string(image.height);
    for (const NamedChannel& channel : channels) {
        text += ",\n \"" + std::string(channel.name) + "\": " + ChannelJson(channel.counts);
    }
    text += "}\n";
    std::fputs(text.c_str(), stdout);
}

void PrintCounts(const ChannelCounts& counts, bool csv) {
    if (csv) {
        std::fputs(HistogramCsv(counts).c_str(), stdout);
        return;
    }
    std::printf("%5s %10s %10s %10s\n", "value", "red", "green", "blue");
    for (std::size_t v = 0; v < counts.red.size(); ++v) {
        std::printf("%5zu %10d %10d %10d\n", v, counts.red[v], counts.green[v], counts.blue[v]);
    }
}

// PREFIX-red.bmp, PREFIX-green.bmp and PREFIX-blue.bmp (or .png), all three or none.
int WriteCharts(const ChannelCounts& counts, const std::string& prefix, ImageFormat type) {
    CRgbImage red;
    CRgbImage green;
    CRgbImage blue;
    DrawHistogramCharts(counts, red, green, blue);
    const std::string ending = std::string(".") + FormatWord(type);
    const std::array outputs{
        ImageOutput{prefix + "-red" + ending, &red, type},
        ImageOutput{prefix + "-green" + ending, &green, type},
        ImageOutput{prefix + "-blue" + ending, &blue, type},
    };
    if (const auto failure = WriteImageFiles(outputs)) {
        ReportCannotWrite(failure->path, failure->cause);
        return kExitFailure;
    }
    return kExitSuccess;
}

int RunHistogram(const CParsedArgs& args) {
    if (args.positionals.size() != 1) return ReportUsage("histogram", "needs exactly one IN");
    const std::string& in = args.positionals[0];
    const auto request = InputSpecFromArgs("histogram", in, args);
    if (!request) return kExitUsage;
    const auto prefix = args.Value(kChartsOption.name);
    if (prefix && prefix->empty()) return ReportUsage("histogram", "--charts needs a PREFIX");
    // Three pictures cannot share one standard output; "-" would only begin file names.
    if (prefix && *prefix == kStandardStreamName) {
        return ReportUsage("histogram", "--charts needs a PREFIX of file names, not \"-\"");
    }
    const auto toWord = args.Value(kToOption.name);
    if (toWord && !prefix) return ReportUsage("histogram", "--to names the type of the charts; give --charts too");
    ImageFormat chartType = ImageFormat::Bmp;
    if (toWord) {
        const auto type = OutputTypeFor("histogram", "", toWord);
        if (!type) return kExitUsage;
        chartType = *type;
    }
    const bool csv = args.Has(kCsvOption.name);
    const bool stats = args.Has(kStatsOption.name);
    const bool json = args.Has(kJsonOption.name);
    if (csv && (stats || json)) return ReportUsage("histogram", "--csv cannot go with --stats or --json");

    // Counted in bands: the picture is not held whole.
    ImageCounts image;
    if (const FormatResult read = CountImage(in, *request, image); !read.IsOk()) {
        ReportCannotRead(in, read.cause);
        return kExitFailure;
    }
    const ChannelCounts& counts = image.counts;
    // Charts first: a table is printed only for a command that fully succeeded.
    if (prefix && WriteCharts(counts, *prefix, chartType) != kExitSuccess) return kExitFailure;
    const std::array<NamedChannel, 3> channels{{{"red", counts.red}, {"green", counts.green}, {"blue", counts.blue}}};
    if (json) {
        PrintJson(in, image, channels);
    } else if (stats) {
        PrintStatistics(channels);
    } else {
        PrintCounts(counts, csv);
    }
    return FinishStandardOutput() ? kExitSuccess : kExitFailure;
}

}  // namespace

const CommandInfo kHistogramCommand{
    "histogram",
    "histogram IN [--csv | --stats | --json] [--charts PREFIX [--to TYPE]] [--from TYPE] [--size WxH] [--max-pixels N]",
    "print the colour counts or statistics of a picture; write its charts",
    "Counts how often each value 0-255 occurs in the red, green and blue channels\n"
    "of IN (\"-\" for standard input) and prints the 256 counts of each, one value\n"
    "a line.\n"
    "\n"
    "  --csv             comma-separated, with the header row value,red,green,blue\n"
    "  --stats           instead of the counts, per channel: pixel count, mean,\n"
    "                    standard deviation (of the population), median (the lower\n"
    "                    middle value), minimum, maximum and mode (the commonest\n"
    "                    value, the smallest of equals)\n"
    "  --json            one JSON object: path, width, height, and for red, green\n"
    "                    and blue the 256 counts together with the statistics\n"
    "  --charts PREFIX   also write the three 256x256 charts exactly as TALO's window\n"
    "                    draws them: PREFIX-red.bmp, PREFIX-green.bmp, PREFIX-blue.bmp;\n"
    "                    the folder of PREFIX must exist\n"
    "  --to TYPE         the type of the charts: bmp, png, jpeg or pnm (BMP unless\n"
    "                    given)\n"
    "  --from, --size, --max-pixels\n"
    "                    as for convert\n"
    "\n"
    "The three charts are written all together or not at all.\n"
    "\n"
    "Example:\n"
    "  $ talo-image histogram photo.bmp --csv --charts out/photo > photo.csv\n"
    "  $ talo-image histogram photo.png --stats\n",
    kOptions,
    RunHistogram,
};
