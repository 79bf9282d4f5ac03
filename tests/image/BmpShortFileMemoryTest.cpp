// A file that declares a large picture but holds few of its bytes gets a black
// picture of that size whose missing part costs no resident memory.

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include "image/RgbImage.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/ScratchDir.h"

namespace {

// Resident set of this process, in bytes.
std::size_t ResidentBytes() {
    long pages = 0;
    long resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
    std::fclose(statm);
    return read == 2 ? static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

bool IsBlack(const CRgbImage& image, std::int32_t x, std::int32_t y) {
    std::uint8_t r = 1, g = 1, b = 1;
    image.GetPixel(x, y, r, g, b);
    return r == 0 && g == 0 && b == 0;
}

constexpr std::int32_t kWidth = 8000;
constexpr std::int32_t kHeight = 6000;  // 144 MB of 24-bit pixels
constexpr std::size_t kAllowance = std::size_t{8} << 20;

talo_test::Bmp HeaderOnly(std::uint16_t bitCount, bool topDown) {
    talo_test::Bmp b;
    b.width = kWidth;
    b.height = topDown ? -kHeight : kHeight;
    b.bitCount = bitCount;
    if (bitCount != 24) b.palette.assign(bitCount == 8 ? 256 : 16, {255, 255, 255});
    b.pixels.assign(3 * 4096, 0x00);  // a few rows of index 0 (white) or black pixels
    return b;
}

TEST(BmpShortFileMemory, MissingRowsAreBlackAndCostNoResidentMemory) {
    if (ResidentBytes() == 0) GTEST_SKIP() << "no /proc/self/statm here";
    struct Case {
        const char* name;
        std::uint16_t bitCount;
        bool topDown;
    };
    const Case cases[] = {
        {"24-bit bottom-up", 24, false}, {"24-bit top-down", 24, true}, {"8-bit bottom-up", 8, false},
        {"8-bit top-down", 8, true},     {"4-bit bottom-up", 4, false},
    };
    const talo_test::ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("short.bmp", talo_test::BuildBmp(HeaderOnly(c.bitCount, c.topDown)));
        CRgbImage image;
        const std::size_t before = ResidentBytes();
        ASSERT_TRUE(image.LoadBmp(path.c_str()));
        const std::size_t after = ResidentBytes();
        ASSERT_EQ(image.GetWidth(), kWidth);
        ASSERT_EQ(image.GetHeight(), kHeight);
        EXPECT_LT(after, before + kAllowance) << "resident grew by " << (after - before) << " bytes";
        // The rows the file never reached, wherever the row order puts them.
        const std::int32_t missingY = c.topDown ? kHeight - 1 : 0;
        EXPECT_TRUE(IsBlack(image, 0, missingY));
        EXPECT_TRUE(IsBlack(image, kWidth - 1, missingY));
        EXPECT_TRUE(IsBlack(image, kWidth / 2, kHeight / 2));
    }
}

TEST(BmpShortFileMemory, AnRleFileWhoseEntry0IsBlackTouchesOnlyWhatItsCodesWrite) {
    // A file of about a hundred bytes declaring 144 MB of pixels: the pixels its codes
    // never write show entry 0, which is black, as the fresh buffer already is.
    if (ResidentBytes() == 0) GTEST_SKIP() << "no /proc/self/statm here";
    struct Case {
        const char* name;
        std::size_t cutAt;  // 0: the file whole
        bool codesDrawn;
    };
    const std::size_t paletteStart = 14 + 40;
    const Case cases[] = {
        {"entry 0 black", 0, true},
        {"entry 0 cut by the file's end, so black", paletteStart + 3, false},
    };
    talo_test::Bmp rle;
    rle.width = kWidth;
    rle.height = kHeight;
    rle.bitCount = 8;
    rle.compression = 1;
    rle.palette = {{0, 0, 0}, {255, 255, 255}};  // entry 1 white
    rle.pixels = {200, 1, 0, 0, 7, 1, 0, 1};     // 200 white, next row 7 white, end of bitmap
    const talo_test::ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        talo_test::Bytes bytes = talo_test::BuildBmp(rle);
        if (c.cutAt != 0) {
            bytes.resize(c.cutAt);
            bytes[paletteStart] = 0x80;  // the part of entry 0 that is there is not black
        }
        ASSERT_LT(bytes.size(), 120u);
        const std::string path = dir.Write("rle.bmp", bytes);
        CRgbImage image;
        const std::size_t before = ResidentBytes();
        ASSERT_TRUE(image.LoadBmp(path.c_str()));
        const std::size_t after = ResidentBytes();
        ASSERT_EQ(image.GetWidth(), kWidth);
        EXPECT_LT(after, before + kAllowance) << "resident grew by " << (after - before) << " bytes";
        EXPECT_EQ(!IsBlack(image, 199, kHeight - 1), c.codesDrawn);
        EXPECT_EQ(!IsBlack(image, 6, kHeight - 2), c.codesDrawn);
        EXPECT_TRUE(IsBlack(image, 200, kHeight - 1));
        EXPECT_TRUE(IsBlack(image, kWidth / 2, kHeight / 2));
        EXPECT_TRUE(IsBlack(image, 0, 0));
    }
}

TEST(BmpShortFileMemory, AKeptBufferIsBlackenedWhereTheFileEnds) {
    const talo_test::ScratchDir dir;
    talo_test::Bmp full = HeaderOnly(24, false);
    full.pixels.assign(std::size_t(kWidth) * 3 * kHeight, 0xFF);
    const std::string fullPath = dir.Write("full.bmp", talo_test::BuildBmp(full));
    const std::string shortPath = dir.Write("short.bmp", talo_test::BuildBmp(HeaderOnly(24, false)));

    CRgbImage image;
    ASSERT_TRUE(image.LoadBmp(fullPath.c_str()));
    ASSERT_FALSE(IsBlack(image, kWidth / 2, kHeight / 2));
    // Same size: the buffer, still white, is kept and must be blackened past the data.
    ASSERT_TRUE(image.LoadBmp(shortPath.c_str()));
    for (const std::int32_t y : {0, 1, kHeight / 2, kHeight - 2, kHeight - 1}) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(IsBlack(image, 0, y));
        EXPECT_TRUE(IsBlack(image, kWidth - 1, y));
    }
}

}  // namespace
