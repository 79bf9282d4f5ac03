// The open command shows files of the encodings beyond 24-bit rows: a 32-bit file
// with an alpha channel (shown as stored, not composited) and an RLE8 file.
#include <QImage>

#include "res/Resource.h"
#include "tests/app/AppHarness.h"

namespace {

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// File header and a 40-byte info header; the caller appends what lies behind it.
std::vector<std::uint8_t> Headers(int width, int height, int bits, std::uint32_t compression, std::uint32_t offBits) {
    std::vector<std::uint8_t> out;
    Put(out, 0x4D42, 2), Put(out, 0, 4), Put(out, 0, 4), Put(out, offBits, 4);
    Put(out, 40, 4), Put(out, static_cast<std::uint32_t>(width), 4), Put(out, static_cast<std::uint32_t>(height), 4);
    Put(out, 1, 2), Put(out, static_cast<std::uint32_t>(bits), 2), Put(out, compression, 4);
    for (int i = 0; i < 5; ++i) Put(out, 0, 4);
    return out;
}

Rgb Colour32(int x, int y) { return {x * 50, y * 70, 255 - x * 20}; }

// 5 x 3, ALPHABITFIELDS with the usual byte masks, alpha 0 in every other pixel.
std::vector<std::uint8_t> Alpha32() {
    std::vector<std::uint8_t> out = Headers(5, 3, 32, 6, 54 + 16);
    for (const std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) Put(out, mask, 4);
    for (int row = 2; row >= 0; --row) {
        for (int x = 0; x < 5; ++x) {
            const Rgb c = Colour32(x, row);
            out.insert(out.end(), {std::uint8_t(c.blue), std::uint8_t(c.green), std::uint8_t(c.red),
                                   std::uint8_t((x + row) % 2 == 0 ? 0 : 255)});
        }
    }
    return out;
}

constexpr Rgb kEntries[] = {{0, 0, 0}, {250, 10, 10}, {10, 250, 10}, {10, 10, 250}};

// 6 x 2 RLE8: bottom row a run of 6 of entry 1; top row 2 of entry 2, a literal 3 1 2, one unwritten.
std::vector<std::uint8_t> Rle8() {
    std::vector<std::uint8_t> out = Headers(6, 2, 8, 1, 54 + 16);
    for (const Rgb& c : kEntries)
        out.insert(out.end(), {std::uint8_t(c.blue), std::uint8_t(c.green), std::uint8_t(c.red), 0});
    out.insert(out.end(), {6, 1, 0, 0, 2, 2, 0, 3, 3, 1, 2, 0, 0, 1});
    return out;
}

}  // namespace

TEST_F(TaloAppTest, OpenShowsA32BitFileWithAlphaAsStored) {
    const std::string path = WriteFile("alpha.bmp", Alpha32());
    ASSERT_TRUE(Start());
    AnswerDialog(path);
    Command(ID_FILE_OPEN);
    EXPECT_TRUE(m_messages.empty());
    const QImage shown = Grab();
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
            EXPECT_EQ(At(shown, x, y), Colour32(x, y));
        }
    }
    EXPECT_EQ(At(shown, 5, 0), Background());
}

TEST_F(TaloAppTest, OpenShowsAnRle8File) {
    const std::string path = WriteFile("codes.bmp", Rle8());
    ASSERT_TRUE(Start());
    AnswerDialog(path);
    Command(ID_FILE_OPEN);
    EXPECT_TRUE(m_messages.empty());
    const QImage shown = Grab();
    const int top[] = {2, 2, 3, 1, 2, 0};
    for (int x = 0; x < 6; ++x) {
        SCOPED_TRACE(testing::Message() << "column " << x);
        EXPECT_EQ(At(shown, x, 0), kEntries[top[x]]);
        EXPECT_EQ(At(shown, x, 1), kEntries[1]);
    }
    EXPECT_EQ(At(shown, 0, 2), Background());
}
