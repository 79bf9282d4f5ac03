// talo-image ycbcr IN OUT: the core's RGB <-> YCbCr conversion of a BMP or PNG picture.

#include <array>
#include <string>

#include "cli/Command.h"
#include "cli/Diagnostics.h"
#include "cli/ExitStatus.h"
#include "cli/ImageInput.h"
#include "cli/InputOptions.h"
#include "cli/OutputFiles.h"
#include "cli/OutputType.h"

namespace {

constexpr OptionSpec kInverseOption{"--inverse", false};
constexpr OptionSpec kToOption{"--to", true};
constexpr std::array kOptions{kInverseOption, kToOption, kPngLevelOption, kMaxPixelsOption};

int RunYCbCr(const CParsedArgs& args) {
    if (args.positionals.size() != 2) return ReportUsage("ycbcr", "needs IN and OUT");
    const std::string& in = args.positionals[0];
    const std::string& out = args.positionals[1];
    const ImageFormat inType = InputTypeOf(in, std::nullopt).value_or(ImageFormat::Unknown);
    if (inType == ImageFormat::Raw) {
        return ReportUsage("ycbcr", "reads pictures with a header only (convert a RAW file first)");
    }
    if (!ApplyMaxPixels("ycbcr", args)) return kExitUsage;
    const auto outType = OutputTypeFor("ycbcr", out, args.Value(kToOption.name));
    if (!outType) return kExitUsage;
    const auto encodeOptions = EncodeOptionsFor("ycbcr", *outType, args.Value(kPngLevelOption.name));
    if (!encodeOptions) return kExitUsage;

    CRgbImage image;
    std::string cause;
    if (!ReadImage(in, InputSpec{inType, std::nullopt}, image, cause)) {
        ReportCannotRead(in, cause);
        return kExitFailure;
    }
    if (args.Has(kInverseOption.name)) {
        image.YCbCrToRgb();
    } else {
        image.RgbToYCbCr();
    }
    const std::array outputs{ImageOutput{out, &image, *outType}};
    if (const auto failure = WriteImageFiles(outputs, *encodeOptions)) {
        ReportCannotWrite(failure->path, failure->cause);
        return kExitFailure;
    }
    return kExitSuccess;
}

}  // namespace

const CommandInfo kYCbCrCommand{
    "ycbcr",
    "ycbcr IN OUT [--inverse] [--to TYPE] [--png-level fast|default|small] [--max-pixels N]",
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
    "\n"
    "Both directions truncate, so a round trip may lose a few levels.\n"
    "\n"
    "Example:\n"
    "  $ talo-image ycbcr photo.bmp photo-ycc.bmp\n"
    "  $ talo-image ycbcr photo-ycc.bmp photo-back.bmp --inverse\n",
    kOptions,
    RunYCbCr,
};
