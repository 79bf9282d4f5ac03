#pragma once
// The BMP reader's header parse and checks, on their own: what LoadBmp would decide
// about a file from its headers (and the bit masks behind a 40-byte header), how it
// will decode the pixels, and why it refuses a file. LoadBmp itself reports only a
// boolean; tests and tools use this to tell the refusals apart. LoadBmp runs the very
// same code (ReadBmpHeaders), so the rules live here once.

#include <cstdint>
#include <string>

#include "framework/core/BitmapRecords.h"

class CFile;

enum class BmpVerdict : std::uint8_t {
    Accepted,
    CannotOpen,
    ShortFileHeader,        // fewer than 14 bytes
    BadSignature,           // bfType is not "BM"
    ShortInfoHeader,        // the file ends inside the info header or the masks behind it
    UnsupportedHeaderSize,  // biSize not 12, 16, 40, 52, 56, 64, 108 or 124
    UnsupportedBitCount,    // not 1, 2, 4, 8, 16, 24 or 32
    Compressed,             // a compression code this reader does not decode with this bit count
    BadBitMasks,            // a mask whose bits are not contiguous, or masks that overlap
    NegativeWidth,
    TooLarge,          // the 24-bit buffer would exceed the reader's limit
    HeightOutOfRange,  // biHeight is INT32_MIN, which has no positive row count
};

// How the pixel data is stored, and so which row source decodes it.
enum class BmpEncoding : std::uint8_t {
    Indexed,  // uncompressed palette indices of 1, 2, 4 or 8 bits
    Rle8,
    Rle4,
    TrueColour,  // uncompressed 24-bit blue, green, red
    BitMasks,    // 16 or 32 bits a pixel, channels cut out by masks
};

// Where each channel lies in a 16- or 32-bit pixel; a zero mask is a channel of 0.
struct BmpMasks {
    std::uint32_t red = 0, green = 0, blue = 0, alpha = 0;
};

struct BmpHeaderInfo {
    BmpVerdict verdict = BmpVerdict::CannotOpen;
    std::int32_t width = 0;   // as stored
    std::int32_t height = 0;  // as stored; negative for top-down rows
    std::uint16_t bitCount = 0;
    std::uint32_t headerSize = 0;  // biSize
    std::uint32_t compression = 0;
    std::uint32_t offBits = 0;  // bfOffBits: where the pixel rows start
    // The rest is set only for accepted files.
    BmpEncoding encoding = BmpEncoding::TrueColour;
    BmpMasks masks;             // the masks the pixels are decoded with (BitMasks only)
    bool alphaIgnored = false;  // the file names an alpha channel; pixels show their colour
    // Palette entries that stand between the info header and the pixels, at most
    // 2^bitCount; 0 for direct colours. Entries are paletteEntryBytes long (3 under an
    // OS/2 1.x header, else 4) and start at paletteOffset.
    std::uint32_t paletteEntries = 0;
    std::uint32_t paletteEntryBytes = 4;
    std::uint64_t paletteOffset = 0;
    // Bytes of pixel data from offBits on that the file should hold: rows x row size
    // for uncompressed data; 0 for RLE, whose length only the decoding shows.
    std::uint64_t pixelBytes = 0;
    BITMAPFILEHEADER fileHeader{};  // as decoded, once read
    BITMAPINFOHEADER infoHeader{};  // as decoded; an OS/2 header's fields in their Windows places
};

// The field rules alone, for records already decoded: the verdict LoadBmp reaches.
// masks are those a BITFIELDS or ALPHABITFIELDS file supplies.
BmpVerdict CheckBmpHeaders(const BITMAPFILEHEADER& fileHeader, const BITMAPINFOHEADER& infoHeader,
                           const BmpMasks& masks = {});

// Reads the file header, the info header and any bit masks behind it from the current
// position of an open file (the start, for a BMP) and applies the rules. Errors of the
// file layer pass through as CFileException.
BmpHeaderInfo ReadBmpHeaders(CFile& file);

// Opens the file at path and reads and checks its headers, as LoadBmp would.
// CannotOpen when it cannot be opened; errors of the file layer pass through.
BmpHeaderInfo InspectBmpFile(const char* path);

// A short English phrase for a verdict ("the bit masks overlap or have gaps").
const char* DescribeBmpVerdict(BmpVerdict verdict);

// The stored compression as a short name for people: "RLE8", "BITFIELDS", "" when
// uncompressed, "compression N" for a code without a name under this header.
std::string BmpCompressionName(const BmpHeaderInfo& header);
