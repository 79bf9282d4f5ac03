/*
 * Decides whether a BMP file can be loaded from its two headers alone, and names the first rule it
 * breaks. Opening a path leads to reading and decoding the records, then to the field rules, and
 * only accepted headers get a palette count. The result is one struct that starts out as "cannot
 * open" and is filled as reading proceeds, so a refused file still reports the fields decoded
 * before the refusal.
 */
#include "image/BmpHeaderCheck.h"

#include <algorithm>

#include "framework/core/File.h"
#include "image/BmpRecords.h"
#include "image/ImageLimits.h"

namespace {

// Info-header sizes whose first 40 bytes are the classic BITMAPINFOHEADER.
constexpr std::uint32_t kKnownHeaderSizes[] = {40, 52, 56, 64, 108, 124};
constexpr std::uint32_t kPaletteEntryBytes = 4;  // RGBQUAD: blue, green, red, unused

BmpVerdict CheckSignature(const BITMAPFILEHEADER& fileHeader) {
    return fileHeader.bfType == kBmpSignature ? BmpVerdict::Accepted : BmpVerdict::BadSignature;
}

// The order of the tests decides the verdict when several fields are bad: a compressed 16-bit file
// reports UnsupportedBitCount, not Compressed.
BmpVerdict CheckInfoHeader(const BITMAPINFOHEADER& info) {
    const std::uint32_t headerSize = info.biSize;  // a copy: packed fields cannot be bound to references
    if (std::find(std::begin(kKnownHeaderSizes), std::end(kKnownHeaderSizes), headerSize) ==
        std::end(kKnownHeaderSizes)) {
        return BmpVerdict::UnsupportedHeaderSize;
    }
    if (info.biBitCount != 4 && info.biBitCount != 8 && info.biBitCount != 24) {
        return BmpVerdict::UnsupportedBitCount;
    }
    if (info.biCompression != BI_RGB) return BmpVerdict::Compressed;
    if (info.biWidth < 0) return BmpVerdict::NegativeWidth;
    // Must come before the negation below, since -INT32_MIN overflows a signed 32-bit integer.
    if (info.biHeight == INT32_MIN) return BmpVerdict::HeightOutOfRange;
    // A negative height marks top-down rows, so -480 counts as 480 rows for the size limit.
    const std::int32_t rows = info.biHeight < 0 ? -info.biHeight : info.biHeight;
    // Every depth is expanded into the 24-bit buffer, so its size is the one to bound.
    if (!talo::Buffer24Bytes(info.biWidth, rows, talo::kMaxReaderImageBytes)) return BmpVerdict::TooLarge;
    return BmpVerdict::Accepted;
}

// Needs an accepted bit count, as it serves as the shift width below: 4 gives at most 16 entries,
// 8 gives 256.
std::uint32_t PaletteEntries(const BITMAPFILEHEADER& fileHeader, const BITMAPINFOHEADER& info) {
    if (info.biBitCount > 8) return 0;
    const std::uint32_t maxEntries = 1u << info.biBitCount;
    // The palette follows the info header, whatever its size; only entries that end
    // before the pixel data are the file's colours.
    const std::uint64_t paletteStart = std::uint64_t{kFileHeaderBytes} + info.biSize;
    // Also keeps the unsigned subtraction below from wrapping when the pixel offset points into
    // the headers.
    if (fileHeader.bfOffBits <= paletteStart) return 0;
    // With a 40-byte info header the palette starts at 54; an offset of 70 leaves 16 bytes, so a
    // 4-bit file has 4 entries rather than 16. A trailing partial entry is dropped by the
    // division.
    const std::uint64_t room = (fileHeader.bfOffBits - paletteStart) / kPaletteEntryBytes;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(room, maxEntries));
}

}  // namespace

BmpVerdict CheckBmpHeaders(const BITMAPFILEHEADER& fileHeader, const BITMAPINFOHEADER& infoHeader) {
    const BmpVerdict signature = CheckSignature(fileHeader);
    if (signature != BmpVerdict::Accepted) return signature;
    return CheckInfoHeader(infoHeader);
}

BmpHeaderInfo ReadBmpHeaders(CFile& file) {
    BmpHeaderInfo info;
    FileHeaderBytes fileBytes{};
    if (file.Read(fileBytes.data(), fileBytes.size()) < fileBytes.size()) {
        info.verdict = BmpVerdict::ShortFileHeader;
        return info;
    }
    info.fileHeader = DecodeFileHeader(fileBytes);
    info.offBits = info.fileHeader.bfOffBits;
    info.verdict = CheckSignature(info.fileHeader);
    // Stopping here means a short file of another kind reports BadSignature rather than
    // ShortInfoHeader.
    if (info.verdict != BmpVerdict::Accepted) return info;

    // Only the 40 bytes common to the accepted header sizes are read; the rest of a longer header
    // stays unread in the file.
    InfoHeaderBytes infoBytes{};
    if (file.Read(infoBytes.data(), infoBytes.size()) < infoBytes.size()) {
        info.verdict = BmpVerdict::ShortInfoHeader;
        return info;
    }
    info.infoHeader = DecodeInfoHeader(infoBytes);
    // Copied before the rules run, so that callers can see the offending values of a refused file.
    info.width = info.infoHeader.biWidth;
    info.height = info.infoHeader.biHeight;
    info.bitCount = info.infoHeader.biBitCount;
    info.headerSize = info.infoHeader.biSize;
    info.compression = info.infoHeader.biCompression;
    info.verdict = CheckBmpHeaders(info.fileHeader, info.infoHeader);
    if (info.verdict == BmpVerdict::Accepted) info.paletteEntries = PaletteEntries(info.fileHeader, info.infoHeader);
    return info;
}

BmpHeaderInfo InspectBmpFile(const char* path) {
    CFile file;
    // A default-constructed result already carries CannotOpen.
    if (!file.Open(path, CFile::modeRead)) return BmpHeaderInfo{};
    return ReadBmpHeaders(file);
}

const char* DescribeBmpVerdict(BmpVerdict verdict) {
    switch (verdict) {
        case BmpVerdict::Accepted: return "accepted";
        case BmpVerdict::CannotOpen: return "the file cannot be opened";
        case BmpVerdict::ShortFileHeader: return "the file is shorter than the 14-byte file header";
        case BmpVerdict::BadSignature: return "the file does not start with the signature BM";
        case BmpVerdict::ShortInfoHeader: return "the file ends inside the 40-byte info header";
        case BmpVerdict::UnsupportedHeaderSize: return "the info header has an unknown size";
        case BmpVerdict::UnsupportedBitCount: return "only 4, 8 and 24 bits per pixel are supported";
        case BmpVerdict::Compressed: return "compressed pixel data is not supported";
        case BmpVerdict::NegativeWidth: return "the width is negative";
        case BmpVerdict::TooLarge: return "the picture is too large to load";
        case BmpVerdict::HeightOutOfRange: return "the height is out of range";
    }
    // Reached only by a value that matches no enumerator, such as one cast from an integer.
    return "unknown verdict";
}
