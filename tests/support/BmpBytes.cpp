/*
 * Assembles BMP files in memory by appending little-endian fields to a byte vector. BuildBmp lays
 * out the whole file from a Bmp description, and the other builders fill in such a description and
 * call it. Bmp24 and Bmp8 first pass their top-down pixels through RowsBottomUp, which turns the
 * row order round and pads the rows.
 */
#include "tests/support/BmpBytes.h"

namespace talo_test {
namespace {

constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dots per inch

void PutU16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(Bytes& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFFu);
    PutU16(out, value >> 16);
}

// Stored rows run bottom-up: the last given row comes first.
Bytes RowsBottomUp(std::int32_t width, std::int32_t height, int bitCount, auto&& putRow) {
    const std::size_t row = BmpRowBytes(width, bitCount);
    Bytes pixels;
    // height must not be negative here: the cast would make it a huge size and reserve would
    // throw.
    pixels.reserve(row * static_cast<std::size_t>(height));
    for (std::int32_t y = height - 1; y >= 0; --y) {
        // Starting from a zeroed line leaves the padding bytes zero, since putRow fills in only
        // the pixels.
        Bytes line(row, 0);
        putRow(y, line);
        pixels.insert(pixels.end(), line.begin(), line.end());
    }
    return pixels;
}

}  // namespace

std::size_t BmpRowBytes(std::int32_t width, int bitCount) {
    // Rounds the bits up to whole 32-bit words: 1001 pixels of 24 bits are 24024 bits, so 751
    // words or 3004 bytes.
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bitCount) + 31) / 32 * 4;
}

Bytes BuildBmp(const Bmp& bmp) {
    // Three masks behind a 40-byte header start the palette at 14 + 40 + 12 = 66; a longer header
    // counts them within its own size, so nothing is added.
    const std::uint32_t masksBehind = bmp.headerSize == kInfoHeaderBytes ? 4 * std::uint32_t(bmp.masks.size()) : 0;
    const std::uint32_t paletteStart = kFileHeaderBytes + bmp.headerSize + masksBehind;
    const std::uint32_t offBits = bmp.offBits.value_or(paletteStart + 4 * std::uint32_t(bmp.palette.size()));
    Bytes out;
    PutU16(out, bmp.signature);
    // The file size field is worked out from offBits, so an overridden offset changes it too.
    PutU32(out, offBits + std::uint32_t(bmp.pixels.size()));
    PutU16(out, 0);
    PutU16(out, 0);
    PutU32(out, offBits);
    PutU32(out, bmp.headerSize);
    PutU32(out, static_cast<std::uint32_t>(bmp.width));
    // The cast keeps the two's complement bits, so a top-down height of -900 is stored as
    // 0xFFFFFC7C.
    PutU32(out, static_cast<std::uint32_t>(bmp.height));
    PutU16(out, 1);
    PutU16(out, bmp.bitCount);
    PutU32(out, bmp.compression);
    PutU32(out, 0);  // biSizeImage
    PutU32(out, kPixelsPerMetre);
    PutU32(out, kPixelsPerMetre);
    PutU32(out, bmp.clrUsed);
    PutU32(out, 0);
    for (const std::uint32_t mask : bmp.masks) PutU32(out, mask);
    // For a headerSize of 124 this zero-fills up to byte 138; the test keeps resize from cutting
    // off bytes when headerSize is below 40.
    if (out.size() < paletteStart) out.resize(paletteStart, 0);  // a short biSize still gets 40 bytes
    for (const auto& entry : bmp.palette) {
        out.insert(out.end(), entry.begin(), entry.end());
        out.push_back(0);
    }
    // An offBits that lies inside the headers or palette removes nothing: the pixels then simply
    // follow the palette.
    if (out.size() < offBits) out.resize(offBits, 0xEE);  // a gap the reader must skip
    out.insert(out.end(), bmp.pixels.begin(), bmp.pixels.end());
    return out;
}

Bytes BmpHeaders(std::int32_t width, std::int32_t height, std::uint16_t bitCount, std::uint32_t compression,
                 std::uint32_t offBits) {
    Bmp bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.bitCount = bitCount;
    bmp.compression = compression;
    bmp.offBits = offBits;
    Bytes out = BuildBmp(bmp);
    // Cuts off the 0xEE gap that BuildBmp adds when offBits is above 54.
    out.resize(kFileHeaderBytes + kInfoHeaderBytes);
    return out;
}

Bytes Bmp24(std::int32_t width, std::int32_t height, const std::vector<Rgb>& pixels) {
    Bmp bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.bitCount = 24;
    bmp.pixels = RowsBottomUp(width, height, 24, [&](std::int32_t y, Bytes& line) {
        for (std::int32_t x = 0; x < width; ++x) {
            const Rgb& p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
            line[x * 3] = p.blue;
            line[x * 3 + 1] = p.green;
            line[x * 3 + 2] = p.red;
        }
    });
    return BuildBmp(bmp);
}

Bytes Bmp8(std::int32_t width, std::int32_t height, const std::vector<Rgb>& palette,
           const std::vector<std::uint8_t>& indices) {
    Bmp bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.bitCount = 8;
    // Entries past the 256th are ignored.
    for (std::size_t i = 0; i < 256; ++i) {
        const Rgb entry = i < palette.size() ? palette[i] : Rgb{};
        bmp.palette.push_back({entry.blue, entry.green, entry.red});
    }
    bmp.pixels = RowsBottomUp(width, height, 8, [&](std::int32_t y, Bytes& line) {
        for (std::int32_t x = 0; x < width; ++x)
            line[x] = indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
    });
    return BuildBmp(bmp);
}

}  // namespace talo_test
