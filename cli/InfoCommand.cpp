// talo-image info FILE...: what each file is, as stored, and whether the reader takes it.

#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/Diagnostics.h"
#include "cli/ExitStatus.h"
#include "cli/ImageInput.h"
#include "cli/InputList.h"
#include "cli/InputOptions.h"
#include "cli/Json.h"
#include "cli/StandardStreams.h"
#include "formats/ImageDispatch.h"
#include "formats/ImageFormat.h"
#include "image/RgbImage.h"
#include "platform/File.h"

namespace {

constexpr OptionSpec kJsonOption{"--json", false};
constexpr std::array kOptions{kJsonOption, kMaxPixelsOption};

// What info says of a file, for the prose line and the JSON object alike.
struct Description {
    ImageFacts facts;
    FormatResult verdict;
    std::uint64_t length = 0;
};

// Bands read only for the verdict.
class CDroppedBands final : public CBandSink {
public:
    void Start(std::int32_t, std::int32_t, std::size_t) override {}
    void Band(std::size_t, const PictureBand&) override {}
};

// The verdict convert would give: the header's, and for the formats whose data only
// decoding can judge (PNG, JPEG, PNM), the decoder's, which keeps a row at a time. BMP
// and RAW are judged whole by their headers and the file's length, or a stream's end.
FormatResult Judge(CFile& file, const std::string& path, const ImageFacts& facts, const DecodeOptions& options) {
    // A stream goes back only into the block kept of its start.
    try {
        file.SeekToBegin();
    } catch (const CFileException& error) {
        return FormatResult::Failure(FormatCode::ReadError, std::strerror(error.GetCause()));
    }
    switch (facts.format) {
        case ImageFormat::Png:
        case ImageFormat::Jpeg:
        case ImageFormat::Pnm: {
            CRgbImage scratch;
            DecodeOptions verify = options;
            verify.verifyOnly = true;
            return DecodeImage(file, path, facts.format, verify, scratch);
        }
        case ImageFormat::Bmp:
        case ImageFormat::Raw:
            // A stream's length shows only at its end: its data is read through, a band
            // at a time, for the verdict a file's length gives.
            if (file.IsSequential()) {
                CDroppedBands dropped;
                return DecodeImageBands(file, path, facts.format, options, dropped);
            }
            break;
        case ImageFormat::Unknown: break;
    }
    return FormatResult::Success();
}

// What is known of a file, from one descriptor; empty with the result when the file
// cannot be read at all.
std::optional<Description> Examine(const std::string& path, FormatResult& failure) {
    std::vector<std::uint8_t> standardInput;
    CFile file;
    InputSpec request;
    request.type = InputTypeOf(path, std::nullopt).value_or(ImageFormat::Unknown);
    const DecodeOptions options = DecodeOptionsFor(request);
    Description d;
    failure = OpenInputSource(path, request, file, standardInput);
    if (!failure.IsOk()) {
        // Standard input refused by its header is a result, like a refused file.
        if (path != kStandardStreamName || failure.code == FormatCode::ReadError) return std::nullopt;
        CFile head;
        head.OpenBytes(standardInput.data(), standardInput.size(), kStandardStreamName);
        d.length = standardInput.size();
        d.verdict = InspectImage(head, {}, request.type, options, d.facts);
        if (d.verdict.IsOk()) d.verdict = failure;
        return d;
    }
    const std::string name = path == kStandardStreamName ? std::string() : path;
    if (!file.IsSequential()) d.length = file.GetLength();
    d.verdict = InspectImage(file, name, request.type, options, d.facts);
    if (d.verdict.IsOk()) d.verdict = Judge(file, name, d.facts, options);
    // A stream is as long as what was read of it.
    if (file.IsSequential()) d.length = file.GetPosition();
    return d;
}

std::string ProseOf(const Description& d) {
    if (d.facts.format == ImageFormat::Raw) {
        return "raw, " + std::to_string(d.length) + " bytes, " + d.verdict.cause;
    }
    if (d.facts.format == ImageFormat::Unknown) return "unknown type, refused: " + d.verdict.cause;
    std::string line = FormatWord(d.facts.format);
    if (d.facts.width && d.facts.height) {
        line += ", " + std::to_string(*d.facts.width) + "x" + std::to_string(*d.facts.height);
        if (d.facts.bitCount) line += ", " + std::to_string(*d.facts.bitCount) + " bpp";
        if (d.facts.format == ImageFormat::Bmp && d.facts.encoding != "none") line += " " + d.facts.encoding;
    }
    if (!d.verdict.IsOk()) return line + ", refused: " + d.verdict.cause;
    return line + (d.facts.alphaIgnored ? ", accepted, alpha ignored" : ", accepted");
}

const char* VerdictWord(const Description& d) {
    if (d.verdict.IsOk()) return "accepted";
    return d.verdict.code == FormatCode::NeedsSize ? "needs size" : "refused";
}

std::string JsonOrNull(const std::optional<std::int64_t>& value) {
    return value ? std::to_string(*value) : std::string("null");
}

std::string DescriptionJson(const std::string& path, const Description& d) {
    const ImageFacts& f = d.facts;
    return "{\"path\": " + JsonString(path) + ", \"type\": " + JsonString(FormatWord(f.format)) +
           ", \"width\": " + JsonOrNull(f.width) + ", \"height\": " + JsonOrNull(f.height) +
           ", \"bit_count\": " + JsonOrNull(f.bitCount ? std::optional<std::int64_t>(*f.bitCount) : std::nullopt) +
           ", \"compression\": " + (f.encoding.empty() ? std::string("null") : JsonString(f.encoding)) +
           ", \"verdict\": " + JsonString(VerdictWord(d)) +
           ", \"code\": " + JsonString(FormatCodeName(d.verdict.code)) +
           ", \"reason\": " + JsonString(d.verdict.cause) + "}";
}

// True when the file could be examined.
bool DescribeFile(const std::string& path, bool json) {
    FormatResult failure;
    const auto description = Examine(path, failure);
    if (!description) {
        ReportCannotRead(path, failure.cause);
        return false;
    }
    if (json) {
        std::printf("%s\n", DescriptionJson(path, *description).c_str());
    } else {
        std::printf("%s: %s\n", EscapeControls(path).c_str(), ProseOf(*description).c_str());
    }
    return true;
}

int RunInfo(const CParsedArgs& args) {
    if (args.positionals.empty()) return ReportUsage("info", "needs at least one FILE");
    if (!ApplyMaxPixels("info", args)) return kExitUsage;
    // The inputs' one check, as for the other commands: standard input at most once.
    std::vector<std::string> inputs;
    if (const int status = GatherInputs("info", args.positionals, std::nullopt, inputs); status != kExitSuccess)
        return status;
    bool allExamined = true;
    for (const std::string& path : inputs) {
        if (!DescribeFile(path, args.Has(kJsonOption.name))) allExamined = false;
    }
    if (!FinishStandardOutput()) return kExitFailure;
    return allExamined ? kExitSuccess : kExitFailure;
}

}  // namespace

const CommandInfo kInfoCommand{
    "info",
    "info FILE... [--json] [--max-pixels N]",
    "describe image files and whether TALO's readers accept them",
    "Prints one line per file: its type, and for a picture with a header its width,\n"
    "height and bits per pixel as stored (for BMP also the compression), then\n"
    "whether convert would read it and, if not, why: the verdict is convert's, so a\n"
    "PNG, JPEG or PNM file is decoded to know it (one row at a time). \"alpha\n"
    "ignored\" when a BMP file has an alpha channel, which the reader drops. The\n"
    "content decides the type (BMP, PNG, JPEG, PNM), whatever the name; a file named\n"
    ".raw is headerless RAW: its byte count is shown, and reading it needs a size.\n"
    "\n"
    "  --json   one JSON object a line instead, per file: path, type, width, height,\n"
    "           bit_count, compression, verdict (accepted, refused or needs size),\n"
    "           code (the verdict's stable name: ok, truncated, corrupt, ...) and\n"
    "           reason; unknown values are null. A file that cannot be opened gets\n"
    "           no object, only its error line.\n"
    "  --max-pixels N\n"
    "           as for convert\n"
    "\n"
    "A refused file is a result, not an error. Exit status 1 when a file cannot be\n"
    "opened at all; the other files are still described.\n"
    "\n"
    "Example:\n"
    "  $ talo-image info photo.bmp logo.bmp scan.raw\n"
    "  photo.bmp: bmp, 640x480, 24 bpp, accepted\n"
    "  logo.bmp: bmp, 127x64, 8 bpp RLE8, accepted\n"
    "  scan.raw: raw, 307200 bytes, headerless: needs a size to be read (--size WxH)\n",
    kOptions,
    RunInfo,
};
