// Palette rows are expanded with whole-word stores that overlap, or (1 and 2 bits) a
// byte's pixels at a time; at a row's end they must stop at its last pixel. Rows
// without padding put the next stored row, or the end of the buffer, right behind that
// pixel, and in a top-down file that next row has already been written. Every byte of
// the buffer is checked, at every width modulo 8 for the depths that pack several
// pixels to a byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/RgbImage.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/ScratchDir.h"

namespace {

using talo_test::Bmp;
using talo_test::Bytes;

// Entry i is (i, 255 - i, 85 + i) in blue, green, red: no two entries alike, none black.
std::array<std::uint8_t, 3> Entry(unsigned i) { return {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(85 + i)}; }

unsigned IndexAt(std::int32_t x, std::int32_t fileRow, unsigned entries) {
    return unsigned(7 * x + 5 * fileRow + 1) % entries;
}

TEST(BmpRowEnds, WordStoresStopAtEachRowsLastPixel) {
    struct Case {
        std::uint16_t bits;
        std::int32_t width;
        bool topDown;
    };
    std::vector<Case> cases = {
        {8, 4, false}, {8, 4, true}, {8, 8, true}, {8, 5, true}, {8, 1, true}, {4, 4, false},
        {4, 4, true},  {4, 8, true}, {4, 3, true}, {4, 1, true}, {4, 2, true},
    };
    // 1- and 2-bit rows of 1 to 17 pixels, and 32 and 33 (rows of whole 32-bit words).
    for (const std::uint16_t bits : {1, 2}) {
        for (std::int32_t width = 1; width <= 17; ++width) cases.push_back({bits, width, width % 2 == 0});
        cases.push_back({bits, 32, true});
        cases.push_back({bits, 33, false});
    }
    const talo_test::ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + "-bit, width " + std::to_string(c.width) +
                     (c.topDown ? ", top-down" : ""));
        const std::int32_t height = 3;
        const unsigned entries = 1u << c.bits;
        Bmp b;
        b.bitCount = c.bits;
        b.width = c.width;
        b.height = c.topDown ? -height : height;
        for (unsigned i = 0; i < entries; ++i) b.palette.push_back(Entry(i));
        const std::size_t rowBytes = (std::size_t(c.width) * c.bits + 31) / 32 * 4;
        for (std::int32_t r = 0; r < height; ++r) {
            Bytes row(rowBytes, 0);
            for (std::int32_t x = 0; x < c.width; ++x) {
                const unsigned v = IndexAt(x, r, entries);
                // The leftmost pixel of a byte in its high bits.
                const unsigned perByte = 8u / c.bits;
                const unsigned shift = 8u - c.bits * (1u + unsigned(x) % perByte);
                row[std::size_t(x) / perByte] |= std::uint8_t(v << shift);
            }
            b.pixels.insert(b.pixels.end(), row.begin(), row.end());
        }

        CRgbImage image;
        ASSERT_TRUE(image.LoadBmp(dir.Write("row_ends.bmp", talo_test::BuildBmp(b)).c_str()));
        ASSERT_EQ(image.GetHeight(), height);
        const std::size_t stride = std::size_t(image.GetStride());
        for (std::int32_t r = 0; r < height; ++r) {
            const std::size_t stored = std::size_t(c.topDown ? height - 1 - r : r);
            const std::uint8_t* p = image.GetPixels() + stored * stride;
            for (std::size_t i = 0; i < stride; ++i) {
                const std::size_t x = i / 3;
                const std::uint8_t want =
                    x < std::size_t(c.width) ? Entry(IndexAt(std::int32_t(x), r, entries))[i % 3] : 0;
                ASSERT_EQ(int(p[i]), int(want)) << "file row " << r << ", byte " << i;
            }
        }
    }
}

// Rows written out byte by byte: which entry each pixel takes is read off the bytes
// here, not computed.
TEST(BmpRowEnds, PackedIndicesTakeTheirEntriesLeftmostFirst) {
    struct Case {
        const char* name;
        std::uint16_t bits;
        std::int32_t width;
        Bytes row;                      // one stored row, padded to 4 bytes
        std::vector<unsigned> entries;  // the entry of each pixel, left to right
    };
    const Case cases[] = {
        {"1-bit, 10110010 01", 1, 10, {0xB2, 0x40, 0x00, 0x00}, {1, 0, 1, 1, 0, 0, 1, 0, 0, 1}},
        {"1-bit, 7 pixels, the low bit of the byte ignored", 1, 7, {0x55, 0, 0, 0}, {0, 1, 0, 1, 0, 1, 0}},
        {"2-bit, 00 01 10 11 | 11 10", 2, 6, {0x1B, 0xE0, 0x00, 0x00}, {0, 1, 2, 3, 3, 2}},
        {"2-bit, 5 pixels", 2, 5, {0xE4, 0x80, 0, 0}, {3, 2, 1, 0, 2}},
    };
    const talo_test::ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bmp b;
        b.bitCount = c.bits;
        b.width = c.width;
        b.height = 1;
        for (unsigned i = 0; i < (1u << c.bits); ++i) b.palette.push_back(Entry(i));
        b.pixels = c.row;
        CRgbImage image;
        ASSERT_TRUE(image.LoadBmp(dir.Write("packed.bmp", talo_test::BuildBmp(b)).c_str()));
        ASSERT_EQ(image.GetWidth(), c.width);
        for (std::int32_t x = 0; x < c.width; ++x) {
            const std::uint8_t* p = image.GetPixels() + 3 * std::size_t(x);
            const auto want = Entry(c.entries[std::size_t(x)]);
            EXPECT_EQ(int(p[0]), int(want[0])) << "pixel " << x;
            EXPECT_EQ(int(p[1]), int(want[1])) << "pixel " << x;
            EXPECT_EQ(int(p[2]), int(want[2])) << "pixel " << x;
        }
    }
}

}  // namespace
