#pragma once
// The BMP vocabulary in one place: the two header records as they lie in a file
// (little-endian, packed, encoded and decoded one field at a time so that the host's
// layout and byte order never matter), the signature, the info-header sizes, the
// compression codes, the palette entry sizes and the size of a stored row.

#include <array>
#include <cstdint>

#include "framework/core/BitmapRecords.h"

inline constexpr std::size_t kFileHeaderBytes = kBitmapFileHeaderBytes;  // 14
inline constexpr std::size_t kInfoHeaderBytes = kBitmapInfoHeaderBytes;  // 40
inline constexpr std::uint16_t kBmpSignature = 0x4D42;                   // "BM" read little-endian

// Info-header sizes (biSize) of the header kinds a reader meets.
inline constexpr std::uint32_t kOs2v1HeaderBytes = 12;       // OS/2 1.x: 16-bit width and height
inline constexpr std::uint32_t kOs2v2ShortHeaderBytes = 16;  // OS/2 2.x cut after the bit count
inline constexpr std::uint32_t kOs2v2HeaderBytes = 64;       // OS/2 2.x: first 40 bytes as below
inline constexpr std::uint32_t kRgbMasksHeaderBytes = 52;    // 40 + three masks
inline constexpr std::uint32_t kRgbaMasksHeaderBytes = 56;   // 40 + four masks
inline constexpr std::uint32_t kV4HeaderBytes = 108;
inline constexpr std::uint32_t kV5HeaderBytes = 124;
inline constexpr std::size_t kMaxInfoHeaderBytes = kV5HeaderBytes;

// biCompression codes. Under an OS/2 2.x header, 3 and 4 name other encodings.
inline constexpr std::uint32_t kBmpUncompressed = 0;
inline constexpr std::uint32_t kBmpRle8 = 1;
inline constexpr std::uint32_t kBmpRle4 = 2;
inline constexpr std::uint32_t kBmpBitFields = 3;
inline constexpr std::uint32_t kBmpJpeg = 4;
inline constexpr std::uint32_t kBmpPng = 5;
inline constexpr std::uint32_t kBmpAlphaBitFields = 6;
static_assert(kBmpUncompressed == BI_RGB);

inline constexpr std::size_t kMaskBytes = 4;               // one 32-bit mask per channel
inline constexpr std::size_t kPaletteEntryBytes = 4;       // RGBQUAD: blue, green, red, unused
inline constexpr std::size_t kOs2v1PaletteEntryBytes = 3;  // RGBTRIPLE: blue, green, red
inline constexpr std::size_t kMaxPaletteEntries = 256;

// Bytes of one stored row of width pixels at bitCount bits: every depth pads its rows
// to whole 32-bit words. 64-bit, so that no width and bit count of a header overflows.
constexpr std::uint64_t BmpRowBytes(std::uint32_t width, std::uint16_t bitCount) {
    return (std::uint64_t{width} * bitCount + 31) / 32 * 4;
}
static_assert(BmpRowBytes(3, 4) == 4 && BmpRowBytes(9, 4) == 8 && BmpRowBytes(33, 1) == 8);
static_assert(BmpRowBytes(5, 24) == 16 && BmpRowBytes(3, 16) == 8 && BmpRowBytes(0xFFFFFFFFu, 32) == 0x3FFFFFFFCull);

using FileHeaderBytes = std::array<std::uint8_t, kFileHeaderBytes>;
using InfoHeaderBytes = std::array<std::uint8_t, kInfoHeaderBytes>;

FileHeaderBytes EncodeFileHeader(const BITMAPFILEHEADER& header);
BITMAPFILEHEADER DecodeFileHeader(const FileHeaderBytes& bytes);
InfoHeaderBytes EncodeInfoHeader(const BITMAPINFOHEADER& header);
BITMAPINFOHEADER DecodeInfoHeader(const InfoHeaderBytes& bytes);
