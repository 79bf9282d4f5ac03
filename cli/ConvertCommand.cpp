// talo-image convert IN OUT: reads a picture through Load, writes it through Save.

#include <array>
#include <string>

#include "cli/OutputFiles.h"
#include "cli/Command.h"
#include "cli/Diagnostics.h"
#include "cli/ExitStatus.h"
#include "cli/ImageInput.h"
#include "cli/InputOptions.h"
#include "cli/OutputType.h"

namespace {

constexpr OptionSpec kToOption{"--to", true};
constexpr std::array kOptions{kFromOption, kSizeOption, kToOption};

int RunConvert(const CParsedArgs& args) {
    if (args.positionals.size() != 2) return ReportUsage("convert", "needs IN and OUT");
    const std::string& in = args.positionals[0];
    const std::string& out = args.positionals[1];
    const auto request = InputSpecFromArgs("convert", in, args);
    if (!request) return kExitUsage;
    if (!CheckBmpOutput("convert", out, args.Value(kToOption.name))) return kExitUsage;

    // The input is read whole before the output is touched.
    CRgbImage image;
    std::string cause;
    if (!ReadImage(in, *request, image, cause)) {
        ReportCannotRead(in, cause);
        return kExitFailure;
    }
    const std::array outputs{BmpOutput{out, &image}};
    if (const auto failure = WriteBmpFiles(outputs)) {
        ReportCannotWrite(failure->path, failure->cause);
        return kExitFailure;
    }
    return kExitSuccess;
}

}  // namespace

const CommandInfo kConvertCommand{
    "convert",
    "convert IN OUT [--from bmp|raw] [--size WxH] [--to bmp]",
    "read a BMP or RAW picture and write it as a 24-bit BMP file",
    "Reads IN through TALO's image core and writes it to OUT as a 24-bit BMP file.\n"
    "\n"
    "  --from bmp|raw  the type of IN; by default its extension decides, and a name\n"
    "                  with neither .bmp nor .raw is read as BMP\n"
    "  --size WxH      width and height of a RAW input (headerless 8-bit grey, top\n"
    "                  row first); required for RAW, and the file must hold at\n"
    "                  least W x H bytes\n"
    "  --to bmp        the type of OUT, when its name does not end in .bmp\n"
    "\n"
    "IN is refused when it ends before the pixels its size promises. OUT appears\n"
    "whole or not at all; nothing is written when IN is refused.\n"
    "\n"
    "Example:\n"
    "  $ talo-image convert scan.raw scan.bmp --size 640x480\n",
    kOptions,
    RunConvert,
};
