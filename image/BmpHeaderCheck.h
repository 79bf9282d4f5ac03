#pragma once
// The BMP reader's header checks, on their own: what LoadBmp would decide about a
// file from its two headers, and why it refuses one. LoadBmp itself reports only a
// boolean; tests and tools use this to tell the refusals apart.

#include <cstdint>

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
};

struct BmpHeaderInfo {
    BmpVerdict verdict = BmpVerdict::CannotOpen;
    std::int32_t width = 0;        // as stored
    std::int32_t height = 0;       // as stored; negative for top-down rows
    std::uint16_t bitCount = 0;
    std::uint32_t headerSize = 0;  // biSize
    std::uint32_t compression = 0;
};

// Reads and checks the headers of the file at path, with the reader's own rules.
BmpHeaderInfo InspectBmpFile(const char* path);

// A short English phrase for a verdict ("compressed pixel data is not supported").
const char* DescribeBmpVerdict(BmpVerdict verdict);
