// Palette rows are expanded with whole-word stores that overlap; at a row's end they
// must stop at its last pixel. Rows without padding (4 and 8 pixels wide) put the next
// stored row, or the end of the buffer, right behind that pixel, and in a top-down file
// that next row has already been written. Every byte of the buffer is checked.

#include <gtest/gtest.h>

#include <string>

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
    const Case cases[] = {
        {8, 4, false}, {8, 4, true}, {8, 8, true}, {8, 5, true}, {8, 1, true}, {4, 4, false},
        {4, 4, true},  {4, 8, true}, {4, 3, true}, {4, 1, true}, {4, 2, true},
    };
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
                if (c.bits == 8) row[std::size_t(x)] = std::uint8_t(v);
                else row[std::size_t(x) / 2] |= std::uint8_t(x % 2 == 0 ? v << 4 : v);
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

}  // namespace
