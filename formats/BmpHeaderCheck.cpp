#include "formats/BmpHeaderCheck.h"

#include <algorithm>
#include <array>
#include <bit>

#include "image/BmpRecords.h"
#include "image/ImageLimits.h"
#include "platform/File.h"

namespace {

constexpr std::uint32_t kKnownHeaderSizes[] = {kOs2v1HeaderBytes,    kOs2v2ShortHeaderBytes, kBitmapInfoHeaderBytes,
                                               kRgbMasksHeaderBytes, kRgbaMasksHeaderBytes,  kOs2v2HeaderBytes,
                                               kV4HeaderBytes,       kV5HeaderBytes};

// Masks of the uncompressed direct-colour depths; 32-bit's top byte is unused.
constexpr BmpMasks kDefault16Masks{0x7C00, 0x03E0, 0x001F, 0};
constexpr BmpMasks kDefault32Masks{0x00FF0000, 0x0000FF00, 0x000000FF, 0};

std::uint16_t U16At(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t U32At(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

bool IsKnownHeaderSize(std::uint32_t size) {
    return std::find(std::begin(kKnownHeaderSizes), std::end(kKnownHeaderSizes), size) != std::end(kKnownHeaderSizes);
}

bool IsOs2v2(std::uint32_t headerSize) {
    return headerSize == kOs2v2ShortHeaderBytes || headerSize == kOs2v2HeaderBytes;
}

bool UsesMasks(std::uint32_t compression) { return compression == kBmpBitFields || compression == kBmpAlphaBitFields; }

// The encoding a compression code names at a bit count; false when it names none.
bool EncodingOf(const BITMAPINFOHEADER& info, BmpEncoding& encoding) {
    const std::uint16_t bits = info.biBitCount;
    const std::uint32_t compression = info.biCompression;
    const bool direct = bits == 16 || bits == 32;
    if (compression == kBmpUncompressed) {
        encoding = bits <= 8 ? BmpEncoding::Indexed : bits == 24 ? BmpEncoding::TrueColour : BmpEncoding::BitMasks;
        return true;
    }
    if (compression == kBmpRle8 && bits == 8) {
        encoding = BmpEncoding::Rle8;
        return true;
    }
    if (compression == kBmpRle4 && bits == 4) {
        encoding = BmpEncoding::Rle4;
        return true;
    }
    // OS/2 2.x gives 3 and 4 to Huffman 1D and 24-bit RLE, which this reader does not decode.
    if (compression == kBmpBitFields && IsOs2v2(info.biSize)) return false;
    if (UsesMasks(compression) && direct) {
        encoding = BmpEncoding::BitMasks;
        return true;
    }
    return false;
}

BmpVerdict CheckSignature(const BITMAPFILEHEADER& fileHeader) {
    return fileHeader.bfType == kBmpSignature ? BmpVerdict::Accepted : BmpVerdict::BadSignature;
}

// Every rule but the masks'.
BmpVerdict CheckInfoHeader(const BITMAPINFOHEADER& info) {
    if (!IsKnownHeaderSize(info.biSize)) return BmpVerdict::UnsupportedHeaderSize;
    // Embedded JPEG and PNG state bit count 0: the compression is the reason to name.
    const bool embedded = (info.biCompression == kBmpJpeg && !IsOs2v2(info.biSize)) || info.biCompression == kBmpPng;
    if (embedded) return BmpVerdict::Compressed;
    switch (info.biBitCount) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32: break;
        default: return BmpVerdict::UnsupportedBitCount;
    }
    BmpEncoding encoding{};
    if (!EncodingOf(info, encoding)) return BmpVerdict::Compressed;
    if (info.biWidth < 0) return BmpVerdict::NegativeWidth;
    if (info.biHeight == INT32_MIN) return BmpVerdict::HeightOutOfRange;
    const std::int32_t rows = info.biHeight < 0 ? -info.biHeight : info.biHeight;
    // Every depth is expanded into the 24-bit buffer, so its size is the one to bound.
    if (!talo::Buffer24Bytes(info.biWidth, rows, talo::kMaxReaderImageBytes)) return BmpVerdict::TooLarge;
    return BmpVerdict::Accepted;
}

bool IsContiguous(std::uint32_t mask) {
    if (mask == 0) return true;
    const std::uint32_t shifted = mask >> std::countr_zero(mask);
    return (shifted & (shifted + 1)) == 0;  // all ones up to its top bit (wraps for 0xFFFFFFFF)
}

BmpVerdict CheckMasks(const BmpMasks& m) {
    const std::uint32_t all[] = {m.red, m.green, m.blue, m.alpha};
    std::uint32_t seen = 0;
    for (const std::uint32_t mask : all) {
        if (!IsContiguous(mask) || (seen & mask) != 0) return BmpVerdict::BadBitMasks;
        seen |= mask;
    }
    return BmpVerdict::Accepted;
}

BITMAPINFOHEADER DecodeAnyInfoHeader(const std::uint8_t* raw, std::uint32_t size) {
    BITMAPINFOHEADER info;
    if (size == kOs2v1HeaderBytes) {
        info.biSize = size;
        info.biWidth = U16At(raw + 4);  // unsigned 16-bit: never negative, never top-down
        info.biHeight = U16At(raw + 6);
        info.biPlanes = U16At(raw + 8);
        info.biBitCount = U16At(raw + 10);
        return info;
    }
    if (size == kOs2v2ShortHeaderBytes) {
        info.biSize = size;
        info.biWidth = static_cast<std::int32_t>(U32At(raw + 4));
        info.biHeight = static_cast<std::int32_t>(U32At(raw + 8));
        info.biPlanes = U16At(raw + 12);
        info.biBitCount = U16At(raw + 14);
        return info;
    }
    InfoHeaderBytes first{};
    std::copy_n(raw, first.size(), first.begin());
    return DecodeInfoHeader(first);
}

std::uint32_t PaletteEntries(const BmpHeaderInfo& header) {
    if (header.bitCount > 8) return 0;
    const std::uint32_t maxEntries = 1u << header.bitCount;
    // Only entries that end before the pixel data are the file's colours.
    if (header.offBits <= header.paletteOffset) return 0;
    const std::uint64_t room = (header.offBits - header.paletteOffset) / header.paletteEntryBytes;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(room, maxEntries));
}

// Fills in what the decoding needs of an accepted file; maskBytesBehind are the bytes of
// masks that follow a 40-byte header, which the palette (unused then) follows.
void DescribeLayout(BmpHeaderInfo& header, std::size_t maskBytesBehind) {
    EncodingOf(header.infoHeader, header.encoding);
    header.paletteEntryBytes = header.headerSize == kOs2v1HeaderBytes ? kOs2v1PaletteEntryBytes : kPaletteEntryBytes;
    header.paletteOffset = std::uint64_t{kFileHeaderBytes} + header.headerSize + maskBytesBehind;
    header.paletteEntries = PaletteEntries(header);
    if (header.encoding == BmpEncoding::BitMasks && !UsesMasks(header.compression)) {
        header.masks = header.bitCount == 16 ? kDefault16Masks : kDefault32Masks;
    }
    header.alphaIgnored = header.encoding == BmpEncoding::BitMasks && header.masks.alpha != 0;
    if (header.encoding == BmpEncoding::Rle8 || header.encoding == BmpEncoding::Rle4) return;
    const std::uint64_t rows = header.height < 0 ? -std::int64_t{header.height} : header.height;
    header.pixelBytes = BmpRowBytes(static_cast<std::uint32_t>(header.width), header.bitCount) * rows;
}

// The masks of a BITFIELDS or ALPHABITFIELDS file into header.masks. A 40-byte header
// is followed by them (four for ALPHABITFIELDS), and bytesBehind says how many bytes
// they take there; a longer header holds them from byte 40 on, the alpha mask at byte
// 52 where it has room. headerBytes is how much of a longer header the file holds: a
// mask counts only when it lies whole there. False when the file lacks a colour mask.
bool ReadMasks(CFile& file, const std::uint8_t* raw, std::size_t headerBytes, BmpHeaderInfo& header,
               std::size_t& bytesBehind) {
    const bool behind = header.headerSize == kBitmapInfoHeaderBytes;
    std::size_t count = behind ? (header.compression == kBmpAlphaBitFields ? 4 : 3)
                               : (header.headerSize >= kRgbaMasksHeaderBytes ? 4 : 3);
    std::array<std::uint8_t, 4 * kMaskBytes> bytes{};
    if (behind) {
        bytesBehind = count * kMaskBytes;
        if (file.Read(bytes.data(), bytesBehind) < bytesBehind) return false;
    } else {
        count = std::min(count, (headerBytes - kBitmapInfoHeaderBytes) / kMaskBytes);
        if (count < 3) return false;
        std::copy_n(raw + kBitmapInfoHeaderBytes, count * kMaskBytes, bytes.data());
    }
    header.masks = {U32At(&bytes[0]), U32At(&bytes[4]), U32At(&bytes[8]), count == 4 ? U32At(&bytes[12]) : 0};
    return true;
}

}  // namespace

BmpVerdict CheckBmpHeaders(const BITMAPFILEHEADER& fileHeader, const BITMAPINFOHEADER& infoHeader,
                           const BmpMasks& masks) {
    const BmpVerdict signature = CheckSignature(fileHeader);
    if (signature != BmpVerdict::Accepted) return signature;
    const BmpVerdict fields = CheckInfoHeader(infoHeader);
    if (fields != BmpVerdict::Accepted) return fields;
    return UsesMasks(infoHeader.biCompression) ? CheckMasks(masks) : BmpVerdict::Accepted;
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
    if (info.verdict != BmpVerdict::Accepted) return info;

    // The info header says its own size in its first four bytes.
    std::array<std::uint8_t, kMaxInfoHeaderBytes> raw{};
    if (file.Read(raw.data(), 4) < 4) {
        info.verdict = BmpVerdict::ShortInfoHeader;
        return info;
    }
    info.headerSize = U32At(raw.data());
    // A header of unknown size is still read as far as the Windows fields go, so that
    // tools can say what it claims.
    const std::uint32_t readBytes = IsKnownHeaderSize(info.headerSize) ? info.headerSize : kBitmapInfoHeaderBytes;
    const std::size_t headerBytes = 4 + file.Read(raw.data() + 4, readBytes - 4);
    // A header longer than 40 bytes that the file cuts after its first 40 is read from
    // those, its pixels then missing like any short file's; what its encoding needs
    // (the masks of BITFIELDS) must be there. A shorter header must be whole.
    if (headerBytes < readBytes && (readBytes <= kBitmapInfoHeaderBytes || headerBytes < kBitmapInfoHeaderBytes)) {
        info.verdict = BmpVerdict::ShortInfoHeader;
        return info;
    }
    info.infoHeader = DecodeAnyInfoHeader(raw.data(), readBytes);
    info.width = info.infoHeader.biWidth;
    info.height = info.infoHeader.biHeight;
    info.bitCount = info.infoHeader.biBitCount;
    info.compression = info.infoHeader.biCompression;
    info.verdict = CheckInfoHeader(info.infoHeader);
    if (info.verdict != BmpVerdict::Accepted) return info;

    std::size_t maskBytesBehind = 0;
    if (UsesMasks(info.compression)) {
        if (!ReadMasks(file, raw.data(), headerBytes, info, maskBytesBehind)) {
            info.verdict = BmpVerdict::ShortInfoHeader;
            return info;
        }
        info.verdict = CheckMasks(info.masks);
        if (info.verdict != BmpVerdict::Accepted) return info;
    }
    DescribeLayout(info, maskBytesBehind);
    return info;
}

BmpHeaderInfo InspectBmpFile(const char* path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead)) return BmpHeaderInfo{};
    return ReadBmpHeaders(file);
}

const char* DescribeBmpVerdict(BmpVerdict verdict) {
    switch (verdict) {
        case BmpVerdict::Accepted: return "accepted";
        case BmpVerdict::CannotOpen: return "the file cannot be opened";
        case BmpVerdict::ShortFileHeader: return "the file is shorter than the 14-byte file header";
        case BmpVerdict::BadSignature: return "the file does not start with the signature BM";
        case BmpVerdict::ShortInfoHeader: return "the file ends inside the info header or its bit masks";
        case BmpVerdict::UnsupportedHeaderSize: return "the info header has an unknown size";
        case BmpVerdict::UnsupportedBitCount: return "only 1, 2, 4, 8, 16, 24 and 32 bits per pixel are supported";
        case BmpVerdict::Compressed: return "the compression is not supported, or not at this bit count";
        case BmpVerdict::BadBitMasks: return "the bit masks overlap or have gaps";
        case BmpVerdict::NegativeWidth: return "the width is negative";
        case BmpVerdict::TooLarge: return "the picture is too large to load";
        case BmpVerdict::HeightOutOfRange: return "the height is out of range";
    }
    return "unknown verdict";
}

std::string BmpCompressionName(const BmpHeaderInfo& header) {
    switch (header.compression) {
        case kBmpUncompressed: return "";
        case kBmpRle8: return "RLE8";
        case kBmpRle4: return "RLE4";
        case kBmpJpeg:
            if (!IsOs2v2(header.headerSize)) return "JPEG";
            break;
        case kBmpPng: return "PNG";
        case kBmpBitFields:
            if (!IsOs2v2(header.headerSize)) return "BITFIELDS";
            break;
        case kBmpAlphaBitFields: return "ALPHABITFIELDS";
        default: break;
    }
    return "compression " + std::to_string(header.compression);
}
