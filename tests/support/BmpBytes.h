#pragma once
// BMP files for the tests, built byte by byte from the format's field layout and
// independently of the reader's records, so a wrong record shows as a failed test.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace talo_test {

using Bytes = std::vector<std::uint8_t>;

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Every field of a file the tests may want to get wrong; the rest are fixed.
struct Bmp {
    std::uint16_t signature = 0x4D42;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitCount = 24;
    std::uint32_t headerSize = 40;  // bytes behind the first 40 are written as zeros
    std::uint32_t compression = 0;
    std::uint32_t clrUsed = 0;
    // Bit masks (red, green, blue[, alpha]): from byte 40 of a longer info header, right
    // behind a 40-byte one (where they push the palette back).
    std::vector<std::uint32_t> masks;
    std::vector<std::array<std::uint8_t, 3>> palette;  // blue, green, red
    std::optional<std::uint32_t> offBits;              // default: right behind the palette
    Bytes pixels;                                      // the pixel data exactly as stored
};

// The whole file: headers, masks, palette, a gap of 0xEE bytes up to offBits, pixel data.
Bytes BuildBmp(const Bmp& bmp);

// The bytes of one stored row of the given depth: whole 32-bit words.
std::size_t BmpRowBytes(std::int32_t width, int bitCount);

// The 54 header bytes of a file whose pixels start at offBits.
Bytes BmpHeaders(std::int32_t width, std::int32_t height, std::uint16_t bitCount, std::uint32_t compression,
                 std::uint32_t offBits);

// A 24-bit file; pixels are given top row first, left to right.
Bytes Bmp24(std::int32_t width, std::int32_t height, const std::vector<Rgb>& pixels);

// An 8-bit file with a full 256-entry palette (black behind the given entries);
// indices top row first.
Bytes Bmp8(std::int32_t width, std::int32_t height, const std::vector<Rgb>& palette,
           const std::vector<std::uint8_t>& indices);

}  // namespace talo_test
