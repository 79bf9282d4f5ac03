#pragma once
// The BMP reader's header checks, on their own: what LoadBmp would decide about a
// file from its two headers, and why it refuses one. LoadBmp itself reports only a
// boolean; tests and tools use this to tell the refusals apart. LoadBmp runs the very
// same code (ReadBmpHeaders), so the rules live here once.

#include <cstdint>

#include "framework/core/BitmapRecords.h"

class CFile;

enum class BmpVerdict : std::uint8_t {
    Accepted,
    CannotOpen,
    ShortFileHeader,      // fewer than 14 bytes
    BadSignature,         // bfType is not "BM"
    ShortInfoHeader,      // fewer than 40 bytes of info header
    UnsupportedHeaderSize,  // biSize not 40, 52, 56, 64, 108 or 124
    UnsupportedBitCount,  // not 4, 8 or 24
    Compressed,           // biCompression not 0
    NegativeWidth,
    TooLarge,             // the 24-bit buffer would exceed the reader's limit
    HeightOutOfRange,     // biHeight is INT32_MIN, which has no positive row count
};

struct BmpHeaderInfo {
    BmpVerdict verdict = BmpVerdict::CannotOpen;
    std::int32_t width = 0;        // as stored
    std::int32_t height = 0;       // as stored; negative for top-down rows
    std::uint16_t bitCount = 0;
    std::uint32_t headerSize = 0;  // biSize
    std::uint32_t compression = 0;
    std::uint32_t offBits = 0;     // bfOffBits: where the pixel rows start
    // Palette entries that stand between the info header and the pixels, at most 16
    // (4-bit) or 256 (8-bit); 0 for 24-bit files. Set only for accepted files.
    std::uint32_t paletteEntries = 0;
    BITMAPFILEHEADER fileHeader{};  // as decoded, once read
    BITMAPINFOHEADER infoHeader{};
};

// The field rules alone, for records already decoded: the verdict LoadBmp reaches.
BmpVerdict CheckBmpHeaders(const BITMAPFILEHEADER& fileHeader, const BITMAPINFOHEADER& infoHeader);

// Reads the 14-byte file header and the 40-byte info header from the current position
// of an open file (the start, for a BMP) and applies the rules; on acceptance the
// position is just behind the 40 bytes. Errors of the file layer pass through as
// CFileException.
BmpHeaderInfo ReadBmpHeaders(CFile& file);

// Opens the file at path and reads and checks its headers, as LoadBmp would.
// CannotOpen when it cannot be opened; errors of the file layer pass through.
BmpHeaderInfo InspectBmpFile(const char* path);

// A short English phrase for a verdict ("compressed pixel data is not supported").
const char* DescribeBmpVerdict(BmpVerdict verdict);
