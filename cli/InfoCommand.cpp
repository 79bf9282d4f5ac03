// talo-image info FILE...: what each file is, as stored, and whether the reader takes it.

#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "cli/Command.h"
#include "cli/Diagnostics.h"
#include "cli/ExitStatus.h"
#include "cli/ImageInput.h"
#include "framework/core/File.h"
#include "image/BmpHeaderCheck.h"
#include "image/BmpRecords.h"
#include "image/RgbImage.h"

namespace {

struct FileFacts {
    bool startsWithBm = false;
    std::uint64_t length = 0;
    BmpHeaderInfo header;  // as the BMP reader sees the file
};

// What info needs of a file, all from one descriptor; empty with the cause when the
// file cannot be read.
std::optional<FileFacts> ReadFileFacts(const std::string& path, std::string& cause) {
    CFile file;
    if (!OpenInput(path, file, cause)) return std::nullopt;
    try {
        FileFacts facts;
        std::array<unsigned char, 2> magic{};
        facts.startsWithBm = file.Read(magic.data(), magic.size()) == 2 && (magic[0] | magic[1] << 8) == kBmpSignature;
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

// True when the file could be examined.
bool DescribeFile(const std::string& path) {
    std::string cause;
    const auto facts = ReadFileFacts(path, cause);
    if (!facts) {
        ReportCannotRead(path, cause);
        return false;
    }
    // The name decides as Load decides; a file with another name is a BMP file by content.
    const std::uint8_t byName = CRgbImage::GetFileType(path.c_str());
    std::string line;
    if (byName == IMAGE_TYPE_RAW) {
        line = "raw, " + std::to_string(facts->length) + " bytes, headerless: needs a size to be read (--size WxH)";
    } else if (byName == IMAGE_TYPE_BMP || facts->startsWithBm) {
        line = DescribeBmp(facts->header, facts->length);
    } else {
        line = "unknown type, refused: neither a BMP file nor named .raw";
    }
    std::printf("%s: %s\n", EscapeControls(path).c_str(), line.c_str());
    return true;
}

int RunInfo(const CParsedArgs& args) {
    if (args.positionals.empty()) return ReportUsage("info", "needs at least one FILE");
    bool allExamined = true;
    for (const std::string& path : args.positionals) {
        if (!DescribeFile(path)) allExamined = false;
    }
    if (!FinishStandardOutput()) return kExitFailure;
    return allExamined ? kExitSuccess : kExitFailure;
}

}  // namespace

const CommandInfo kInfoCommand{
    "info",
    "info FILE...",
    "describe image files and whether TALO's reader accepts them",
    "Prints one line per file: its type, and for a BMP file its width, height,\n"
    "bits per pixel and compression as stored, then whether TALO's BMP reader\n"
    "accepts it and, if not, why; \"alpha ignored\" when the file has an alpha\n"
    "channel, which the reader drops (each pixel shows the colour it stores). The type comes from the name (.bmp, .raw); a file with another name\n"
    "is a BMP file when it starts with \"BM\". RAW files have no header: their byte\n"
    "count is shown, and reading them needs a size.\n"
    "\n"
    "A refused file is a result, not an error. Exit status 1 when a file cannot be\n"
    "opened at all; the other files are still described.\n"
    "\n"
    "Example:\n"
    "  $ talo-image info photo.bmp logo.bmp scan.raw\n"
    "  photo.bmp: bmp, 640x480, 24 bpp, accepted\n"
    "  logo.bmp: bmp, 127x64, 8 bpp RLE8, accepted\n"
    "  scan.raw: raw, 307200 bytes, headerless: needs a size to be read (--size WxH)\n",
    {},
    RunInfo,
};
