// talo-image ycbcr IN OUT: the core's RGB <-> YCbCr conversion of a BMP picture.

#include <array>
#include <string>

#include "cli/OutputFiles.h"
#include "cli/Command.h"
#include "cli/Diagnostics.h"
#include "cli/ExitStatus.h"
#include "cli/ImageInput.h"
#include "cli/OutputType.h"

namespace {

constexpr OptionSpec kInverseOption{"--inverse", false};
constexpr std::array kOptions{kInverseOption};

int RunYCbCr(const CParsedArgs& args) {
    if (args.positionals.size() != 2) return ReportUsage("ycbcr", "needs IN and OUT");
    const std::string& in = args.positionals[0];
    const std::string& out = args.positionals[1];
    if (CRgbImage::GetFileType(in.c_str()) == IMAGE_TYPE_RAW) {
        return ReportUsage("ycbcr", "reads BMP files only (convert a RAW file first)");
    }
    if (!CheckBmpOutput("ycbcr", out, std::nullopt)) return kExitUsage;

    CRgbImage image;
    std::string cause;
    if (!ReadImage(in, InputSpec{IMAGE_TYPE_BMP, std::nullopt}, image, cause)) {
        ReportCannotRead(in, cause);
        return kExitFailure;
    }
    if (args.Has(kInverseOption.name)) {
        image.YCbCrToRgb();
    } else {
        image.RgbToYCbCr();
    }
    const std::array outputs{BmpOutput{out, &image}};
    if (const auto failure = WriteBmpFiles(outputs)) {
        ReportCannotWrite(failure->path, failure->cause);
        return kExitFailure;
    }
    return kExitSuccess;
}

}  // namespace

const CommandInfo kYCbCrCommand{
    "ycbcr",
    "ycbcr IN OUT [--inverse]",
    "convert a BMP picture between RGB and YCbCr",
    "Reads the BMP file IN, converts every pixel from RGB to YCbCr (BT.601 studio\n"
    "range) and writes the result to the BMP file OUT. Y, Cr and Cb are stored in\n"
    "the red, green and blue bytes of each pixel.\n"
    "\n"
    "  --inverse   convert from YCbCr (as stored by this command) back to RGB\n"
    "\n"
    "Both directions truncate, so a round trip may lose a few levels.\n"
    "\n"
    "Example:\n"
    "  $ talo-image ycbcr photo.bmp photo-ycc.bmp\n"
    "  $ talo-image ycbcr photo-ycc.bmp photo-back.bmp --inverse\n",
    kOptions,
    RunYCbCr,
};
