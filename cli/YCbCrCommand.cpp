// talo-image ycbcr IN OUT: the core's RGB <-> YCbCr conversion of a BMP or PNG picture.

#include <array>
#include <string>

#include "cli/BatchOutputs.h"
#include "cli/Command.h"
#include "cli/Diagnostics.h"
#include "cli/ExitStatus.h"
#include "cli/ImageInput.h"
#include "cli/InputList.h"
#include "cli/OutputType.h"
#include "cli/PictureBatch.h"
#include "image/RgbImage.h"

namespace {

constexpr OptionSpec kInverseOption{"--inverse", false};
constexpr OptionSpec kToOption{"--to", true};
constexpr std::array kOptions{kInverseOption, kToOption, kFilesFromOption, kOutputDirOption, kNoSyncOption};

// BMP and PNG inputs, by their content; a RAW file is refused by its name.
std::optional<InputSpec> RequestFor(const std::string& in) {
    const ImageFormat inType = InputTypeOf(in, std::nullopt).value_or(ImageFormat::Unknown);
    if (inType == ImageFormat::Raw) {
        ReportUsage("ycbcr", "reads BMP and PNG files only (convert a RAW file first)");
        return std::nullopt;
    }
    return InputSpec{inType, std::nullopt};
}

int RunYCbCr(const CParsedArgs& args) {
    const PictureChange change = args.Has(kInverseOption.name)
                                     ? PictureChange([](CRgbImage& image) { image.YCbCrToRgb(); })
                                     : PictureChange([](CRgbImage& image) { image.RgbToYCbCr(); });
    if (args.Has(kOutputDirOption.name) || args.Has(kFilesFromOption.name)) {
        return RunPictureBatch("ycbcr", args, RequestFor, change);
    }
    if (args.positionals.size() != 2) return ReportUsage("ycbcr", "needs IN and OUT, or inputs and --output-dir DIR");
    const std::string& in = args.positionals[0];
    const std::string& out = args.positionals[1];
    const auto request = RequestFor(in);
    if (!request) return kExitUsage;
    const auto outType = OutputTypeFor("ycbcr", out, args.Value(kToOption.name));
    if (!outType) return kExitUsage;
    CRunDurability durability(!args.Has(kNoSyncOption.name), false);
    return ConvertPicture(in, *request, out, *outType, change, durability.ForCommit()) ? kExitSuccess : kExitFailure;
}

}  // namespace

const CommandInfo kYCbCrCommand{
    "ycbcr",
    "ycbcr IN OUT [--inverse] [--to bmp|png] [--no-sync]\n"
    "       talo-image ycbcr IN... [--files-from FILE] --output-dir DIR [--inverse] [--to bmp|png] [--no-sync]",
    "convert a BMP or PNG picture between RGB and YCbCr",
    "Reads the BMP or PNG file IN, converts every pixel from RGB to YCbCr (BT.601\n"
    "studio range) and writes the result to OUT, a BMP or PNG file as for convert.\n"
    "Y, Cr and Cb are stored in the red, green and blue bytes of each pixel. IN and\n"
    "OUT may be \"-\" for standard input and output.\n"
    "\n"
    "  --inverse     convert from YCbCr (as stored by this command) back to RGB\n"
    "  --to bmp|png  the type of OUT, when its name does not say it\n"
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
