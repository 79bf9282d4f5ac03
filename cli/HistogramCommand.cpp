// talo-image histogram IN: the 256 counts of each channel, and the window's charts.

#include <array>
#include <cstdio>
#include <string>

#include "analysis/Histogram.h"
#include "cli/OutputFiles.h"
#include "cli/Command.h"
#include "cli/Diagnostics.h"
#include "cli/ExitStatus.h"
#include "cli/ImageInput.h"
#include "cli/InputOptions.h"

namespace {

constexpr OptionSpec kCsvOption{"--csv", false};
constexpr OptionSpec kChartsOption{"--charts", true};
constexpr std::array kOptions{kCsvOption, kChartsOption, kFromOption, kSizeOption};

void PrintCounts(const ChannelCounts& counts, bool csv) {
    if (csv) {
        std::printf("value,red,green,blue\n");
        for (std::size_t v = 0; v < counts.red.size(); ++v) {
            std::printf("%zu,%d,%d,%d\n", v, counts.red[v], counts.green[v], counts.blue[v]);
        }
        return;
    }
    std::printf("%5s %10s %10s %10s\n", "value", "red", "green", "blue");
    for (std::size_t v = 0; v < counts.red.size(); ++v) {
        std::printf("%5zu %10d %10d %10d\n", v, counts.red[v], counts.green[v], counts.blue[v]);
    }
}

// PREFIX-red.bmp, PREFIX-green.bmp and PREFIX-blue.bmp, all three or none.
int WriteCharts(const CRgbImage& image, const std::string& prefix) {
    CRgbImage red;
    CRgbImage green;
    CRgbImage blue;
    BuildHistogramCharts(image, red, green, blue);
    const std::array outputs{
        BmpOutput{prefix + "-red.bmp", &red},
        BmpOutput{prefix + "-green.bmp", &green},
        BmpOutput{prefix + "-blue.bmp", &blue},
    };
    if (const auto failure = WriteBmpFiles(outputs)) {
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

    CRgbImage image;
    std::string cause;
    if (!ReadImage(in, *request, image, cause)) {
        ReportCannotRead(in, cause);
        return kExitFailure;
    }
    // Charts first: a table is printed only for a command that fully succeeded.
    if (prefix && WriteCharts(image, *prefix) != kExitSuccess) return kExitFailure;
    PrintCounts(CountChannels(image), args.Has(kCsvOption.name));
    return FinishStandardOutput() ? kExitSuccess : kExitFailure;
}

}  // namespace

const CommandInfo kHistogramCommand{
    "histogram",
    "histogram IN [--csv] [--charts PREFIX] [--from bmp|raw] [--size WxH]",
    "print the red, green and blue counts of a picture; write its charts",
    "Counts how often each value 0-255 occurs in the red, green and blue channels\n"
    "of IN and prints the 256 counts of each, one value a line.\n"
    "\n"
    "  --csv             comma-separated, with the header row value,red,green,blue\n"
    "  --charts PREFIX   also write the three 256x256 charts exactly as TALO's window\n"
    "                    draws them: PREFIX-red.bmp, PREFIX-green.bmp, PREFIX-blue.bmp\n"
    "  --from, --size    as for convert, to read a RAW input\n"
    "\n"
    "The three charts are written all together or not at all.\n"
    "\n"
    "Example:\n"
    "  $ talo-image histogram photo.bmp --csv --charts out/photo > photo.csv\n",
    kOptions,
    RunHistogram,
};
