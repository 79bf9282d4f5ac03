// talo-image convert IN OUT: reads a picture and writes it as BMP, PNG, JPEG or PNM;
// or many pictures into a folder.

#include <array>
#include <charconv>
#include <optional>
#include <string>

#include "cli/BatchOutputs.h"
#include "cli/Command.h"
#include "cli/Diagnostics.h"
#include "cli/ExitStatus.h"
#include "cli/ImageInput.h"
#include "cli/InputList.h"
#include "cli/InputOptions.h"
#include "cli/OutputType.h"
#include "cli/PictureBatch.h"

namespace {

constexpr OptionSpec kToOption{"--to", true};
constexpr OptionSpec kQualityOption{"--quality", true};
// The options convert accepts. kConvertCommand keeps only a span of this array, so it has to live
// as long as the program, as it does at namespace scope.
constexpr std::array kOptions{kFromOption,      kSizeOption,      kToOption,        kQualityOption, kPngLevelOption,
                              kMaxPixelsOption, kFilesFromOption, kOutputDirOption, kNoSyncOption};

// --quality Q: 1 to 100, for JPEG output; --png-level for PNG output.
std::optional<EncodeOptions> EncodeOptionsFromArgs(const CParsedArgs& args, ImageFormat outType) {
    // Runs first, so a refused --png-level ends the parse before --quality is looked at. Without
    // --quality the options go back just as this call made them.
    auto withLevel = EncodeOptionsFor("convert", outType, args.Value(kPngLevelOption.name));
    if (!withLevel) return std::nullopt;
    EncodeOptions options = *withLevel;
    const auto text = args.Value(kQualityOption.name);
    if (!text) return options;
    int quality = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), quality);
    // from_chars stops at the first character that is not part of the number, so the end has to be
    // compared too: "90x" yields 90 but is refused for the x left over. Empty text and numbers too
    // large for an int set error, and 0 and 101 fail the range.
    if (error != std::errc() || end != text->data() + text->size() || quality < 1 || quality > 100) {
        ReportUsage("convert", "bad quality '" + *text + "' (use 1 to 100)");
        return std::nullopt;
    }
    // Checked after the value, so "--quality 500" for a PNG is reported as a bad quality, not as a
    // misplaced option.
    if (outType != ImageFormat::Jpeg) {
        ReportUsage("convert", "--quality applies to JPEG output only");
        return std::nullopt;
    }
    options.quality = quality;
    return options;
}

int RunConvert(const CParsedArgs& args) {
    // Both lambdas hold args by reference and serve the batch and the single conversion alike, so
    // an option means the same in either.
    const auto requestFor = [&](const std::string& in) { return InputSpecFromArgs("convert", in, args); };
    const auto encodingFor = [&](ImageFormat type) { return EncodeOptionsFromArgs(args, type); };
    // Either option alone selects the batch, even with a single input; the positionals are then
    // all left to RunPictureBatch, and the count of two below is not asked for.
    if (args.Has(kOutputDirOption.name) || args.Has(kFilesFromOption.name)) {
        return RunPictureBatch("convert", args, requestFor, encodingFor, nullptr);
    }
    if (args.positionals.size() != 2) return ReportUsage("convert", "needs IN and OUT, or inputs and --output-dir DIR");
    const std::string& in = args.positionals[0];
    const std::string& out = args.positionals[1];
    const auto request = requestFor(in);
    if (!request) return kExitUsage;
    // The output type has to be settled before the encoding, since whether --quality is allowed
    // depends on it. These checks all come before ConvertPicture, so a usage mistake ends the
    // command with nothing converted.
    const auto outType = OutputTypeFor("convert", out, args.Value(kToOption.name));
    if (!outType) return kExitUsage;
    const auto encoding = encodingFor(*outType);
    if (!encoding) return kExitUsage;
    // With batch false, ForCommit hands over no folder list, so no folders are gathered here and
    // there is nothing for Finish to flush. --no-sync turns the first argument false.
    CRunDurability durability(!args.Has(kNoSyncOption.name), false);
    return ConvertPicture(in, *request, out, *outType, *encoding, nullptr, durability.ForCommit()) ? kExitSuccess
                                                                                                   : kExitFailure;
}

}  // namespace

// The values are matched to CommandInfo's fields by position, and the first four have the same
// type, so two swapped texts would still compile. The extern declaration in Command.h gives this
// const object external linkage; without it the name would be local to this source. The 1 to 100
// in the help repeats the limits checked in EncodeOptionsFromArgs and has to change with them.
const CommandInfo kConvertCommand{
    "convert",
    "convert IN OUT [--from TYPE] [--size WxH] [--to bmp|png|jpeg|pnm] [--quality Q]\n"
    "        [--png-level fast|default|small] [--max-pixels N] [--no-sync]\n"
    "       talo-image convert IN... [--files-from FILE] --output-dir DIR [--to TYPE] [OPTIONS]",
    "read a BMP, PNG, JPEG, PNM or RAW picture and write it as BMP, PNG, JPEG or PNM",
    "Reads IN and writes it to OUT as a 24-bit BMP file, an 8-bit RGB PNG file, a\n"
    "JPEG file or a binary PNM (P6) file. IN may be \"-\" for standard input and OUT\n"
    "\"-\" for standard output.\n"
    "\n"
    "  --from TYPE         the type of IN (bmp, raw, png, jpeg or pnm); by default\n"
    "                      the content decides, whatever the name, and a name\n"
    "                      ending in .raw is headerless RAW\n"
    "  --size WxH          width and height of a RAW input (headerless 8-bit grey,\n"
    "                      top row first); required for RAW, and the file must hold\n"
    "                      at least W x H bytes\n"
    "  --to TYPE           the type of OUT (bmp, png, jpeg or pnm), when its name\n"
    "                      does not end in .bmp, .png, .jpg/.jpeg or .pnm/.ppm;\n"
    "                      standard output is BMP unless --to says otherwise\n"
    "  --quality Q         JPEG quality, 1 to 100 (default 90)\n"
    "  --png-level fast|default|small\n"
    "                      how hard a PNG OUT is compressed: default suits photos,\n"
    "                      fast is quicker with files a little larger, small makes\n"
    "                      screenshots and charts smaller at several times the time\n"
    "  --max-pixels N      refuse a picture of more than N pixels (default: what the\n"
    "                      buffer allows; also TALO_MAX_PIXELS)\n"
    "  --output-dir DIR    convert every IN into the folder DIR, each under its own\n"
    "                      name with the extension of --to (BMP unless given); no\n"
    "                      two inputs may give the same name, and \"-\" has none\n"
    "  --files-from FILE   more inputs: the names FILE lists (\"-\": standard input),\n"
    "                      separated by NUL bytes when it holds one, else by lines\n"
    "  --no-sync           do not flush the written files to disk: faster, but after\n"
    "                      a crash an output may be missing or hold its old contents\n"
    "                      (a replaced file is never left half written either way)\n"
    "\n"
    "IN is refused when it ends before the pixels its header promises. A PNG loses\n"
    "its alpha channel and is reduced to 8 bits a sample, as is a 16-bit PNM; a\n"
    "JPEG is turned as its EXIF orientation says. OUT appears whole or not at all;\n"
    "nothing is written when IN is refused.\n"
    "\n"
    "Several inputs are worked on at once across the cores (TALO_THREADS bounds\n"
    "them). An input that cannot be read or written is reported on its own line and\n"
    "the others go on; the exit status is then 1. An output that replaces a file is\n"
    "flushed before it takes the name, and its folder once, at the end, rather than\n"
    "after every file; a new output is left to the system to write out, as any\n"
    "program's new file is.\n"
    "\n"
    "Example:\n"
    "  $ talo-image convert scan.raw scan.bmp --size 640x480\n"
    "  $ talo-image convert photo.jpg - --to png | talo-image histogram - --stats\n"
    "  $ talo-image convert --to png --output-dir out *.bmp\n",
    kOptions,
    RunConvert,
};
