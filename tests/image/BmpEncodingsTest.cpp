// The encodings beyond uncompressed palette and 24-bit rows: bit masks and their
// scaling, 16- and 32-bit defaults, RLE8 and RLE4 codes, OS/2 headers. Every fixture is
// written here byte by byte; expected colours are worked by hand from the format's rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/BmpHeaderCheck.h"
#include "image/RgbImage.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/Pixels.h"
#include "tests/support/ScratchDir.h"

namespace {

using talo_test::Bmp;
using talo_test::Bytes;

using talo_test::PixelAt;
using talo_test::Rgb;

// Feeds hand-built BMP bytes to CRgbImage::LoadBmp and InspectBmpFile and checks sizes, verdicts
// and pixel colours. A test lays out its file through BuildBmp or WithFileHeader, and the fixture
// writes it into its scratch directory and loads it over an image filled with a marker byte.
// PixelAt then reads the result for comparison. File rows run bottom-up unless the height is
// negative, so tests that work in file order flip y before comparing. Tables of cases share one
// loop body, with the case name traced into failures.
void PutLe(Bytes& out, std::uint32_t value, int bytes) {
    // Low byte first, as BMP stores its numbers: 0x4D42 in 2 bytes becomes 0x42, 0x4D. Bits above
    // the requested bytes are dropped. At most 4 bytes may be asked for, since a shift by 32 is
    // undefined for a 32-bit value.
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

// Palette entry i of the RLE and OS/2 fixtures, distinct from black and from each other.
std::array<std::uint8_t, 3> Entry(unsigned i) {
    // The order is blue, green, red, as stored in the file; EntryColour gives the same entry red
    // first. Entry 3 is stored as 13, 103, 203 and shows as red 203, green 103, blue 13. Beyond i
    // = 55 the red byte wraps around, but blue alone still tells 256 entries apart.
    return {std::uint8_t(10 + i), std::uint8_t(100 + i), std::uint8_t(200 + i)};
}
// Must stay the mirror image of Entry: change one without the other and the palette tests fail.
Rgb EntryColour(unsigned i) { return {std::uint8_t(200 + i), std::uint8_t(100 + i), std::uint8_t(10 + i)}; }

// GoogleTest builds a new fixture object for every test, so tests don't see one another's files.
// Within a test, loads share one file name, so a file's bytes matter only until the next call.
class BmpEncodings : public ::testing::Test {
protected:
    // Loads the bytes, which must be accepted.
    CRgbImage Load(const Bytes& file) {
        // The image already holds a picture of another size, so a load has to replace existing
        // dimensions and pixels rather than fill an empty object.
        CRgbImage image(3, 3);
        // 0x5A marks bytes of the earlier picture. Tests that count it afterwards find pixels or
        // row padding that the load left unwritten.
        std::fill(image.GetPixels(), image.GetPixels() + image.GetBufferSize(), 0x5A);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so
        // compiles only in a void function. After a failed load the caller still gets an image,
        // which is why several tests assert its size before reading pixels.
        EXPECT_TRUE(image.LoadBmp(dir.Write("encoded.bmp", file).c_str()));
        return image;
    }
    BmpVerdict Verdict(const Bytes& file) { return InspectBmpFile(dir.Write("inspected.bmp", file).c_str()).verdict; }

    talo_test::ScratchDir dir;
};

// One pixel of a 16- or 32-bit BITFIELDS file with the masks behind a 40-byte header.
Bytes OnePixel(std::uint16_t bits, std::uint32_t compression, std::vector<std::uint32_t> masks, std::uint32_t pixel) {
    Bmp b;
    b.width = 1;
    b.height = 1;
    b.bitCount = bits;
    b.compression = compression;
    b.masks = std::move(masks);
    // Writes 2 or 4 bytes, so for 16 bits the upper half of pixel is dropped.
    PutLe(b.pixels, pixel, bits / 8);
    // BMP rows are padded to a multiple of 4 bytes: a lone 16-bit pixel gets 2 zero bytes, a
    // 32-bit one none.
    b.pixels.resize(4, 0);
    return talo_test::BuildBmp(b);
}

// The pairs around a rounding step matter most. With 10 bits, 2 gives (510 + 511) / 1023 = 0 and 3
// gives (765 + 511) / 1023 = 1. With 32 bits, 2^31 * 255 no longer fits 32-bit arithmetic, so that
// case fails if the scaling is done in too narrow a type.
TEST_F(BmpEncodings, MaskFieldsScaleToEightBitsRoundingHalvesUp) {
    // A field of n bits with value v shows (v * 255 + (2^n - 1) / 2) / (2^n - 1).
    struct Case {
        const char* name;
        std::uint16_t bits;
        std::uint32_t red, green, blue;  // masks
        std::uint32_t pixel;
        Rgb expected;
    };
    // Pixel 0x0810 under 5-6-5 splits into red 1, green 0 and blue 16. Red shows (255 + 15) / 31 =
    // 8 and blue (16 * 255 + 15) / 31 = 132. A zero mask selects no bits, so its channel is 0
    // whatever the pixel holds.
    const Case cases[] = {
        {"n = 1: 0 and 1", 16, 0x8000, 0x4000, 0x0001, 0x8000, {255, 0, 0}},
        {"n = 4: 1, 8, 15", 16, 0x0F00, 0x00F0, 0x000F, 0x018F, {17, 136, 255}},
        {"n = 5 (5-6-5 red and blue): 1, 16", 16, 0xF800, 0x07E0, 0x001F, 0x0810, {8, 0, 132}},
        {"n = 6 (5-6-5 green): 1, 32, 63", 16, 0x0000, 0x07E0, 0x0000, 0x0020, {0, 4, 0}},
        {"n = 6: 32 and 63", 16, 0x0FC0, 0x003F, 0x0000, 0x083F, {130, 255, 0}},
        {"n = 8: 77", 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0x004D00FF, {77, 0, 255}},
        {"n = 10: 1, 3, 512", 32, 0x3FF00000, 0x000FFC00, 0x000003FF, 0x00100C00 | 512, {0, 1, 128}},
        {"n = 10: 2 and 1023", 32, 0x3FF00000, 0x000FFC00, 0x000003FF, 0x00200000 | 1023, {0, 0, 255}},
        {"n = 11: 4, 5, 1024", 32, 0xFFE00000, 0x001FFC00, 0x000003FF, (4u << 21) | (5u << 10) | 1023, {0, 1, 255}},
        {"n = 11: 1024 and 2047", 32, 0xFFE00000, 0x001FFC00, 0x00000000, (1024u << 21) | (2047u << 10), {128, 255, 0}},
        {"n = 32: 2^31", 32, 0xFFFFFFFF, 0, 0, 0x80000000, {128, 0, 0}},
        {"zero masks give 0", 32, 0, 0x0000FF00, 0, 0xFFFFFFFF, {0, 255, 0}},
        {"red in the top byte, green off a byte boundary",
         32,
         0xFF000000,
         0x00FF0000 >> 4,
         0x000000FF,
         0xAB000000 | (0x12u << 12) | 0x34,
         {0xAB, 0x12, 0x34}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compression 3 is BITFIELDS, which makes the three masks part of the file's meaning.
        const CRgbImage image = Load(OnePixel(c.bits, 3, {c.red, c.green, c.blue}, c.pixel));
        EXPECT_EQ(PixelAt(image, 0, 0), c.expected);
    }
}

// Without BITFIELDS the layout follows from the bit count alone: 5-5-5 at 16 bits, and blue,
// green, red and an unused byte at 32.
TEST_F(BmpEncodings, UncompressedDirectColoursUseTheDefaultMasks) {
    struct Case {
        const char* name;
        std::uint16_t bits;
        std::uint32_t headerSize;
        std::vector<std::uint32_t> headerMasks;  // present in the header but unused without BITFIELDS
        std::uint32_t pixel;
        Rgb expected;
    };
    // In the second case red is 16, green 1 and blue 31, giving 132, 8 and 255; a reader that took
    // 5-6-5 would get other values. The masks in the 124-byte header swap red and blue, so obeying
    // them would show 0x33, 0x22, 0x11 instead.
    const Case cases[] = {
        {"16-bit is 5-5-5", 16, 40, {}, 0x7FFF, {255, 255, 255}},
        {"16-bit 5-5-5, the top bit ignored", 16, 40, {}, 0x8000 | (16u << 10) | (1u << 5) | 31, {132, 8, 255}},
        {"32-bit: blue, green, red, top byte ignored", 32, 40, {}, 0xAA112233, {0x11, 0x22, 0x33}},
        {"32-bit, a 124-byte header's masks ignored",
         32,
         124,
         {0xFF, 0xFF00, 0xFF0000, 0},
         0x00112233,
         {0x11, 0x22, 0x33}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bmp b;
        b.width = 1;
        b.height = 1;
        b.bitCount = c.bits;
        b.headerSize = c.headerSize;
        // Empty for the 40-byte cases: masks listed there would land between the header and the
        // pixels and shift the data.
        b.masks = c.headerMasks;
        PutLe(b.pixels, c.pixel, c.bits / 8);
        b.pixels.resize(4, 0);
        EXPECT_EQ(PixelAt(Load(talo_test::BuildBmp(b)), 0, 0), c.expected);
    }
}

TEST_F(BmpEncodings, MasksComeFromWhereTheHeaderKeepsThem) {
    struct Case {
        const char* name;
        std::uint32_t headerSize;
        std::uint32_t compression;
        std::vector<std::uint32_t> masks;
        // True where the fourth mask is nonzero. A fourth mask of 0, as in the 108-byte case,
        // means there is no alpha to ignore.
        bool alphaIgnored;
    };
    // Masks that swap red and blue against the default, so that reading the wrong place shows.
    const Case cases[] = {
        {"behind a 40-byte header", 40, 3, {0x000000FF, 0x0000FF00, 0x00FF0000}, false},
        {"four behind a 40-byte header (ALPHABITFIELDS)",
         40,
         6,
         {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000},
         true},
        {"in a 52-byte header", 52, 3, {0x000000FF, 0x0000FF00, 0x00FF0000}, false},
        {"in a 56-byte header, with alpha", 56, 3, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}, true},
        {"in a 108-byte header", 108, 3, {0x000000FF, 0x0000FF00, 0x00FF0000, 0}, false},
        {"in a 124-byte header, with alpha", 124, 3, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bmp b;
        b.width = 2;
        b.height = 1;
        b.bitCount = 32;
        b.headerSize = c.headerSize;
        b.compression = c.compression;
        b.masks = c.masks;
        // Alpha 0 in the first pixel: it still shows the colour it stores.
        b.pixels = {0x11, 0x22, 0x33, 0x00, 0x44, 0x55, 0x66, 0xFF};
        // The first pixel's bytes 11 22 33 00 read as 0x00332211. The red mask 0x000000FF picks
        // 0x11, while the default layout would give red 0x33.
        const Bytes file = talo_test::BuildBmp(b);
        const CRgbImage image = Load(file);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(PixelAt(image, 0, 0), (Rgb{0x11, 0x22, 0x33}));
        EXPECT_EQ(PixelAt(image, 1, 0), (Rgb{0x44, 0x55, 0x66}));
        // The header is inspected separately because the loaded image carries no such details. For
        // the palette offset, three masks behind a 40-byte header give 14 + 40 + 12 = 66 and four
        // give 70; a 52-byte header holds its masks inside and also gives 66.
        const BmpHeaderInfo info = InspectBmpFile(dir.Write("alpha.bmp", file).c_str());
        EXPECT_EQ(info.alphaIgnored, c.alphaIgnored);
        // Masks behind a 40-byte header push the (unused) palette back.
        EXPECT_EQ(info.paletteOffset, 14 + c.headerSize + (c.headerSize == 40 ? 4 * c.masks.size() : 0));
    }
}

TEST_F(BmpEncodings, MasksWithGapsOrOverlapsAreRefused) {
    struct Case {
        const char* name;
        std::uint32_t compression;
        std::vector<std::uint32_t> masks;
        std::size_t cutAfter;  // of the mask bytes behind the header; 0 keeps the file whole
        BmpVerdict verdict;
    };
    // A mask must be one unbroken run of bits and share none with another mask, alpha included.
    // 0x00F0F000 breaks into two runs. Fields that merely touch are valid, even with a 16-bit red,
    // and so are zero masks.
    const Case cases[] = {
        {"a gap in red", 3, {0x00F0F000, 0x0000000F, 0x000000F0}, 0, BmpVerdict::BadBitMasks},
        {"red overlaps green", 3, {0x00FFFF00, 0x0000FF00, 0x000000FF}, 0, BmpVerdict::BadBitMasks},
        {"alpha overlaps blue", 6, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF0000FF}, 0, BmpVerdict::BadBitMasks},
        {"touching fields", 3, {0xFFFF0000, 0x0000FF00, 0x000000FF}, 0, BmpVerdict::Accepted},
        {"all three zero", 3, {0, 0, 0}, 0, BmpVerdict::Accepted},
        {"the file ends inside the masks", 3, {0x00FF0000, 0x0000FF00, 0x000000FF}, 8, BmpVerdict::ShortInfoHeader},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = OnePixel(32, c.compression, c.masks, 0x00102030);
        // 54 is the 14-byte file header plus the 40-byte info header. Keeping 8 bytes more leaves
        // two of the three masks, so the file ends at 62 bytes.
        if (c.cutAfter != 0) file.resize(54 + c.cutAfter);
        // The streamed part runs only when the comparison fails, so the second inspection costs
        // nothing otherwise.
        EXPECT_EQ(Verdict(file), c.verdict) << DescribeBmpVerdict(Verdict(file));
        if (c.verdict == BmpVerdict::Accepted) continue;
        // Two pixels wide, while the refused file describes one, so the width check below shows
        // whether a refused load changed the image.
        CRgbImage image(2, 1);
        EXPECT_FALSE(image.LoadBmp(dir.Write("refused.bmp", file).c_str()));
        EXPECT_EQ(image.GetWidth(), 2);
    }
}

TEST_F(BmpEncodings, DirectColourRowsPadAndRunTopDown) {
    // 3 x 2: 16-bit rows of 6 bytes + 2 of padding, 32-bit rows of 12 bytes; red = x, green = y.
    for (const std::uint16_t bits : {16, 32}) {
        for (const bool topDown : {false, true}) {
            SCOPED_TRACE(std::to_string(bits) + (topDown ? "-bit top-down" : "-bit"));
            Bmp b;
            b.width = 3;
            // A negative height marks rows stored from the top; its magnitude is the row count.
            b.height = topDown ? -2 : 2;
            b.bitCount = bits;
            b.compression = 3;
            b.masks = bits == 16 ? std::vector<std::uint32_t>{0xF800, 0x07E0, 0x001F}
                                 : std::vector<std::uint32_t>{0xFF0000, 0xFF00, 0xFF};
            for (int r = 0; r < 2; ++r) {
                // Maps file row r to picture row y. Bottom-up, the first stored row is y = 1;
                // top-down it is y = 0. The colours encode x and y, so a flipped or shifted
                // picture can't pass.
                const int y = topDown ? r : 1 - r;
                for (int x = 0; x < 3; ++x) {
                    // 5-bit red x * 31 / 2 and 6-bit green y * 63 in 16 bits: 0, 15, 31 and 0, 63.
                    if (bits == 16)
                        PutLe(b.pixels, (std::uint32_t(x * 31 / 2) << 11) | (std::uint32_t(y * 63) << 5) | 7, 2);
                    else PutLe(b.pixels, (std::uint32_t(x * 100) << 16) | (std::uint32_t(y * 200) << 8) | 7, 4);
                }
                // Nonzero padding: a reader that starts the next row 2 bytes early would decode
                // 0xEEEE as a pixel.
                if (bits == 16) b.pixels.insert(b.pixels.end(), {0xEE, 0xEE});
            }
            const CRgbImage image = Load(talo_test::BuildBmp(b));
            // The image reports 2 rows for both signs of the stored height.
            ASSERT_EQ(image.GetHeight(), 2);
            const std::uint8_t red16[] = {0, 123, 255};  // 15 of 31: (15 * 255 + 15) / 31
            for (int y = 0; y < 2; ++y) {
                for (int x = 0; x < 3; ++x) {
                    const Rgb expected = bits == 16 ? Rgb{red16[x], std::uint8_t(y * 255), 58}  // 7 of 31 → 58
                                                    : Rgb{std::uint8_t(x * 100), std::uint8_t(y * 200), 7};
                    EXPECT_EQ(PixelAt(image, x, y), expected) << "at " << x << "," << y;
                }
            }
            const std::uint8_t* p = image.GetPixels();
            // The count works because no expected channel value is 0x5A, which is 90. Keep that in
            // mind when changing the colours above.
            EXPECT_EQ(std::count(p, p + image.GetBufferSize(), 0x5A), 0);  // padding included
        }
    }
}

TEST_F(BmpEncodings, DirectColourFilesCutShortAreBlackWhereTheyEnd) {
    struct Case {
        const char* name;
        std::uint16_t bits;
        std::size_t keepBytes;  // of the pixel data; 3 x 2 pictures
        int suppliedPixels;     // in file order
    };
    // A pixel counts as supplied only if all its bytes are there. Three bytes at 16 bits hold one
    // pixel and half of the next; 7 bytes hold a full row of three and one padding byte; 17 bytes
    // at 32 bits hold four pixels.
    const Case cases[] = {
        {"16-bit, cut inside the second pixel", 16, 3, 1},
        {"16-bit, cut in the padding of row 1", 16, 7, 3},
        {"32-bit, cut after four pixels and a byte", 32, 17, 4},
        {"32-bit, no pixel data", 32, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bmp b;
        b.width = 3;
        b.height = 2;
        b.bitCount = c.bits;
        // Three 16-bit pixels take 6 bytes, padded to 8; three 32-bit ones take 12 and need no
        // padding.
        const std::size_t rowBytes = c.bits == 16 ? 8 : 12;
        for (std::size_t i = 0; i < 2 * rowBytes; ++i) b.pixels.push_back(0xFF);  // white, 5-5-5 or 8-8-8
        Bytes file = talo_test::BuildBmp(b);
        // Size minus pixel data is where the pixels start, so this keeps the headers and the first
        // keepBytes bytes. The cut comes after BuildBmp, so the header still announces a 3 x 2
        // picture.
        file.resize(file.size() - b.pixels.size() + c.keepBytes);
        const CRgbImage image = Load(file);
        for (int i = 0; i < 6; ++i) {
            // Pixel i in file order, bottom row first: i = 3 is x = 0, y = 0, the start of the top
            // row.
            const int x = i % 3, y = 1 - i / 3;
            const Rgb expected = i < c.suppliedPixels ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
            EXPECT_EQ(PixelAt(image, x, y), expected) << i;
        }
    }
}

// An RLE file over a palette of `entries` entries (Entry(i)); the codes as given.
Bytes RleFile(std::uint32_t compression, std::int32_t width, std::int32_t height, unsigned entries, Bytes codes) {
    Bmp b;
    b.width = width;
    b.height = height;
    // RLE8 goes with 8 bits per pixel and RLE4 with 4, so the bit count follows from the
    // compression.
    b.bitCount = compression == 1 ? 8 : 4;
    b.compression = compression;
    for (unsigned i = 0; i < entries; ++i) b.palette.push_back(Entry(i));
    b.pixels = std::move(codes);
    return talo_test::BuildBmp(b);
}

// No valid palette index, so it can't be confused with entry 0. The two differ on screen: pixels
// the codes skip show entry 0 (200, 100, 10), while an index without an entry shows black.
constexpr int kBlack = -1;

TEST_F(BmpEncodings, RleCodesDrawRunsLiteralsAndMoves) {
    struct Case {
        const char* name;
        std::uint32_t compression;  // 1 RLE8, 2 RLE4
        std::int32_t width, height;
        unsigned entries;
        Bytes codes;
        std::vector<std::vector<int>> expected;  // palette indices, top row first; kBlack for black
    };
    // Codes come in pairs. A nonzero first byte repeats the second; after a 0, the second byte 0
    // ends the line, 1 ends the bitmap, 2 moves by the next two bytes, and 3 or more starts a
    // literal. In the delta case, 1 1 leaves x at 1 in the bottom row, 0 2 2 1 moves to x = 3 one
    // row up, and 1 2 draws entry 2 there. The first file row is the last one in expected unless
    // the height is negative.
    const Case cases[] = {
        {"runs, end of line, end of bitmap",
         1,
         4,
         3,
         16,
         {3, 1, 1, 2, 0, 0, 4, 3, 0, 0, 2, 4, 0, 1},
         {{4, 4, 0, 0}, {3, 3, 3, 3}, {1, 1, 1, 2}}},
        {"a run past the row's end is dropped, not wrapped",
         1,
         4,
         3,
         16,
         {6, 5, 0, 0, 1, 6, 0, 1},
         {{0, 0, 0, 0}, {6, 0, 0, 0}, {5, 5, 5, 5}}},
        {"delta moves right and up, skipped pixels show entry 0",
         1,
         4,
         3,
         16,
         {1, 1, 0, 2, 2, 1, 1, 2, 0, 1},
         {{0, 0, 0, 0}, {0, 0, 0, 2}, {1, 0, 0, 0}}},
        {"delta past the last row ends the picture",
         1,
         4,
         3,
         16,
         {1, 1, 0, 2, 0, 5, 1, 2, 0, 0, 1, 3},
         {{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}}},
        {"odd literal count: padded to an even byte count",
         1,
         4,
         3,
         16,
         {0, 3, 7, 8, 9, 0xEE, 1, 1, 0, 1},
         {{0, 0, 0, 0}, {0, 0, 0, 0}, {7, 8, 9, 1}}},
        {"even literal count, no padding",
         1,
         4,
         3,
         16,
         {0, 4, 1, 2, 3, 4, 0, 0, 0, 3, 5, 6, 7, 0xEE, 0, 1},
         {{0, 0, 0, 0}, {5, 6, 7, 0}, {1, 2, 3, 4}}},
        {"a literal past the row's end is dropped",
         1,
         4,
         3,
         16,
         {0, 5, 1, 2, 3, 4, 5, 0xEE, 0, 0, 1, 9, 0, 1},
         {{0, 0, 0, 0}, {9, 0, 0, 0}, {1, 2, 3, 4}}},
        {"data ends without end of bitmap", 1, 4, 3, 16, {2, 3}, {{0, 0, 0, 0}, {0, 0, 0, 0}, {3, 3, 0, 0}}},
        {"data ends inside a delta", 1, 4, 3, 16, {1, 1, 0, 2, 1}, {{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}}},
        {"data ends inside a literal", 1, 4, 3, 16, {0, 4, 5, 6}, {{0, 0, 0, 0}, {0, 0, 0, 0}, {5, 6, 0, 0}}},
        {"codes after end of bitmap are ignored",
         1,
         4,
         3,
         16,
         {1, 1, 0, 1, 4, 2},
         {{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}}},
        {"an index without a palette entry is black", 1, 4, 1, 8, {2, 200, 1, 7, 0, 1}, {{kBlack, kBlack, 7, 0}}},
        {"no palette: everything black", 1, 2, 1, 0, {1, 1, 0, 1}, {{kBlack, kBlack}}},
        {"negative height: the first row is the top row, deltas move down",
         1,
         4,
         -3,
         16,
         {2, 1, 0, 0, 2, 2, 0, 2, 1, 1, 1, 3, 0, 1},
         {{1, 1, 0, 0}, {2, 2, 0, 0}, {0, 0, 0, 3}}},
        {"RLE4 runs alternate the high and the low nibble",
         2,
         5,
         2,
         16,
         {5, 0x12, 0, 0, 3, 0x34, 0, 1},
         {{3, 4, 3, 0, 0}, {1, 2, 1, 2, 1}}},
        {"RLE4 literal of 3 nibbles takes 2 bytes",
         2,
         5,
         2,
         16,
         {0, 3, 0x56, 0x70, 1, 0x11, 0, 1},
         {{0, 0, 0, 0, 0}, {5, 6, 7, 1, 0}}},
        {"RLE4 literal of 5 nibbles takes 3 bytes, padded to 4",
         2,
         5,
         2,
         16,
         {0, 5, 0x12, 0x34, 0x5F, 0xEE, 0, 0, 2, 0x66, 0, 1},
         {{6, 6, 0, 0, 0}, {1, 2, 3, 4, 5}}},
        {"long runs end where they end, the pixels behind them untouched",
         1,
         20,
         2,
         16,
         {13, 3, 0, 0, 9, 4, 8, 5, 0, 1},
         {{4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 0, 0, 0}, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0, 0, 0, 0, 0, 0, 0}}},
        {"RLE4 long runs alternate to their last pixel, clipped at the row's end",
         2,
         20,
         2,
         16,
         {11, 0x12, 9, 0x34, 0, 0, 25, 0x56, 0, 1},
         {{5, 6, 5, 6, 5, 6, 5, 6, 5, 6, 5, 6, 5, 6, 5, 6, 5, 6, 5, 6}, {1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 3, 4, 3, 4, 3, 4, 3, 4, 3}}},
        {"RLE4 delta", 2, 5, 2, 16, {0, 2, 3, 1, 1, 0x90, 0, 1}, {{0, 0, 0, 9, 0}, {0, 0, 0, 0, 0}}},
        {"RLE4 run past the row's end is dropped", 2, 3, 1, 16, {7, 0xAB, 0, 1}, {{10, 11, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CRgbImage image = Load(RleFile(c.compression, c.width, c.height, c.entries, c.codes));
        const std::int32_t rows = c.height < 0 ? -c.height : c.height;
        // Fatal, because the loops below index both the picture and the expected table by these
        // sizes.
        ASSERT_EQ(image.GetWidth(), c.width);
        ASSERT_EQ(image.GetHeight(), rows);
        for (std::int32_t y = 0; y < rows; ++y) {
            for (std::int32_t x = 0; x < c.width; ++x) {
                // The expected rows are listed from the top, so y needs no flip here.
                const int index = c.expected[std::size_t(y)][std::size_t(x)];
                const Rgb expected = index == kBlack ? Rgb{0, 0, 0} : EntryColour(unsigned(index));
                EXPECT_EQ(PixelAt(image, x, y), expected) << "at " << x << "," << y;
            }
        }
        const std::uint8_t* p = image.GetPixels();
        // Entries 0 to 15 use only channel values 10 to 25, 100 to 115 and 200 to 215, so 0x5A
        // (90) can come only from an unwritten byte.
        EXPECT_EQ(std::count(p, p + image.GetBufferSize(), 0x5A), 0);  // padding included
    }
}

// Literals are taken from the reader's blocks where they lie: a picture made of
// literal rows, whose codes are long enough to cross several block boundaries at
// different points of a literal (odd widths, RLE8 rows padded).
TEST_F(BmpEncodings, RleLiteralsAcrossReadBlocks) {
    struct Case {
        const char* name;
        std::uint32_t compression;
        unsigned entries;
        std::int32_t rows;
    };
    const Case cases[] = {{"RLE8", 1, 256, 1000}, {"RLE4", 2, 16, 2000}};
    // A literal's count is a single byte and values 0 to 2 mean other codes, so the width must lie
    // between 3 and 255 for a row to fit one literal.
    constexpr std::int32_t kWidth = 203;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the row in file order, counted from the bottom. The steps of 7 and 13 change the
        // index from pixel to pixel and row to row, so data taken from a wrong offset shows.
        const auto index = [&](std::int32_t x, std::int32_t fileRow) { return unsigned(x * 7 + fileRow * 13) % c.entries; };
        Bytes codes;
        for (std::int32_t r = 0; r < c.rows; ++r) {
            codes.insert(codes.end(), {0, std::uint8_t(kWidth)});
            Bytes literal;
            for (std::int32_t x = 0; x < kWidth; ++x) {
                if (c.compression == 1) {
                    literal.push_back(std::uint8_t(index(x, r)));
                } else if (x % 2 == 0) {
                    // The even pixel opens a new byte with its high nibble, and the odd one after
                    // it fills the low nibble. x starts at 0, so a byte is there before the first
                    // low nibble is added.
                    literal.push_back(std::uint8_t(index(x, r) << 4));
                } else {
                    literal.back() |= std::uint8_t(index(x, r));
                }
            }
            // RLE8 rows have 203 bytes and get one more. RLE4 rows pack into 102 bytes, already
            // even.
            if (literal.size() % 2 != 0) literal.push_back(0xEE);
            codes.insert(codes.end(), literal.begin(), literal.end());
            codes.insert(codes.end(), {0, 0});
        }
        codes.insert(codes.end(), {0, 1});
        // Guards the premise of the test if width or row counts change. An RLE8 row takes 2 + 204
        // + 2 = 208 bytes, which doesn't divide 64 KiB, so multiples of 64 KiB fall 16, 32 and 48
        // bytes into a row.
        ASSERT_GT(codes.size(), 3u * 64 * 1024);
        const CRgbImage image = Load(RleFile(c.compression, kWidth, c.rows, c.entries, codes));
        ASSERT_EQ(image.GetHeight(), c.rows);
        int wrong = 0;
        for (std::int32_t y = 0; y < c.rows; ++y) {
            // Picture row y came from file row rows - 1 - y. Mismatches are summed, so a broken
            // decoder gives one failure instead of hundreds of thousands.
            for (std::int32_t x = 0; x < kWidth; ++x) wrong += PixelAt(image, x, y) != EntryColour(index(x, c.rows - 1 - y));
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The 14-byte file header in front of an OS/2 info header of the given bytes.
Bytes WithFileHeader(const Bytes& info, const Bytes& palette, const Bytes& pixels) {
    Bytes out;
    // The pixels follow the palette directly, so the offset also tells where the palette ends.
    // With a 12-byte header and four 3-byte entries it is 38.
    const std::uint32_t offBits = 14 + std::uint32_t(info.size() + palette.size());
    PutLe(out, 0x4D42, 2);
    PutLe(out, offBits + std::uint32_t(pixels.size()), 4);
    PutLe(out, 0, 4);
    PutLe(out, offBits, 4);
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), palette.begin(), palette.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

TEST_F(BmpEncodings, Os2OneHeaderHasSixteenBitSizesAndThreeBytePaletteEntries) {
    // 12 bytes: size, width and height as unsigned 16-bit, planes, bit count.
    const auto header = [](std::uint32_t width, std::uint32_t height, std::uint16_t bits) {
        Bytes info;
        PutLe(info, 12, 4);
        PutLe(info, width, 2);
        PutLe(info, height, 2);
        PutLe(info, 1, 2);
        PutLe(info, bits, 2);
        return info;
    };
    Bytes palette;  // four entries of blue, green, red
    for (unsigned i = 0; i < 4; ++i) palette.insert(palette.end(), {Entry(i)[0], Entry(i)[1], Entry(i)[2]});

    // Each row is three indices and one padding byte. The first stored row, 3 2 1, is the bottom
    // one.
    const CRgbImage eight = Load(WithFileHeader(header(3, 2, 8), palette, {3, 2, 1, 0xEE, 0, 1, 2, 0xEE}));
    ASSERT_EQ(eight.GetWidth(), 3);
    ASSERT_EQ(eight.GetHeight(), 2);
    const unsigned expected[2][3] = {{0, 1, 2}, {3, 2, 1}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(eight, x, y), EntryColour(expected[y][x])) << x << "," << y;
    }
    // A 4-entry palette of 3-byte entries ends at 14 + 12 + 12: index 4 has no entry.
    const CRgbImage beyond = Load(WithFileHeader(header(1, 1, 8), palette, {4, 0, 0, 0}));
    EXPECT_EQ(PixelAt(beyond, 0, 0), (Rgb{0, 0, 0}));

    // 0xFFFF is 65535 pixels wide, not -1.
    const Bytes wide = WithFileHeader(header(0xFFFF, 1, 24), {}, Bytes(0xFFFF * 3 + 1, 0x40));
    const BmpHeaderInfo info = InspectBmpFile(dir.Write("wide.bmp", wide).c_str());
    EXPECT_EQ(info.verdict, BmpVerdict::Accepted);
    EXPECT_EQ(info.width, 65535);
    // Reads the last column, which exists only if the width was taken as unsigned.
    EXPECT_EQ(PixelAt(Load(wide), 65534, 0), (Rgb{0x40, 0x40, 0x40}));
}

TEST_F(BmpEncodings, Os2TwoHeadersHaveFourBytePaletteEntries) {
    // 16 bytes: the Windows header cut after the bit count; compression is absent, so 0.
    Bytes shortInfo;
    // The fields are size, width, height, planes and bit count: 4 + 4 + 4 + 2 + 2 = 16 bytes.
    PutLe(shortInfo, 16, 4);
    PutLe(shortInfo, 2, 4);
    PutLe(shortInfo, 1, 4);
    PutLe(shortInfo, 1, 2);
    PutLe(shortInfo, 8, 2);
    Bytes palette;
    // The fourth byte belongs to no colour. Index 3 starts at byte 12 of this palette; a reader
    // stepping by 3 would look at byte 9 and pick up 0x99 as a channel.
    for (unsigned i = 0; i < 4; ++i) palette.insert(palette.end(), {Entry(i)[0], Entry(i)[1], Entry(i)[2], 0x99});
    const CRgbImage image = Load(WithFileHeader(shortInfo, palette, {3, 1, 0, 0}));
    EXPECT_EQ(PixelAt(image, 0, 0), EntryColour(3));
    EXPECT_EQ(PixelAt(image, 1, 0), EntryColour(1));

    // 64 bytes: RLE8 is RLE8, but codes 3 and 4 are other encodings there.
    Bmp rle;
    rle.headerSize = 64;
    rle.width = 2;
    rle.height = 1;
    rle.bitCount = 8;
    rle.compression = 1;
    for (unsigned i = 0; i < 4; ++i) rle.palette.push_back(Entry(i));
    // A run of two pixels of entry 3, then end of bitmap.
    rle.pixels = {2, 3, 0, 1};
    EXPECT_EQ(PixelAt(Load(talo_test::BuildBmp(rle)), 1, 0), EntryColour(3));
}

TEST_F(BmpEncodings, RowsLongerOrShorterThanAReadBlockDecode) {
    // Rows cross the reader's block boundaries: many 4-byte rows, and rows of over 64 KiB.
    struct Case {
        const char* name;
        std::uint16_t bits;
        std::int32_t width, height;
    };
    // The first case needs 4 bytes for a row and 160,000 in all. The others have rows of 75,004,
    // 70,004, 80,004 and 80,004 bytes, longer than 64 KiB.
    const Case cases[] = {
        {"8-bit, 1 x 40,000", 8, 1, 40000},   {"1-bit, 600,001 x 2", 1, 600001, 2}, {"8-bit, 70,001 x 2", 8, 70001, 2},
        {"16-bit, 40,001 x 2", 16, 40001, 2}, {"32-bit, 20,001 x 3", 32, 20001, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bmp b;
        b.width = c.width;
        b.height = c.height;
        b.bitCount = c.bits;
        if (c.bits <= 8) {
            // One grey per index. At 1 bit the two greys are 0 and 1, so they differ by a single
            // level.
            for (unsigned i = 0; i < (1u << c.bits); ++i)
                b.palette.push_back({std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)});
        }
        // Pixel (x, file row r) holds value (x + 7 r) mod 256 (mod 2 at 1 bit), grey.
        const std::size_t rowBytes = (std::size_t(c.width) * c.bits + 31) / 32 * 4;
        // Adding 7 per row shifts the pattern, so a row decoded from its neighbour's data is
        // noticed. At 1 bit it makes adjacent rows opposites.
        const auto value = [&](std::int64_t x, std::int64_t r) {
            return unsigned((x + 7 * r) % (c.bits == 1 ? 2 : 256));
        };
        // Zeros are needed, not just convenient: the 1-bit branch ORs into these bytes, and the
        // 32-bit branch writes only blue and counts on the rest being 0.
        b.pixels.assign(rowBytes * std::size_t(c.height), 0);
        for (std::int32_t r = 0; r < c.height; ++r) {
            std::uint8_t* row = &b.pixels[std::size_t(r) * rowBytes];
            for (std::int32_t x = 0; x < c.width; ++x) {
                const unsigned v = value(x, r);
                // The leftmost pixel sits in the highest bit: x = 0 shifts by 7 and x = 7 by 0.
                if (c.bits == 1) row[std::size_t(x) / 8] |= std::uint8_t(v << (7 - x % 8));
                else if (c.bits == 8) row[x] = std::uint8_t(v);
                else if (c.bits == 16) row[2 * std::size_t(x)] = std::uint8_t(v >> 3), row[2 * std::size_t(x) + 1] = 0;
                else row[4 * std::size_t(x)] = std::uint8_t(v);  // blue only
            }
        }
        const CRgbImage image = Load(talo_test::BuildBmp(b));
        int wrong = 0;
        // Both loops stop after three wrong pixels, so a broken decoder doesn't print a message
        // for tens of thousands of them.
        for (std::int32_t r = 0; r < c.height && wrong < 3; ++r) {
            for (std::int32_t x = 0; x < c.width && wrong < 3; ++x) {
                const unsigned v = value(x, r);
                Rgb expected{};
                if (c.bits == 1) expected = {std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)};
                else if (c.bits == 8) expected = {std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)};
                else if (c.bits == 16) expected = {0, 0, std::uint8_t(((v >> 3) * 255 + 15) / 31)};  // 5-bit blue
                else expected = {0, 0, std::uint8_t(v)};
                // File row r lands at picture row height - 1 - r, because the heights here are
                // positive.
                const Rgb got = PixelAt(image, x, c.height - 1 - r);
                if (!(got == expected)) {
                    ++wrong;
                    ADD_FAILURE() << "pixel " << x << " of file row " << r << " is " << got << ", expected "
                                  << expected;
                }
            }
        }
    }
}

}  // namespace
