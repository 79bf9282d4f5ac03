// talo-image convert IN OUT: reads a picture and writes it as BMP or PNG.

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

constexpr OptionSpec kToOption{"--to", true};
constexpr std::array kOptions{kFromOption, kSizeOption, kToOption, kPngLevelOption};

int RunConvert(const CParsedArgs& args) {
    if (args.positionals.size() != 2) return ReportUsage("convert", "needs IN and OUT");
    const std::string& in = args.positionals[0];
    const std::string& out = args.positionals[1];
    const auto request = InputSpecFromArgs("convert", in, args);
    if (!request) return kExitUsage;
    const auto outType = OutputTypeFor("convert", out, args.Value(kToOption.name));
    if (!outType) return kExitUsage;
    const auto encodeOptions = EncodeOptionsFor("convert", args.Value(kPngLevelOption.name));
    if (!encodeOptions) return kExitUsage;

    // The input is read whole before the output is touched.
    CRgbImage image;
    std::string cause;
    if (!ReadImage(in, *request, image, cause)) {
        ReportCannotRead(in, cause);
        return kExitFailure;
    }
    const std::array outputs{ImageOutput{out, &image, *outType}};
    if (const auto failure = WriteImageFiles(outputs, *encodeOptions)) {
        ReportCannotWrite(failure->path, failure->cause);
        return kExitFailure;
    }
    return kExitSuccess;
}

}  // namespace

const CommandInfo kConvertCommand{
    "convert",
    "convert IN OUT [--from bmp|raw|png] [--size WxH] [--to bmp|png] [--png-level fast|default|small]",
    "read a BMP, PNG or RAW picture and write it as BMP or PNG",
    "Reads IN and writes it to OUT as a 24-bit BMP file or an 8-bit RGB PNG file.\n"
    "IN may be \"-\" for standard input and OUT \"-\" for standard output.\n"
    "\n"
    "  --from bmp|raw|png  the type of IN; by default its extension decides, and\n"
    "                      another name (or \"-\") is read as PNG when it starts\n"
    "                      with the PNG signature, else as BMP\n"
    "  --size WxH          width and height of a RAW input (headerless 8-bit grey,\n"
    "                      top row first); required for RAW, and the file must hold\n"
    "                      at least W x H bytes\n"
    "  --to bmp|png        the type of OUT, when its name does not end in .bmp or\n"
    "                      .png; standard output is BMP unless --to png is given\n"
    "  --png-level fast|default|small\n"
    "                      how hard a PNG OUT is compressed: default suits photos;\n"
    "                      fast is quicker with files a little larger; small makes\n"
    "                      screenshots and charts smaller, several times slower\n"
    "\n"
    "IN is refused when it ends before the pixels its size promises. A PNG loses\n"
    "its alpha channel and is reduced to 8 bits a sample. OUT appears whole or not\n"
    "at all; nothing is written when IN is refused.\n"
    "\n"
    "Example:\n"
    "  $ talo-image convert scan.raw scan.bmp --size 640x480\n"
    "  $ talo-image convert photo.bmp - --to png | talo-image info -\n",
    kOptions,
    RunConvert,
};
