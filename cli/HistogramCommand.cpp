// talo-image histogram IN...: the 256 counts of each channel, their statistics, and
// the window's charts, of each picture or of the sum of them all.

#include <array>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "analysis/Histogram.h"
#include "analysis/HistogramSum.h"
#include "cli/BatchOutputs.h"
#include "cli/BatchRun.h"
#include "cli/Command.h"
#include "cli/Diagnostics.h"
#include "cli/ExitStatus.h"
#include "cli/HistogramText.h"
#include "cli/ImageCounts.h"
#include "cli/ImageInput.h"
#include "cli/InputList.h"
#include "cli/InputOptions.h"
#include "cli/Json.h"
#include "cli/OutputFiles.h"
#include "cli/OutputType.h"
#include "cli/StandardStreams.h"

namespace {

// The flag is true for the options read below with args.Value and false for those tested with
// args.Has.
constexpr OptionSpec kCsvOption{"--csv", false};
constexpr OptionSpec kStatsOption{"--stats", false};
constexpr OptionSpec kJsonOption{"--json", false};
constexpr OptionSpec kChartsOption{"--charts", true};
constexpr OptionSpec kToOption{"--to", true};
constexpr OptionSpec kSumOption{"--sum", false};
constexpr OptionSpec kScaleOption{"--scale", true};
// --from, --size and --max-pixels are not looked at here: RunHistogram hands the parsed arguments
// whole to InputSpecFromArgs.
constexpr std::array kOptions{kCsvOption,       kStatsOption,     kJsonOption,  kChartsOption,    kToOption,
                              kScaleOption,     kFromOption,      kSizeOption,  kMaxPixelsOption, kSumOption,
                              kFilesFromOption, kOutputDirOption, kNoSyncOption};

// The switches over this type have no default, so a compiler that checks enum switches can point
// at them when a kind is added.
enum class TextKind { Table, Csv, Statistics, Json };

// The options after checking. RunOfArgs keeps these rules, on which RunHistogram relies: prefix
// and chartDir are never both set, prefix never goes with several, and neither chartDir nor
// several goes with sum. The batch only reads it.
struct HistogramRun {
    TextKind text = TextKind::Table;
    bool sum = false;
    bool several = false;                 // each input's text is named
    std::optional<std::string> prefix;    // the charts of the one input, or of the sum
    std::optional<std::string> chartDir;  // each input's charts, in a batch
    ImageFormat chartType = ImageFormat::Bmp;
    ChartScale scale = ChartScale::Range;
};

// PREFIX-red.bmp, PREFIX-green.bmp and PREFIX-blue.bmp (or .png), all three or none.
bool WriteCharts(const ChannelTotals& totals, const std::string& prefix, ImageFormat type, ChartScale scale,
                 const CFileReplacement::Durability& durability) {
    // The pictures must live until WriteImageFiles returns, since the outputs hold pointers to
    // them.
    CRgbImage red;
    CRgbImage green;
    CRgbImage blue;
    BuildHistogramCharts(totals, red, green, blue, scale);
    const std::string ending = std::string(".") + FormatWord(type);
    const std::array outputs{
        ImageOutput{prefix + "-red" + ending, &red, type},
        ImageOutput{prefix + "-green" + ending, &green, type},
        ImageOutput{prefix + "-blue" + ending, &blue, type},
    };
    // The failure is reported here with the path it concerns, so a caller only has to record that
    // the charts are missing.
    if (const auto failure = WriteImageFiles(outputs, EncodeOptions{}, durability)) {
        ReportCannotWrite(failure->path, failure->cause);
        return false;
    }
    return true;
}

// These must stay equal to the endings WriteCharts appends: CheckOutputNames is given them before
// any picture is read, and would otherwise check names that are never written. For Bmp the first
// is "-red.bmp".
std::vector<std::string> ChartEndings(ImageFormat type) {
    const std::string ending = std::string(".") + FormatWord(type);
    return {"-red" + ending, "-green" + ending, "-blue" + ending};
}

// What one picture's counts print as; several inputs name each picture.
std::string TextOfInput(const HistogramRun& run, const std::string& in, const ImageCounts& image,
                        const ChannelTotals& totals) {
    // Each format names the picture in its own way: JSON as a string member, CSV as a first column
    // with the path's raw characters, and the two tables in a line above, escaped so that a line
    // break in a name cannot split that line.
    switch (run.text) {
        case TextKind::Json:
            return HistogramJsonLine("\"path\": " + JsonString(in) + ", \"width\": " + std::to_string(image.width) +
                                         ", \"height\": " + std::to_string(image.height),
                                     totals);
        // With several inputs the header is left out, because RunHistogram has already printed one
        // for all of them.
        case TextKind::Csv: return CountsCsvText(totals, run.several ? &in : nullptr, !run.several);
        case TextKind::Statistics:
            return (run.several ? EscapeControls(in) + ":\n" : std::string()) + StatisticsText(totals);
        case TextKind::Table:
            return (run.several ? EscapeControls(in) + ":\n" : std::string()) + CountsTableText(totals);
    }
    return std::string();
}

// No picture is named, and CSV brings its own header, since the shared one is printed only when
// several is set, which --sum rules out. JSON gives the number of pictures that went into the sum
// instead of a path.
std::string TextOfSum(const HistogramRun& run, std::size_t counted, const ChannelTotals& totals) {
    switch (run.text) {
        case TextKind::Json: return HistogramJsonLine("\"inputs\": " + std::to_string(counted), totals);
        case TextKind::Csv: return CountsCsvText(totals, nullptr, true);
        case TextKind::Statistics: return StatisticsText(totals);
        case TextKind::Table: return CountsTableText(totals);
    }
    return std::string();
}

// The options as one run; nothing after a usage message.
std::optional<HistogramRun> RunOfArgs(const CParsedArgs& args) {
    HistogramRun run;
    const bool csv = args.Has(kCsvOption.name);
    const bool stats = args.Has(kStatsOption.name);
    const bool json = args.Has(kJsonOption.name);
    // Prints the message and yields the empty result, so each check is a single return;
    // RunHistogram turns that result into kExitUsage.
    const auto usage = [](std::string_view problem) {
        ReportUsage("histogram", problem);
        return std::nullopt;
    };
    if (csv && (stats || json)) return usage("--csv cannot go with --stats or --json");
    // --json holds the statistics too, and wins over --stats.
    run.text = csv ? TextKind::Csv : json ? TextKind::Json : stats ? TextKind::Statistics : TextKind::Table;
    run.sum = args.Has(kSumOption.name);
    // Decided by how the inputs were given, not by how many there turn out to be: "a.bmp" alone
    // gives false, while --files-from gives true even if its list holds one name, so a script gets
    // the same layout for a list of any length.
    run.several = !run.sum && (args.positionals.size() != 1 || args.Has(kFilesFromOption.name));
    run.prefix = args.Value(kChartsOption.name);
    run.chartDir = args.Value(kOutputDirOption.name);
    // An empty prefix would give files named just "-red.bmp" and so on.
    if (run.prefix && run.prefix->empty()) return usage("--charts needs a PREFIX");
    // Three pictures cannot share one standard output; "-" would only begin file names.
    if (run.prefix && *run.prefix == kStandardStreamName)
        return usage("--charts needs a PREFIX of file names, not \"-\"");
    if (run.prefix && run.chartDir) return usage("--charts and --output-dir cannot go together");
    // Every input would write the same three file names, each replacing the charts of the one
    // before.
    if (run.prefix && run.several) {
        return usage(
            "--charts PREFIX takes the charts of one input or of --sum; use --output-dir DIR for each input's");
    }
    if (run.chartDir && run.sum)
        return usage("--output-dir writes each input's charts; the sum's go to --charts PREFIX");
    const auto toWord = args.Value(kToOption.name);
    // A chart option without charts is refused rather than ignored, so that a forgotten --charts
    // is noticed; --scale below is treated alike.
    if (toWord && !run.prefix && !run.chartDir) {
        return usage("--to names the type of the charts; give --charts or --output-dir too");
    }
    if (toWord) {
        const auto type = OutputTypeFor("histogram", "", toWord);
        // No message is added here, unlike for the other refusals; the caller still ends with
        // kExitUsage.
        if (!type) return std::nullopt;
        run.chartType = *type;
    }
    if (const auto scaleWord = args.Value(kScaleOption.name)) {
        if (!run.prefix && !run.chartDir) {
            return usage("--scale sets the charts' scale; give --charts or --output-dir too");
        }
        const auto scale = ChartScaleFromWord(*scaleWord);
        if (!scale) return usage("--scale takes range, max or log, not '" + *scaleWord + "'");
        run.scale = *scale;
    }
    return run;
}

// Everything that can be wrong with the command line is checked first: options, input list, the
// settings of each input and the chart names. Only then does the batch count pictures, so a usage
// mistake about the last input stops the run before the first one is counted or charted.
int RunHistogram(const CParsedArgs& args) {
    const auto run = RunOfArgs(args);
    if (!run) return kExitUsage;
    std::vector<std::string> inputs;
    // The status GatherInputs returns is passed on unchanged, so it decides how a failure to
    // collect the names ends the command.
    if (const int gathered = GatherInputs("histogram", args.positionals, args.Value(kFilesFromOption.name), inputs);
        gathered != kExitSuccess)
        return gathered;
    std::vector<InputSpec> requests;
    // requests[i] belongs to inputs[i]; the batch uses one index for both, so neither list may be
    // reordered or filtered alone.
    requests.reserve(inputs.size());
    for (const std::string& in : inputs) {
        const auto request = InputSpecFromArgs("histogram", in, args);
        if (!request) return kExitUsage;
        requests.push_back(*request);
    }
    if (run->chartDir) {
        const int named = CheckOutputNames("histogram", *run->chartDir, inputs, ChartEndings(run->chartType));
        if (named != kExitSuccess) return named;
    }

    // One object serves every chart write of the run: each takes its settings from ForCommit, and
    // Finish is called once, after the last of them. The second argument is true for more than one
    // input and whenever --output-dir is given.
    CRunDurability durability(!args.Has(kNoSyncOption.name), inputs.size() > 1 || run->chartDir.has_value());
    // Guards sum and counted while the batch runs. They are read without it further down, which is
    // right only because RunBatch has returned by then.
    std::mutex sumLock;
    ChannelTotals sum;
    std::size_t counted = 0;
    // Written before the batch starts, so it stands above every row, and it appears even if no
    // input can be read.
    if (run->several && run->text == TextKind::Csv) WriteStandardOutputText("path,value,red,green,blue\n");
    const bool allCounted = RunBatch(inputs.size(), [&](std::size_t i) {
        InputOutcome outcome;
        // Failure is assumed until an input is done, so each early return below counts as failed
        // without saying so.
        outcome.failed = true;
        const std::string& in = inputs[i];
        // Counted in bands: the picture is not held whole.
        ImageCounts image;
        if (const FormatResult read = CountImage(in, requests[i], image); !read.IsOk()) {
            ReportCannotRead(in, read.cause);
            return outcome;
        }
        // One picture's counts are brought into the type that also holds the sum, so charts and
        // texts are made by the same functions for both.
        ChannelTotals totals;
        AddCounts(totals, image.counts);
        if (run->sum) {
            // Only the addition is done under the lock; the slow counting above it runs without.
            // Addition gives the same sum in whatever order the pictures finish.
            const std::lock_guard held(sumLock);
            AddCounts(sum, totals);
            ++counted;
            outcome.failed = false;
            return outcome;
        }
        // Charts first: a table is printed only for an input that fully succeeded.
        const std::optional<std::string> prefix =
            run->chartDir ? std::optional(OutputPathIn(*run->chartDir, in, "")) : run->prefix;
        // When the charts fail, WriteCharts has already reported why, and the outcome goes back
        // failed and without text.
        if (prefix && !WriteCharts(totals, *prefix, run->chartType, run->scale, durability.ForCommit())) return outcome;
        outcome.out = TextOfInput(*run, in, image, totals);
        outcome.failed = false;
        return outcome;
    });
    bool written = true;
    // The sum is printed even when some inputs failed. With three inputs, one of them unreadable,
    // JSON says "inputs": 2 and the exit status is 1. If the sum's charts cannot be written, its
    // text is left out.
    if (run->sum) {
        if (run->prefix) written = WriteCharts(sum, *run->prefix, run->chartType, run->scale, durability.ForCommit());
        if (written) WriteStandardOutputText(TextOfSum(*run, counted, sum));
    }
    // Both calls are made before the results are combined: inside the && chain, a failed input
    // would skip them, and the output would go unchecked.
    const bool flushed = durability.Finish();
    const bool printed = FinishStandardOutput();
    return allCounted && written && flushed && printed ? kExitSuccess : kExitFailure;
}

}  // namespace

// The usage line, the help text and kOptions describe the same options separately, so a new option
// has to be added to each of them.
const CommandInfo kHistogramCommand{
    "histogram",
    "histogram IN... [--sum] [--csv | --stats | --json] [--charts PREFIX | --output-dir DIR]\n"
    "       [--to TYPE] [--scale range|max|log] [--files-from FILE] [--no-sync] [--from TYPE] [--size WxH]\n"
    "       [--max-pixels N]",
    "print the colour counts or statistics of pictures or their sum; write charts",
    "Counts how often each value 0-255 occurs in the red, green and blue channels\n"
    "of IN (\"-\" for standard input) and prints the 256 counts of each, one value\n"
    "a line. Several inputs are counted at once across the cores and printed in\n"
    "their order, each table after a line \"IN:\" (CSV: a first column path); one\n"
    "that cannot be read is reported on its own line, the others go on, and the\n"
    "exit status is then 1.\n"
    "\n"
    "  --sum             count every input into one set of counts and print (and\n"
    "                    chart) only that sum\n"
    "  --csv             comma-separated, with the header row value,red,green,blue\n"
    "  --stats           instead of the counts, per channel: pixel count, mean,\n"
    "                    standard deviation (of the population), median (the lower\n"
    "                    middle value), minimum, maximum and mode (the commonest\n"
    "                    value, the smallest of equals)\n"
    "  --json            one JSON object a line, for each input: path, width,\n"
    "                    height, and for red, green and blue the 256 counts together\n"
    "                    with the statistics; for --sum: inputs (the number counted)\n"
    "                    and the channels of the sum\n"
    "  --charts PREFIX   also write the three 256x256 charts exactly as TALO's window\n"
    "                    draws them: PREFIX-red.bmp, PREFIX-green.bmp, PREFIX-blue.bmp;\n"
    "                    the folder of PREFIX must exist\n"
    "  --output-dir DIR  with several inputs, write each input's charts into DIR as\n"
    "                    NAME-red.bmp, NAME-green.bmp, NAME-blue.bmp (NAME: the input's\n"
    "                    name without its extension)\n"
    "  --to TYPE         the type of the charts: bmp, png, jpeg or pnm (BMP unless\n"
    "                    given)\n"
    "  --scale range|max|log\n"
    "                    how counts become bar heights, as in TALO's window: range\n"
    "                    (the default) scales by the channel's largest minus smallest\n"
    "                    count, max by its largest count, log by log(1 + count)\n"
    "                    against log(1 + largest)\n"
    "  --files-from FILE more inputs: the names FILE lists (\"-\": standard input),\n"
    "                    separated by NUL bytes when it holds one, else by lines\n"
    "  --no-sync         do not flush the charts to disk (see convert)\n"
    "  --from, --size, --max-pixels\n"
    "                    as for convert\n"
    "\n"
    "The three charts are written all together or not at all.\n"
    "\n"
    "Example:\n"
    "  $ talo-image histogram photo.bmp --csv --charts out/photo > photo.csv\n"
    "  $ talo-image histogram photo.png --stats\n"
    "  $ talo-image histogram --sum --csv photos/*.png > all.csv\n",
    kOptions,
    RunHistogram,
};
