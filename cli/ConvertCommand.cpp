// talo-image convert IN OUT: reads a picture and writes it as BMP or PNG; or many
// pictures into a folder.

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

namespace {

constexpr OptionSpec kToOption{"--to", true};
constexpr std::array kOptions{kFromOption, kSizeOption, kToOption, kFilesFromOption, kOutputDirOption, kNoSyncOption};

int RunConvert(const CParsedArgs& args) {
    const auto requestFor = [&](const std::string& in) { return InputSpecFromArgs("convert", in, args); };
    if (args.Has(kOutputDirOption.name) || args.Has(kFilesFromOption.name)) {
        return RunPictureBatch("convert", args, requestFor, nullptr);
    }
    if (args.positionals.size() != 2) return ReportUsage("convert", "needs IN and OUT, or inputs and --output-dir DIR");
    const std::string& in = args.positionals[0];
    const std::string& out = args.positionals[1];
    const auto request = requestFor(in);
    if (!request) return kExitUsage;
    const auto outType = OutputTypeFor("convert", out, args.Value(kToOption.name));
    if (!outType) return kExitUsage;
    CRunDurability durability(!args.Has(kNoSyncOption.name), false);
    return ConvertPicture(in, *request, out, *outType, nullptr, durability.ForCommit()) ? kExitSuccess : kExitFailure;
}

}  // namespace

const CommandInfo kConvertCommand{
    "convert",
    "convert IN OUT [--from bmp|raw|png] [--size WxH] [--to bmp|png] [--no-sync]\n"
    "       talo-image convert IN... [--files-from FILE] --output-dir DIR [--to bmp|png] [OPTIONS]",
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
    "  --output-dir DIR    convert every IN into the folder DIR, each under its own\n"
    "                      name with the extension of --to (BMP unless given); no\n"
    "                      two inputs may give the same name, and \"-\" has none\n"
    "  --files-from FILE   more inputs: the names FILE lists (\"-\": standard input),\n"
    "                      separated by NUL bytes when it holds one, else by lines\n"
    "  --no-sync           do not flush the written files to disk: faster, but after\n"
    "                      a crash an output may be missing or hold its old contents\n"
    "                      (a replaced file is never left half written either way)\n"
    "\n"
    "Several inputs are worked on at once across the cores (TALO_THREADS bounds\n"
    "them). An input that cannot be read or written is reported on its own line and\n"
    "the others go on; the exit status is then 1. The folder of the outputs is\n"
    "flushed to disk once, at the end, rather than after every file.\n"
    "\n"
    "IN is refused when it ends before the pixels its size promises. A PNG loses\n"
    "its alpha channel and is reduced to 8 bits a sample. OUT appears whole or not\n"
    "at all; nothing is written when IN is refused.\n"
    "\n"
    "Example:\n"
    "  $ talo-image convert scan.raw scan.bmp --size 640x480\n"
    "  $ talo-image convert photo.bmp - --to png | talo-image info -\n"
    "  $ talo-image convert --to png --output-dir out *.bmp\n",
    kOptions,
    RunConvert,
};
