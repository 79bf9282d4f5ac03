// What one load costs in heap: the image's own buffer and a few rows of scratch, no
// whole-file copy; and nothing at all for a header that asks past the readers' limit.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/ImageDispatch.h"
#include "image/ImageLimits.h"
#include "image/RgbImage.h"
#include "platform/File.h"
#include "platform/ParallelRows.h"
#include "tests/memory/CountingAllocator.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/ScratchDir.h"

namespace {

using talo_test::Bytes;

// Room for a palette, a path and the like, besides the rows.
constexpr std::size_t kFixedAllowance = 64 * 1024;
constexpr std::size_t kScratchRows = 8;

// A BMP file of the given depth and a full palette; the pixel rows are left out when
// withPixels is false.
Bytes MakeBmp(std::uint16_t bits, std::int32_t width, std::int32_t height, bool withPixels) {
    talo_test::Bmp bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.bitCount = bits;
    if (bits != 24) bmp.palette.resize(std::size_t{1} << bits, {0x11, 0x22, 0x33});
    const std::size_t pixelBytes =
        withPixels ? talo_test::BmpRowBytes(width, bits) * static_cast<std::size_t>(std::llabs(std::int64_t{height}))
                   : 0;
    for (std::size_t i = 0; i < pixelBytes; ++i) bmp.pixels.push_back(static_cast<std::uint8_t>(i * 31 + 7));
    return talo_test::BuildBmp(bmp);
}

TEST(ReaderMemory, BmpLoadNeedsItsBufferAndAFewRows) {
    struct Case {
        const char* name;
        std::uint16_t bits;
        std::int32_t width;
        std::int32_t height;
        bool withPixels;
    };
    const Case cases[] = {
        {"8-bit", 8, 1200, 900, true},
        {"8-bit top-down", 8, 1200, -900, true},
        {"4-bit", 4, 2001, 700, true},
        {"4-bit top-down", 4, 2001, -700, true},
        {"24-bit", 24, 1001, 800, true},
        {"24-bit top-down", 24, 1001, -800, true},
        {"8-bit with no pixel data", 8, 1200, 900, false},
    };
    const talo_test::ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("memory.bmp", MakeBmp(c.bits, c.width, c.height, c.withPixels));
        const std::int32_t height = std::abs(c.height);
        const auto buffer = talo::Buffer24Bytes(c.width, height);
        ASSERT_TRUE(buffer);
        const std::size_t row =
            std::max<std::size_t>(talo_test::BmpRowBytes(c.width, c.bits), *talo::Stride24(c.width));
        // A large load is split into ranges of rows, one a thread, each with scratch rows
        // of its own.
        const std::size_t ranges =
            talo::RangesFor(static_cast<std::size_t>(height), std::size_t(*talo::Stride24(c.width)));

        CRgbImage image;
        const talo_test::AllocationWindow window;
        ASSERT_TRUE(image.LoadBmp(path.c_str()));
        EXPECT_EQ(image.GetWidth(), c.width);
        EXPECT_EQ(image.GetHeight(), height);
        // The count sees the image's own buffer, so it is measuring the load.
        EXPECT_GE(window.PeakBytes(), static_cast<std::size_t>(*buffer));
        EXPECT_LE(window.PeakBytes(),
                  static_cast<std::size_t>(*buffer) + ranges * kScratchRows * row + kFixedAllowance);
    }
}

TEST(ReaderMemory, BmpHeadersPastTheLimitAreRefusedBeforeAnyAllocation) {
    struct Case {
        const char* name;
        std::uint16_t bits;
        std::int32_t width;
        std::int32_t height;
    };
    const Case cases[] = {
        {"24-bit 30000 x 30000", 24, 30000, 30000},  {"8-bit 50000 x 50000", 8, 50000, 50000},
        {"4-bit width INT32_MAX", 4, INT32_MAX, 1},  {"24-bit top-down 46341 x 46341", 24, 46341, -46341},
        {"8-bit height INT32_MIN", 8, 1, INT32_MIN},
    };
    const talo_test::ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("huge.bmp", MakeBmp(c.bits, c.width, c.height, false));
        CRgbImage image;
        const talo_test::AllocationWindow window;
        EXPECT_FALSE(image.LoadBmp(path.c_str()));
        EXPECT_LE(window.PeakBytes(), kFixedAllowance);
        EXPECT_EQ(image.GetWidth(), 0);
    }
}

TEST(ReaderMemory, RawLoadNeedsOnlyItsBuffer) {
    struct Case {
        const char* name;
        std::int32_t width;
        std::int32_t height;
        bool loads;
    };
    const Case cases[] = {
        {"1000 x 1000", 1000, 1000, true},
        {"past the limit", 30000, 30000, false},
        {"width INT32_MAX", INT32_MAX, 1, false},
    };
    const talo_test::ScratchDir dir;
    const std::string path = dir.Write("memory.raw", Bytes(1000 * 1000, 0x5A));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto buffer = talo::Buffer24Bytes(c.width, c.height, talo::kMaxReaderImageBytes);
        CRgbImage image;
        const talo_test::AllocationWindow window;
        EXPECT_EQ(image.LoadRaw(path.c_str(), c.width, c.height), c.loads);
        EXPECT_GE(window.PeakBytes(), static_cast<std::size_t>(buffer.value_or(0)));
        EXPECT_LE(window.PeakBytes(), static_cast<std::size_t>(buffer.value_or(0)) + kFixedAllowance);
    }
}

}  // namespace

namespace {

// A PNM decode costs its picture and a block of samples, however wide the rows: no
// scratch the size of a row, and none at all for rows that do not exist.
TEST(ReaderMemory, PnmDecodeNeedsNoScratchTheSizeOfARow) {
    struct Case {
        const char* name;
        std::string header;
    };
    const Case cases[] = {
        {"half a billion pixels a row, no rows", "P6 555555551 0 255\n"},
        {"twenty million 16-bit grey pixels, one row, no data", "P5 20000000 1 65535\n"},
        {"a small picture with its data", "P6 3 1 255\nabcdefghi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFile file;
        ASSERT_TRUE(file.OpenBytes(c.header.data(), c.header.size(), "pnm"));
        CRgbImage image;
        const talo_test::AllocationWindow window;
        const FormatResult result = DecodeImage(file, {}, ImageFormat::Unknown, {}, image);
        EXPECT_TRUE(result.IsOk()) << result.cause;
        EXPECT_LT(window.PeakBytes(), kFixedAllowance + (std::size_t{1} << 20));
    }
}

}  // namespace
