/*
 * Builds small BMP files as byte vectors and moves such vectors to and from disk. Bmp24 and Bmp8
 * both start from the 54 bytes of BmpHeaders, then append palette or pixels. Callers pass pixels
 * top row first; the builders store the bottom row first and pad rows to four bytes.
 */
#include "tests/cli/BmpBytes.h"

#include <fstream>
#include <iterator>

namespace {

// Low byte first: 0x1234 becomes 34 12. Higher bits are dropped.
void Put16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(Bytes& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Rounds up to whole 32-bit units: width 3 at 24 bits is 72 bits, giving 12 bytes.
std::size_t RowBytes(std::int32_t width, int bitsPerPixel) {
    return ((static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32) * 4;
}

}  // namespace

// Checks nothing, so callers can describe unusual files; a negative height is stored as its two's
// complement.
Bytes BmpHeaders(std::int32_t width, std::int32_t height, std::uint16_t bitCount, std::uint32_t compression,
                 std::uint32_t offBits) {
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, 0);  // bfSize, which readers ignore
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, offBits);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height));
    Put16(out, 1);
    Put16(out, bitCount);
    Put32(out, compression);
    for (int i = 0; i < 5; ++i) Put32(out, 0);  // size, resolutions, palette counts
    return out;
}

Bytes Bmp24(std::int32_t width, std::int32_t height, const std::vector<Rgb>& pixels) {
    Bytes out = BmpHeaders(width, height, 24, 0, 54);
    const std::size_t row = RowBytes(width, 24);
    for (std::int32_t y = height - 1; y >= 0; --y) {  // bottom row first
        // Zero-filled, so the padding bytes are already right.
        Bytes line(row, 0);
        for (std::int32_t x = 0; x < width; ++x) {
            const Rgb& p = pixels[static_cast<std::size_t>(y * width + x)];
            line[x * 3] = p.blue;
            line[x * 3 + 1] = p.green;
            line[x * 3 + 2] = p.red;
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

Bytes Bmp8(std::int32_t width, std::int32_t height, const std::vector<Rgb>& palette,
           const std::vector<std::uint8_t>& indices) {
    Bytes out = BmpHeaders(width, height, 8, 0, 54 + 1024);
    for (std::size_t i = 0; i < 256; ++i) {
        // A palette shorter than 256 is filled up, keeping the pixels at offset 1078; entries
        // beyond 256 are ignored.
        const Rgb entry = i < palette.size() ? palette[i] : Rgb{};
        out.insert(out.end(), {entry.blue, entry.green, entry.red, 0});
    }
    const std::size_t row = RowBytes(width, 8);
    for (std::int32_t y = height - 1; y >= 0; --y) {
        Bytes line(row, 0);
        for (std::int32_t x = 0; x < width; ++x) line[x] = indices[static_cast<std::size_t>(y * width + x)];
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads raw bytes, whitespace included; a file that cannot be opened gives an empty vector.
Bytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
