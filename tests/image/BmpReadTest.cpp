/*
 * Builds small BMP files in memory, writes them to a scratch directory, loads them through
 * CRgbImage::LoadBmp and compares the decoded pixels with colours worked out from the same pattern
 * that filled the file. Palette entries are made in stored order, blue first, and checked through
 * a second function that gives the same entry as red, green, blue. Picture rows are counted from
 * the top in the checks, while the image buffer holds 24-bit rows bottom row first, padded to 4
 * bytes. For refused files the tests ask the header check for its verdict and also require that a
 * failed load leaves the target image alone. The closing tests need no scratch file: one provokes
 * a read error, the other passes header structures straight to the check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/BmpHeaderCheck.h"
#include "image/RgbImage.h"
#include "platform/File.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/PackedField.h"
#include "tests/support/Pixels.h"
#include "tests/support/ScratchDir.h"

namespace {

using talo_test::Bmp;
using talo_test::Bytes;

using talo_test::PixelAt;
using talo_test::Rgb;

// Gives failure messages a readable colour: std::to_string widens the 8-bit channels to int, so
// they print as numbers such as 255,100,1 and not as characters.
std::string Text(const Rgb& c) {
    return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
}

// Palette entry i: a colour that differs from every other entry and from black.
std::array<std::uint8_t, 3> Entry(unsigned i) {
    // Bytes in stored order: blue, green, red. The arithmetic wraps at 256, so entry 255 is {0,
    // 99, 0}, which is still not black; a black result in a test therefore cannot have come from
    // the palette.
    return {std::uint8_t(i + 1), std::uint8_t(100 + i), std::uint8_t(255 - i)};
}
// Entry(i) with its bytes reversed, since Rgb lists red first. Entry 0 is stored as 1, 100, 255
// and is expected as red 255, green 100, blue 1. Change both functions together.
Rgb EntryColour(unsigned i) { return {std::uint8_t(255 - i), std::uint8_t(100 + i), std::uint8_t(i + 1)}; }

// Leaves width, height and pixels to the caller. The entry count is separate from the depth, so a
// test can write a palette shorter than the 2^bits colours the indices could name.
Bmp Palette(std::uint16_t bits, unsigned entries) {
    Bmp b;
    b.bitCount = bits;
    for (unsigned i = 0; i < entries; ++i) b.palette.push_back(Entry(i));
    return b;
}

// Index of pixel (x, y) in the patterned indexed files below.
unsigned PatternIndex(std::int32_t x, std::int32_t y, unsigned entries) { return unsigned(x + 3 * y) % entries; }

// Rows bottom-up, each padded to 4 bytes, holding the pattern.
Bytes IndexedRows(std::int32_t width, std::int32_t height, std::uint16_t bits, bool topDown = false) {
    // Rounds the row's bits up to whole 32-bit words. Nine 4-bit pixels are 36 bits: (36 + 31) /
    // 32 is 2 words, so 8 bytes.
    const std::size_t rowBytes = (std::size_t(width) * bits + 31) / 32 * 4;
    const unsigned entries = 1u << bits;
    Bytes out;
    for (std::int32_t r = 0; r < height; ++r) {
        // r is the row's place in the file and y its place in the picture, counted from the top.
        // With height 3 the first bottom-up row written is y = 2. Since the pattern depends on y,
        // both row orders describe the same picture.
        const std::int32_t y = topDown ? r : height - 1 - r;
        Bytes row(rowBytes, 0);
        for (std::int32_t x = 0; x < width; ++x) {
            const unsigned v = PatternIndex(x, y, entries);
            // The leftmost pixel in the high bits of its byte.
            const std::size_t bit = std::size_t(x) * bits;
            // For 2-bit pixel x = 5, bit is 10, so the index goes into byte 1 shifted left by 8 -
            // 2 - 2 = 4. The OR needs the row to start zeroed. Depths 1, 2, 4 and 8 divide a byte
            // evenly, so no index straddles two bytes.
            row[bit / 8] |= std::uint8_t(v << (8 - bits - bit % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

class BmpRead : public ::testing::Test {
protected:
    // GoogleTest constructs a new fixture object for each test, so every test here works with its
    // own ScratchDir object.
    talo_test::ScratchDir dir;
};

TEST_F(BmpRead, TwentyFourBitRowsLandInTheBufferAsStored) {
    // Bottom row: blue, green; top row: red, white. Padding bytes 0xA1.. are kept.
    const Bytes pixels = {255, 0, 0, 0, 255, 0, 0xA1, 0xA2, 0, 0, 255, 255, 255, 255, 0xB1, 0xB2};
    Bmp b;
    b.width = 2;
    b.height = 2;
    b.pixels = pixels;
    CRgbImage image;
    ASSERT_TRUE(image.LoadBmp(dir.Write("rgb24_2x2.bmp", talo_test::BuildBmp(b)).c_str()));
    ASSERT_EQ(image.GetWidth(), 2);
    ASSERT_EQ(image.GetHeight(), 2);
    // Two pixels take 6 bytes, padded to 8, and two such rows make 16. The comparison below covers
    // all 16, padding included.
    ASSERT_EQ(image.GetBufferSize(), 16u);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), image.GetPixels()));
    EXPECT_EQ(PixelAt(image, 0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(image, 1, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(image, 0, 1), (Rgb{0, 0, 255}));
    // The image's own headers describe its buffer, not the file.
    EXPECT_EQ(talo_test::Value(image.GetInfoHeader().biXPelsPerMeter), 0);
    EXPECT_EQ(talo_test::Value(image.GetInfoHeader().biBitCount), 24);
}

TEST_F(BmpRead, FourBitNibblesPickPaletteEntries) {
    Bmp b = Palette(4, 16);
    b.width = 3;
    b.height = 2;
    // Each 3-pixel row takes 4 bytes of the file: indices 1 2 3 over 4 5 6.
    b.pixels = {0x45, 0x60, 0xEE, 0xEE, 0x12, 0x30, 0xEE, 0xEE};
    CRgbImage image;
    ASSERT_TRUE(image.LoadBmp(dir.Write("pal4_3x2.bmp", talo_test::BuildBmp(b)).c_str()));
    // Listed by picture row from the top, whereas the file holds the bottom row first, so the
    // bytes 0x45 0x60 belong to the second line here. Reading on into the 0xEE padding would yield
    // index 14, which is not expected anywhere.
    const unsigned expected[2][3] = {{1, 2, 3}, {4, 5, 6}};
    for (std::int32_t y = 0; y < 2; ++y) {
        for (std::int32_t x = 0; x < 3; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            EXPECT_EQ(PixelAt(image, x, y), EntryColour(expected[y][x]));
        }
    }
}

TEST_F(BmpRead, IndexedRowsOfEveryPaddingExpand) {
    struct Case {
        std::uint16_t bits;
        std::int32_t width;
    };
    // The widths sit on both sides of byte and word boundaries. Eight 4-bit pixels fill 4 bytes
    // exactly, while nine need 5 bytes and 3 of padding; 1-bit rows move to a second word at 33
    // pixels and 2-bit rows at 17.
    const Case cases[] = {{4, 1}, {4, 2}, {4, 7}, {4, 8},  {4, 9},  {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {1, 1},
                          {1, 7}, {1, 8}, {1, 9}, {1, 32}, {1, 33}, {2, 1}, {2, 3}, {2, 4}, {2, 5}, {2, 17}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + "-bit, width " + std::to_string(c.width));
        // More than one row is needed: a misjudged row length shows up as shifted indices only
        // from the second stored row on.
        const std::int32_t height = 3;
        Bmp b = Palette(c.bits, 1u << c.bits);
        b.width = c.width;
        b.height = height;
        b.pixels = IndexedRows(c.width, height, c.bits);
        CRgbImage image;
        ASSERT_TRUE(image.LoadBmp(dir.Write("indexed.bmp", talo_test::BuildBmp(b)).c_str()));
        ASSERT_EQ(image.GetWidth(), c.width);
        ASSERT_EQ(image.GetHeight(), height);
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < c.width; ++x) {
                // ASSERT ends the whole test at the first differing pixel, so one misread row does
                // not flood the log with failures.
                ASSERT_EQ(PixelAt(image, x, y), EntryColour(PatternIndex(x, y, 1u << c.bits)))
                    << "at " << x << "," << y;
            }
        }
    }
}

TEST_F(BmpRead, PaletteEndsWhereThePixelsBegin) {
    struct Case {
        const char* name;
        std::uint32_t headerSize;
        unsigned entries;    // written before the pixels
        std::uint8_t index;  // of every pixel
        bool black;
    };
    // Offset 62 is 14 + 40 + 2 * 4. Were the palette read past that point, entry 2 would be taken
    // from the pixel bytes 2, 2, 0, 0 and would not be black. The longer headers move the
    // palette's start: 14 + 108 is 122, so assuming a 40-byte header would fetch other bytes as
    // colours.
    const Case cases[] = {
        {"two entries at offset 62, index 1", 40, 2, 1, false},
        {"two entries at offset 62, index 2 is beyond them", 40, 2, 2, true},
        {"two entries at offset 62, index 255", 40, 2, 255, true},
        {"108-byte header: palette at 122", 108, 256, 200, false},
        {"124-byte header: palette at 138", 124, 256, 7, false},
        {"64-byte header", 64, 16, 15, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bmp b = Palette(8, c.entries);
        b.headerSize = c.headerSize;
        b.clrUsed = c.entries;
        b.width = 2;
        b.height = 1;
        // One stored row: two indices and two padding bytes.
        b.pixels = {c.index, c.index, 0, 0};
        CRgbImage image;
        ASSERT_TRUE(image.LoadBmp(dir.Write("palette.bmp", talo_test::BuildBmp(b)).c_str()));
        const Rgb expected = c.black ? Rgb{0, 0, 0} : EntryColour(c.index);
        EXPECT_EQ(PixelAt(image, 0, 0), expected) << Text(PixelAt(image, 0, 0));
        EXPECT_EQ(PixelAt(image, 1, 0), expected);
    }
}

// The palette ends at 70 and the pixels begin at 170. A reader that went by the palette's end
// instead of the offset field would pick up a filler byte, index 238, in place of 3.
TEST_F(BmpRead, PixelsStartAtTheFileHeadersOffset) {
    Bmp b = Palette(8, 4);
    b.width = 1;
    b.height = 1;
    b.offBits = 14 + 40 + 16 + 100;  // a gap of 100 bytes of 0xEE
    b.pixels = {3, 0, 0, 0};
    CRgbImage image;
    ASSERT_TRUE(image.LoadBmp(dir.Write("pal8_gap.bmp", talo_test::BuildBmp(b)).c_str()));
    EXPECT_EQ(PixelAt(image, 0, 0), EntryColour(3));
}

TEST_F(BmpRead, TopDownFilesAreStoredBottomUp) {
    struct Case {
        std::uint16_t bits;
    };
    for (const auto& c : {Case{1}, Case{2}, Case{4}, Case{8}, Case{24}}) {
        SCOPED_TRACE(c.bits);
        // The even height matters. In the 1-bit pattern the index is (x + y) mod 2, and turning
        // the rows over maps y to 3 - y, which changes every pixel. With three rows the flipped
        // picture would look identical and the test would prove nothing.
        const std::int32_t width = 3, height = 4;
        Bmp b = c.bits == 24 ? Bmp{} : Palette(c.bits, 1u << c.bits);
        b.bitCount = c.bits;
        b.width = width;
        // A negative height is how a BMP marks its rows as stored top row first. The loaded image
        // is expected to report the positive value, also in its own info header.
        b.height = -height;
        if (c.bits == 24) {
            for (std::int32_t y = 0; y < height; ++y) {  // top row first
                for (std::int32_t x = 0; x < width; ++x) {
                    // Stored as blue = x, green = y, red = 9, which the check below reads back as
                    // Rgb{9, y, x}. Three pixels take 9 bytes, hence the 3 padding bytes after
                    // each row.
                    b.pixels.insert(b.pixels.end(), {std::uint8_t(x), std::uint8_t(y), 9});
                }
                b.pixels.insert(b.pixels.end(), 3, 0);
            }
        } else {
            b.pixels = IndexedRows(width, height, c.bits, true);
        }
        CRgbImage image;
        ASSERT_TRUE(image.LoadBmp(dir.Write("topdown.bmp", talo_test::BuildBmp(b)).c_str()));
        ASSERT_EQ(image.GetWidth(), width);
        ASSERT_EQ(image.GetHeight(), height);
        EXPECT_EQ(talo_test::Value(image.GetInfoHeader().biHeight), height);
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                const Rgb expected = c.bits == 24 ? Rgb{9, std::uint8_t(y), std::uint8_t(x)}
                                                  : EntryColour(PatternIndex(x, y, 1u << c.bits));
                EXPECT_EQ(PixelAt(image, x, y), expected) << "at " << x << "," << y;
            }
        }
    }
}

// Cuts a complete file short, or points its pixel offset beyond the end, and expects the load to
// succeed with the pixels that are there and black for the others. A cut is thus not a reason for
// refusal once the headers are whole.
TEST_F(BmpRead, WhatTheFileDoesNotSupplyIsBlack) {
    struct Case {
        const char* name;
        std::uint16_t bits;
        std::int32_t height;          // negative: top-down
        std::size_t keepBytes;        // of the pixel data; the file is cut there
        std::int32_t suppliedPixels;  // in file order, row by row
        bool offsetPastEnd;
    };
    // 3 x 3 images: 24-bit rows of 12 bytes, 8-bit and 4-bit rows of 4 bytes.
    const Case cases[] = {
        {"24-bit, cut after one pixel of the second row", 24, 3, 12 + 3, 3 + 1, false},
        {"24-bit top-down, cut after one row", 24, -3, 12, 3, false},
        {"24-bit, no pixel data", 24, 3, 0, 0, false},
        {"24-bit, offset past the end", 24, 3, 36, 0, true},
        {"8-bit, cut after two indices of row 2", 8, 3, 4 + 2, 3 + 2, false},
        {"8-bit top-down, cut inside row 1", 8, -3, 1, 1, false},
        {"8-bit, offset past the end", 8, 3, 12, 0, true},
        {"4-bit, cut after the first byte of row 2", 4, 3, 4 + 1, 3 + 2, false},
        {"4-bit, no pixel data", 4, 3, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t width = 3, height = c.height < 0 ? -c.height : c.height;
        Bmp b = c.bits == 24 ? Bmp{} : Palette(c.bits, 1u << c.bits);
        b.bitCount = c.bits;
        b.width = width;
        b.height = c.height;
        if (c.bits == 24) {
            for (int r = 0; r < height; ++r) {
                for (int x = 0; x < width; ++x) b.pixels.insert(b.pixels.end(), {50, 60, 70});
                b.pixels.insert(b.pixels.end(), 3, 0);
            }
        } else {
            b.pixels = IndexedRows(width, height, c.bits, c.height < 0);
        }
        Bytes file = talo_test::BuildBmp(b);
        // The pixels are the last thing in the built file, so subtracting their size gives their
        // start at every depth without repeating the header and palette sizes.
        const std::size_t offBits = file.size() - b.pixels.size();
        file.resize(offBits + c.keepBytes);
        if (c.offsetPastEnd) {
            const std::uint32_t past = std::uint32_t(file.size()) + 1000;
            // Writes the 32-bit offset field at byte 10, lowest byte first. The 24-bit file is 54
            // + 36 = 90 bytes long, so past is 1090, or 0x442, stored as 42 04 00 00.
            for (int i = 0; i < 4; ++i) file[10 + i] = std::uint8_t(past >> (8 * i));  // bfOffBits
        }

        // A same-sized image first, so that a kept buffer would show stale bytes.
        CRgbImage image(width, height);
        std::fill(image.GetPixels(), image.GetPixels() + image.GetBufferSize(), 0xCC);
        ASSERT_TRUE(image.LoadBmp(dir.Write("short.bmp", file).c_str()));
        ASSERT_EQ(image.GetHeight(), height);
        // Walks the pixels in file order, because the cut falls in that order, and converts to
        // picture rows for the lookup. In the 4-bit case with 5 bytes kept, i = 4 is file row 1, x
        // = 1, y = 1, the last supplied pixel; i = 5 must be black.
        for (std::int32_t i = 0; i < width * height; ++i) {
            const std::int32_t fileRow = i / width, x = i % width;
            const std::int32_t y = c.height < 0 ? fileRow : height - 1 - fileRow;
            Rgb expected{0, 0, 0};
            if (i < c.suppliedPixels) {
                expected = c.bits == 24 ? Rgb{70, 60, 50} : EntryColour(PatternIndex(x, y, 1u << c.bits));
            }
            EXPECT_EQ(PixelAt(image, x, y), expected) << "at " << x << "," << y;
        }
        const std::uint8_t* p = image.GetPixels();
        // Also covers the row padding, which the pixel loop never looks at. None of the expected
        // colours contains the byte 0xCC, so a single hit means a stale byte survived.
        EXPECT_EQ(std::count(p, p + image.GetBufferSize(), 0xCC), 0);
    }
}

// A zero width or height is a valid picture with an empty buffer. The dimensions must still be
// reported as declared, even 0 x INT32_MAX, where the row size of 0 keeps the total at 0.
TEST_F(BmpRead, EmptyPicturesLoad) {
    struct Case {
        const char* name;
        std::uint16_t bits;
        std::int32_t width, height;
    };
    const Case cases[] = {
        {"24-bit 0 x 0", 24, 0, 0},
        {"8-bit 0 x 5", 8, 0, 5},
        {"4-bit 7 x 0", 4, 7, 0},
        {"24-bit 0 x huge", 24, 0, INT32_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bmp b = c.bits == 24 ? Bmp{} : Palette(c.bits, 2);
        b.bitCount = c.bits;
        b.width = c.width;
        b.height = c.height;
        // Starts from a non-empty image, so that the zero buffer size has to come from the load
        // and not from the initial state.
        CRgbImage image(2, 2);
        ASSERT_TRUE(image.LoadBmp(dir.Write("empty.bmp", talo_test::BuildBmp(b)).c_str()));
        EXPECT_EQ(image.GetWidth(), c.width);
        EXPECT_EQ(image.GetHeight(), c.height);
        EXPECT_EQ(image.GetBufferSize(), 0u);
    }
}

TEST_F(BmpRead, RefusedFilesLeaveTheImageAsItWas) {
    struct Case {
        const char* name;
        Bytes file;
        BmpVerdict verdict;
    };
    // Builds a loadable 2 x 2, 24-bit file, 16 bytes of pixels, and applies the change before the
    // bytes are produced. Each case then names only the fields that differ, which ties the verdict
    // to them.
    const auto with = [](auto change) {
        Bmp b;
        b.width = 2;
        b.height = 2;
        b.pixels.assign(16, 0x33);
        change(b);
        return talo_test::BuildBmp(b);
    };
    Bytes validHeaderOnly = with([](Bmp&) {});
    // 50 bytes hold the 14-byte file header and 36 of the 40 info header bytes, so the file header
    // passes and the info header is reported short.
    validHeaderOnly.resize(50);
    // Where a file breaks several rules, the expected verdict also fixes which one is reported. A
    // bit count of 0 by itself is UnsupportedBitCount, but together with the JPEG or PNG code it
    // must come out as Compressed.
    const Case cases[] = {
        {"starts with B A", with([](Bmp& b) { b.signature = 0x4142; }), BmpVerdict::BadSignature},
        {"13 bytes", Bytes{0x42, 0x4D, 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0}, BmpVerdict::ShortFileHeader},
        {"empty file", Bytes{}, BmpVerdict::ShortFileHeader},
        {"50 bytes with a valid file header", validHeaderOnly, BmpVerdict::ShortInfoHeader},
        {"3-bit", with([](Bmp& b) { b.bitCount = 3; }), BmpVerdict::UnsupportedBitCount},
        {"64-bit", with([](Bmp& b) { b.bitCount = 64; }), BmpVerdict::UnsupportedBitCount},
        {"bit count 0", with([](Bmp& b) { b.bitCount = 0; }), BmpVerdict::UnsupportedBitCount},
        {"20-byte header", with([](Bmp& b) { b.headerSize = 20; }), BmpVerdict::UnsupportedHeaderSize},
        {"66-byte header", with([](Bmp& b) { b.headerSize = 66; }), BmpVerdict::UnsupportedHeaderSize},
        {"RLE8 at 4 bits", with([](Bmp& b) {
             b.bitCount = 4;
             b.compression = 1;
         }),
         BmpVerdict::Compressed},
        {"RLE4 at 8 bits", with([](Bmp& b) {
             b.bitCount = 8;
             b.compression = 2;
         }),
         BmpVerdict::Compressed},
        {"RLE8 at 24 bits", with([](Bmp& b) { b.compression = 1; }), BmpVerdict::Compressed},
        {"bit fields at 24 bits", with([](Bmp& b) { b.compression = 3; }), BmpVerdict::Compressed},
        {"bit fields at 8 bits", with([](Bmp& b) {
             b.bitCount = 8;
             b.compression = 3;
         }),
         BmpVerdict::Compressed},
        {"alpha bit fields at 24 bits", with([](Bmp& b) { b.compression = 6; }), BmpVerdict::Compressed},
        {"embedded JPEG", with([](Bmp& b) {
             b.bitCount = 0;
             b.compression = 4;
         }),
         BmpVerdict::Compressed},
        {"embedded PNG", with([](Bmp& b) {
             b.bitCount = 0;
             b.compression = 5;
         }),
         BmpVerdict::Compressed},
        {"JPEG code at 24 bits", with([](Bmp& b) { b.compression = 4; }), BmpVerdict::Compressed},
        {"PNG code at 32 bits", with([](Bmp& b) {
             b.bitCount = 32;
             b.compression = 5;
         }),
         BmpVerdict::Compressed},
        {"compression 7", with([](Bmp& b) {
             b.bitCount = 16;
             b.compression = 7;
         }),
         BmpVerdict::Compressed},
        {"OS/2 2.x header, code 3 (Huffman)", with([](Bmp& b) {
             b.headerSize = 64;
             // Depth 16 is chosen because code 3 there means bit fields under a Windows header,
             // which the reader can load. Only the 64-byte header size gives the code its other
             // meaning and makes it a refusal.
             b.bitCount = 16;
             b.compression = 3;
         }),
         BmpVerdict::Compressed},
        {"OS/2 2.x header, code 4 (24-bit RLE)", with([](Bmp& b) {
             b.headerSize = 64;
             b.compression = 4;
         }),
         BmpVerdict::Compressed},
        {"negative width", with([](Bmp& b) { b.width = -2; }), BmpVerdict::NegativeWidth},
        {"3,000,000 x 2,000,000", with([](Bmp& b) {
             b.width = 3000000;
             b.height = 2000000;
         }),
         BmpVerdict::TooLarge},
        {"8-bit 3,000,000 x -2,000,000", with([](Bmp& b) {
             // The stored rows are 8-bit, yet the limit concerns the expanded picture: 9,000,000
             // bytes a row times 2,000,000 rows, far beyond 32-bit arithmetic. The negative height
             // must not slip under the limit.
             b.bitCount = 8;
             b.width = 3000000;
             b.height = -2000000;
         }),
         BmpVerdict::TooLarge},
        {"height INT32_MIN", with([](Bmp& b) {
             // Zero width makes the buffer empty, so the size limit cannot be what refuses this
             // file. INT32_MIN has no positive counterpart in 32 bits and could not be turned into
             // a row count.
             b.width = 0;
             b.height = INT32_MIN;
         }),
         BmpVerdict::HeightOutOfRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("refused.bmp", c.file);
        EXPECT_EQ(InspectBmpFile(path.c_str()).verdict, c.verdict)
            << DescribeBmpVerdict(InspectBmpFile(path.c_str()).verdict);

        // Three 24-bit pixels are 9 bytes, padded to 12: the count checked at the end of the loop.
        CRgbImage image(3, 1);
        std::fill(image.GetPixels(), image.GetPixels() + image.GetBufferSize(), 0x77);
        // Kept to show that a refusal does not swap the buffer for another one, besides leaving
        // its contents and the dimensions unchanged.
        const std::uint8_t* buffer = image.GetPixels();
        EXPECT_FALSE(image.LoadBmp(path.c_str()));
        EXPECT_EQ(image.GetWidth(), 3);
        EXPECT_EQ(image.GetHeight(), 1);
        EXPECT_EQ(image.GetPixels(), buffer);
        EXPECT_EQ(std::count(buffer, buffer + 12, 0x77), 12);
    }
}

// A file that cannot be opened is an ordinary refusal, false from the load and CannotOpen from the
// check, and not an exception as a failing read is.
TEST_F(BmpRead, MissingFileIsRefused) {
    CRgbImage image(1, 1);
    const std::string path = dir.File("no-such.bmp");
    EXPECT_FALSE(image.LoadBmp(path.c_str()));
    EXPECT_FALSE(image.LoadBmp(dir.Path().string().c_str()));  // a directory
    EXPECT_EQ(image.GetWidth(), 1);
    EXPECT_EQ(InspectBmpFile(path.c_str()).verdict, BmpVerdict::CannotOpen);
}

TEST(BmpReadErrors, ErrorsOfTheFileLayerPassThrough) {
    // Reading /proc/self/mem at offset 0 fails with EIO: nothing is mapped there.
    CRgbImage image(2, 1);
    EXPECT_THROW(image.LoadBmp("/proc/self/mem"), CFileException);
    // The exception leaves the image's width as it was before the call.
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_THROW(InspectBmpFile("/proc/self/mem"), CFileException);
}

TEST(BmpHeaderRules, SizeLimitIsOnTheTwentyFourBitBuffer) {
    struct Case {
        const char* name;
        std::uint16_t bits;
        std::int32_t width, height;
        BmpVerdict verdict;
    };
    // A one-pixel row takes 3 bytes, padded to 4. 536,870,911 rows make 2,147,483,644 bytes, the
    // largest multiple of 4 that fits in a signed 32-bit integer; one more row reaches 2^31 and is
    // refused. The same boundary applies whatever the file's depth and for negative heights.
    // INT32_MAX x 1 passes the limit within a single row of over 6 billion bytes.
    const Case cases[] = {
        {"20,000 x 20,000, 24-bit", 24, 20000, 20000, BmpVerdict::Accepted},
        {"20,000 x 20,000, 4-bit", 4, 20000, 20000, BmpVerdict::Accepted},
        {"20,000 x -20,000, 8-bit", 8, 20000, -20000, BmpVerdict::Accepted},
        {"1 x 536,870,911: 2,147,483,644 bytes", 24, 1, 536870911, BmpVerdict::Accepted},
        {"1 x 536,870,912: 2^31 bytes", 24, 1, 536870912, BmpVerdict::TooLarge},
        {"4-bit 1 x 536,870,912, expanded to 24 bits", 4, 1, 536870912, BmpVerdict::TooLarge},
        {"1-bit 1 x 536,870,912, expanded to 24 bits", 1, 1, 536870912, BmpVerdict::TooLarge},
        {"16-bit 1 x -536,870,912", 16, 1, -536870912, BmpVerdict::TooLarge},
        {"32-bit 20,000 x 20,000", 32, 20000, 20000, BmpVerdict::Accepted},
        {"INT32_MAX x 1", 24, INT32_MAX, 1, BmpVerdict::TooLarge},
        {"0 x INT32_MAX", 24, 0, INT32_MAX, BmpVerdict::Accepted},
        {"0 x -INT32_MAX", 8, 0, -INT32_MAX, BmpVerdict::Accepted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BITMAPFILEHEADER file;
        file.bfType = 0x4D42;
        BITMAPINFOHEADER info;
        info.biSize = 40;
        info.biBitCount = c.bits;
        info.biWidth = c.width;
        info.biHeight = c.height;
        // The check needs only the two headers, so limits in the gigabytes can be tested without
        // writing such a file or allocating its buffer.
        EXPECT_EQ(CheckBmpHeaders(file, info), c.verdict);
    }
}

}  // namespace
