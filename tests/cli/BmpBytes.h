#pragma once
// Small BMP and RAW files written by the tests themselves, byte by byte.

#include <cstdint>
#include <filesystem>
#include <vector>

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

using Bytes = std::vector<std::uint8_t>;

// The 54 header bytes of a BMP file whose pixels start at offBits.
Bytes BmpHeaders(std::int32_t width, std::int32_t height, std::uint16_t bitCount, std::uint32_t compression,
                 std::uint32_t offBits);

// A 24-bit BMP file; pixels are given top row first, left to right.
Bytes Bmp24(std::int32_t width, std::int32_t height, const std::vector<Rgb>& pixels);

// An 8-bit BMP file with a full 256-entry palette; indices top row first.
Bytes Bmp8(std::int32_t width, std::int32_t height, const std::vector<Rgb>& palette,
           const std::vector<std::uint8_t>& indices);

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes);
Bytes ReadBytes(const std::filesystem::path& path);
