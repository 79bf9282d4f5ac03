// talo-image ycbcr IN OUT: the core's RGB <-> YCbCr conversion of a picture; or of
// many pictures into a folder.

#include <array>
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
#include "image/RgbImage.h"

namespace {

constexpr OptionSpec kInverseOption{"--inverse", false};
// RunPictureBatch looks this option up by the literal "--to", so the two spellings have to stay
// the same.
constexpr OptionSpec kToOption{"--to", true};
constexpr std::array kOptions{kInverseOption,   kToOption,        kPngLevelOption, kMaxPixelsOption,
                              kFilesFromOption, kOutputDirOption, kNoSyncOption};

// Pictures with a header, by their content; a RAW file is refused by its name.
std::optional<InputSpec> RequestFor(const std::string& in, const CParsedArgs& args) {
    // No answer from the name is not an error here: the type becomes Unknown and goes into the
    // request as such.
    const ImageFormat inType = InputTypeOf(in, std::nullopt).value_or(ImageFormat::Unknown);
    if (inType == ImageFormat::Raw) {
        ReportUsage("ycbcr", "reads pictures with a header only (convert a RAW file first)");
        return std::nullopt;
    }
    // In a batch this runs once for each input, with the same args, before the first picture is
    // read.
    if (!ApplyMaxPixels("ycbcr", args)) return std::nullopt;
    return InputSpec{inType, std::nullopt};
}

int RunYCbCr(const CParsedArgs& args) {
    // The change is never empty in this command. Neither lambda captures anything, so one object
    // can serve every picture of a batch without shared state.
    const PictureChange change = args.Has(kInverseOption.name)
                                     ? PictureChange([](CRgbImage& image) { image.YCbCrToRgb(); })
                                     : PictureChange([](CRgbImage& image) { image.RgbToYCbCr(); });
    // Both lambdas hold args by reference, which is enough because they are only called before
    // this function returns.
    const auto requestFor = [&](const std::string& in) { return RequestFor(in, args); };
    // The type is a parameter because it is known only later: from OUT or --to below, or inside
    // RunPictureBatch.
    const auto encodingFor = [&](ImageFormat type) {
        return EncodeOptionsFor("ycbcr", type, args.Value(kPngLevelOption.name));
    };
    // Either option selects the batch, even for a single input. --files-from alone also goes there
    // and is refused for want of --output-dir.
    if (args.Has(kOutputDirOption.name) || args.Has(kFilesFromOption.name)) {
        return RunPictureBatch("ycbcr", args, requestFor, encodingFor, change);
    }
    if (args.positionals.size() != 2) return ReportUsage("ycbcr", "needs IN and OUT, or inputs and --output-dir DIR");
    const std::string& in = args.positionals[0];
    const std::string& out = args.positionals[1];
    // Request, type and encoding are settled before ConvertPicture, so a usage error ends the
    // command with no picture read or written.
    const auto request = requestFor(in);
    if (!request) return kExitUsage;
    const auto outType = OutputTypeFor("ycbcr", out, args.Value(kToOption.name));
    if (!outType) return kExitUsage;
    // The level is checked against the type just found: OUT "-" without --to is BMP, so adding
    // --png-level fast ends here as a usage error.
    const auto encoding = encodingFor(*outType);
    if (!encoding) return kExitUsage;
    // The first argument is true unless --no-sync was given. The second is false here and true in
    // RunPictureBatch, which also calls Finish after its last picture.
    CRunDurability durability(!args.Has(kNoSyncOption.name), false);
    // ConvertPicture has already reported a failure, so only the exit status is left to choose.
    return ConvertPicture(in, *request, out, *outType, *encoding, change, durability.ForCommit()) ? kExitSuccess
                                                                                                  : kExitFailure;
}

}  // namespace

// The members are filled by position, so their order matters. The usage line and the help text
// repeat the options by hand: a change to kOptions needs the same change in both.
const CommandInfo kYCbCrCommand{
    "ycbcr",
    "ycbcr IN OUT [--inverse] [--to TYPE] [--png-level fast|default|small] [--max-pixels N] [--no-sync]\n"
    "       talo-image ycbcr IN... [--files-from FILE] --output-dir DIR [--inverse] [--to TYPE] [OPTIONS]",
    "convert a picture between RGB and YCbCr",
    "Reads IN (BMP, PNG, JPEG or PNM), converts every pixel from RGB to YCbCr (BT.601\n"
    "studio range) and writes the result to OUT, of a type as for convert.\n"
    "Y, Cr and Cb are stored in the red, green and blue bytes of each pixel. IN and\n"
    "OUT may be \"-\" for standard input and output.\n"
    "\n"
    "  --inverse     convert from YCbCr (as stored by this command) back to RGB\n"
    "  --to TYPE     the type of OUT (bmp, png, jpeg or pnm), when its name does\n"
    "                not say it\n"
    "  --png-level fast|default|small\n"
    "                how hard a PNG OUT is compressed, as for convert\n"
    "  --max-pixels N\n"
    "                refuse a picture of more than N pixels\n"
    "  --output-dir DIR, --files-from FILE, --no-sync\n"
    "                as for convert: many inputs into the folder DIR at once\n"
    "\n"
    "Both directions truncate, so a round trip may lose a few levels.\n"
    "\n"
    "Example:\n"
    "  $ talo-image ycbcr photo.bmp photo-ycc.bmp\n"
    "  $ talo-image ycbcr photo-ycc.bmp photo-back.bmp --inverse\n"
    "  $ talo-image ycbcr --to png --output-dir ycc *.png\n",
    kOptions,
    RunYCbCr,
};
