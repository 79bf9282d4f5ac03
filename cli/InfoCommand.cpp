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
#include "cli/FileKind.h"
#include "cli/ImageInput.h"
#include "cli/Json.h"
#include "cli/PngCodec.h"
#include "cli/StandardStreams.h"
#include "image/BmpHeaderCheck.h"
#include "image/BmpRecords.h"
#include "image/RgbImage.h"
#include "platform/File.h"

namespace {

constexpr OptionSpec kJsonOption{"--json", false};
constexpr std::array kOptions{kJsonOption};

// Enough of a file for the PNG header, which the IHDR chunk right after the signature holds.
constexpr std::size_t kPngHeadBytes = 64;

struct FileFacts {
    bool startsWithBm = false;
    std::uint64_t length = 0;
    BmpHeaderInfo header;            // as the BMP reader sees the file
    std::vector<std::uint8_t> head;  // the first bytes, for the PNG header
};

// What info needs of a file, or of standard input buffered whole, all from one
// descriptor; empty with the cause when the file cannot be read.
std::optional<FileFacts> ReadFileFacts(const std::string& path, std::string& cause) {
    std::vector<std::uint8_t> standardInput;
    CFile file;
    if (!OpenInputSource(path, file, standardInput, cause)) return std::nullopt;
    try {
        FileFacts facts;
        facts.head.resize(kPngHeadBytes);
        facts.head.resize(file.Read(facts.head.data(), facts.head.size()));
        facts.startsWithBm = facts.head.size() >= 2 && (facts.head[0] | facts.head[1] << 8) == kBmpSignature;
        facts.length = file.GetLength();
        file.SeekToBegin();
        facts.header = ReadBmpHeaders(file);
        return facts;
    } catch (const CFileException& error) {
        cause = error.GetCause() != 0 ? std::strerror(error.GetCause()) : "read error";
        return std::nullopt;
    }
}

// The reader has seen the info header for every verdict past these.
bool HeaderWasRead(BmpVerdict verdict) {
    return verdict != BmpVerdict::CannotOpen && verdict != BmpVerdict::ShortFileHeader &&
           verdict != BmpVerdict::BadSignature && verdict != BmpVerdict::ShortInfoHeader;
}

std::string DescribeBmp(const BmpHeaderInfo& header, std::uint64_t fileLength) {
    std::string line = "bmp";
    if (HeaderWasRead(header.verdict)) {
        line += ", " + std::to_string(header.width) + "x" + std::to_string(header.height) + ", " +
                std::to_string(header.bitCount) + " bpp";
        const std::string compression = BmpCompressionName(header);
        if (!compression.empty()) line += " " + compression;
    }
    if (header.verdict == BmpVerdict::Accepted) {
        const std::string shortfall = BmpShortfall(header, fileLength);
        if (!shortfall.empty()) return line + ", accepted by the reader, but " + shortfall;
        return line + (header.alphaIgnored ? ", accepted, alpha ignored" : ", accepted");
    }
    return line + ", refused: " + DescribeBmpVerdict(header.verdict);
}

// What info says of a file, for the prose line and the JSON object alike.
struct Description {
    FileKind type = FileKind::Unknown;
    std::optional<std::int64_t> width, height;
    std::optional<int> bitCount;
    std::string compression;          // "none", "RLE8", ...; empty when unknown
    const char* verdict = "refused";  // "accepted", "refused" or "needs size"
    std::string reason;
    std::string line;  // the prose after "PATH: "
};

Description DescribeBmpFile(const FileFacts& facts) {
    Description d;
    d.type = FileKind::Bmp;
    d.line = DescribeBmp(facts.header, facts.length);
    if (HeaderWasRead(facts.header.verdict)) {
        d.width = facts.header.width;
        d.height = facts.header.height;
        d.bitCount = facts.header.bitCount;
        const std::string compression = BmpCompressionName(facts.header);
        d.compression = compression.empty() ? "none" : compression;
    }
    if (facts.header.verdict != BmpVerdict::Accepted) {
        d.reason = DescribeBmpVerdict(facts.header.verdict);
        return d;
    }
    d.reason = BmpShortfall(facts.header, facts.length);
    if (d.reason.empty()) d.verdict = "accepted";
    return d;
}

Description DescribePngFile(const FileFacts& facts) {
    Description d;
    d.type = FileKind::Png;
    const PngHeaderInfo png = InspectPng(facts.head);
    d.line = "png";
    if (png.width != 0) {
        d.width = png.width;
        d.height = png.height;
        d.bitCount = png.bitCount;
        d.compression = "deflate";
        d.line += ", " + std::to_string(png.width) + "x" + std::to_string(png.height) + ", " +
                  std::to_string(png.bitCount) + " bpp";
    }
    if (!png.valid) {
        d.reason = png.reason;
        d.line += ", refused: " + png.reason;
        return d;
    }
    d.verdict = "accepted";
    d.line += ", accepted";
    return d;
}

Description DescribeFacts(const std::string& path, const FileFacts& facts) {
    // The name decides as Load decides; a file with another name is known by content.
    const FileKind byName = path == kStandardStreamName ? FileKind::Unknown : FileKindOfName(path);
    if (byName == FileKind::Raw) {
        Description d;
        d.type = FileKind::Raw;
        d.bitCount = 8;
        d.compression = "none";
        d.verdict = "needs size";
        d.reason = "headerless: needs a size to be read (--size WxH)";
        d.line = "raw, " + std::to_string(facts.length) + " bytes, " + d.reason;
        return d;
    }
    if (byName == FileKind::Png || (byName == FileKind::Unknown && HasPngSignature(facts.head))) {
        return DescribePngFile(facts);
    }
    if (byName == FileKind::Bmp || facts.startsWithBm) return DescribeBmpFile(facts);
    Description d;
    d.reason = "neither a BMP nor a PNG file, nor named .raw";
    d.line = "unknown type, refused: " + d.reason;
    return d;
}

std::string JsonOrNull(const std::optional<std::int64_t>& value) {
    return value ? std::to_string(*value) : std::string("null");
}

std::string DescriptionJson(const std::string& path, const Description& d) {
    return "{\"path\": " + JsonString(path) + ", \"type\": " + JsonString(FileKindWord(d.type)) +
           ", \"width\": " + JsonOrNull(d.width) + ", \"height\": " + JsonOrNull(d.height) +
           ", \"bit_count\": " + JsonOrNull(d.bitCount ? std::optional<std::int64_t>(*d.bitCount) : std::nullopt) +
           ", \"compression\": " + (d.compression.empty() ? std::string("null") : JsonString(d.compression)) +
           ", \"verdict\": " + JsonString(d.verdict) + ", \"reason\": " + JsonString(d.reason) + "}";
}

// True when the file could be examined.
bool DescribeFile(const std::string& path, bool json) {
    std::string cause;
    const auto facts = ReadFileFacts(path, cause);
    if (!facts) {
        ReportCannotRead(path, cause);
        return false;
    }
    const Description description = DescribeFacts(path, *facts);
    if (json) {
        std::printf("%s\n", DescriptionJson(path, description).c_str());
    } else {
        std::printf("%s: %s\n", EscapeControls(path).c_str(), description.line.c_str());
    }
    return true;
}

int RunInfo(const CParsedArgs& args) {
    if (args.positionals.empty()) return ReportUsage("info", "needs at least one FILE");
    if (NamesStandardInputTwice(args.positionals)) {
        return ReportUsage("info", "standard input (\"-\") can be read only once");
    }
    bool allExamined = true;
    for (const std::string& path : args.positionals) {
        if (!DescribeFile(path, args.Has(kJsonOption.name))) allExamined = false;
    }
    if (!FinishStandardOutput()) return kExitFailure;
    return allExamined ? kExitSuccess : kExitFailure;
}

}  // namespace

const CommandInfo kInfoCommand{
    "info",
    "info FILE... [--json]",
    "describe image files and whether TALO's reader accepts them",
    "Prints one line per file: its type, and for a BMP or PNG file its width,\n"
    "height and bits per pixel (for BMP also the compression) as stored, then\n"
    "whether it can be read and, if not, why; \"alpha ignored\" when a BMP file has\n"
    "an alpha channel, which the reader drops (each pixel shows the colour it\n"
    "stores). The type comes from the name (.bmp, .raw, .png); a file with another\n"
    "name (or \"-\", standard input) is a PNG file when it starts with the PNG\n"
    "signature and a BMP file when it starts with \"BM\". RAW files have no header:\n"
    "their byte count is shown, and reading them needs a size.\n"
    "\n"
    "  --json   one JSON object a line instead, per file: path, type, width, height,\n"
    "           bit_count, compression, verdict (accepted, refused or needs size)\n"
    "           and reason; unknown values are null. A file that cannot be opened\n"
    "           gets no object, only its error line.\n"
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
