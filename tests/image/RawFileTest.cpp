/*
 * Checks reading of headerless grey pictures, in which each file byte becomes one pixel with three
 * equal channels and the caller supplies the size. Expected greys are listed top row first and
 * compared with what GreysTopDown reads back through GetPixel, so the comparisons do not depend on
 * how rows are stored. The tests separate three outcomes: short data is filled up and accepted, a
 * bad size or missing file returns false with the image untouched, and a failing read throws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "platform/File.h"
#include "image/RgbImage.h"
#include "tests/support/FileWatch.h"
#include "tests/support/ScratchDir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The grey levels of the image, top row first; fails if a pixel is not grey.
Bytes GreysTopDown(const CRgbImage& image) {
    Bytes greys;
    for (std::int32_t y = 0; y < image.GetHeight(); ++y) {
        for (std::int32_t x = 0; x < image.GetWidth(); ++x) {
            std::uint8_t r = 0, g = 0, b = 0;
            image.GetPixel(x, y, r, g, b);
            // A mismatch is recorded without stopping, so the list still gets one entry per pixel
            // and its length stays right.
            EXPECT_TRUE(r == g && g == b) << "pixel (" << x << ", " << y << ") is not grey";
            greys.push_back(r);
        }
    }
    return greys;
}

// Bytes 0..n-1 of a pattern that repeats only every 251 bytes, so a misplaced
// chunk of a long row shows.
Bytes Pattern(std::size_t n) {
    Bytes bytes(n);
    // Since 16384 is 65 * 251 + 69, bytes that lie 16 KiB apart always differ, and a chunk stored
    // one place too early or late cannot match.
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + 3) % 251);
    return bytes;
}

// The expected greys when a file of the given bytes is read as count pixels.
Bytes RepeatLast(Bytes bytes, std::size_t count) {
    // An empty file has no last byte to repeat, so black stands in; calling back() on an empty
    // vector would be undefined.
    const std::uint8_t last = bytes.empty() ? 0 : bytes.back();
    // This also cuts a list that is too long. With a count of 6, {7, 9} becomes 7, 9, 9, 9, 9, 9.
    bytes.resize(count, last);
    return bytes;
}

TEST(RawFile, ReadsTopRowFirstAndRepeatsTheLastByteOfShortFiles) {
    const Bytes sixBytes = {10, 20, 30, 40, 50, 60};
    const std::size_t longRow = 16 * 1024 + 5;  // longer than one read of the reader
    struct Case {
        const char* name;
        Bytes file;
        std::int32_t width;
        std::int32_t height;
        Bytes greys;  // expected, top row first
    };
    // In the case that ends mid-read, the second row gets 3 bytes from the file and 16386 copies
    // of the last one. In the final case the file ends after exactly 16 KiB, so the last byte must
    // be remembered for the 32768 pixels that follow.
    const Case cases[] = {
        {"3x2: top row holds the first three bytes", sixBytes, 3, 2, {10, 20, 30, 40, 50, 60}},
        {"2x2 leaves the last two bytes unread", sixBytes, 2, 2, {10, 20, 30, 40}},
        {"1x6 one byte per row", sixBytes, 1, 6, {10, 20, 30, 40, 50, 60}},
        {"four bytes as 3x2 repeat the fourth", {10, 20, 30, 40}, 3, 2, {10, 20, 30, 40, 40, 40}},
        {"short within the first row", {7, 9}, 3, 2, {7, 9, 9, 9, 9, 9}},
        {"empty file gives black", {}, 2, 2, {0, 0, 0, 0}},
        {"long rows read whole", Pattern(2 * longRow), std::int32_t(longRow), 2, Pattern(2 * longRow)},
        {"long row ending mid-read", Pattern(longRow + 3), std::int32_t(longRow), 2,
         RepeatLast(Pattern(longRow + 3), 2 * longRow)},
        {"file ending on a read boundary", Pattern(16 * 1024), 3 * 16 * 1024, 1,
         RepeatLast(Pattern(16 * 1024), 3 * 16 * 1024)},
    };
    talo_test::ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("image.raw", c.file);
        // The image starts as 5x5, a size that no case uses, so each load has to set the new one.
        CRgbImage image(5, 5);
        ASSERT_TRUE(image.LoadRaw(path.c_str(), c.width, c.height));
        EXPECT_EQ(image.GetWidth(), c.width);
        EXPECT_EQ(image.GetHeight(), c.height);
        EXPECT_EQ(GreysTopDown(image), c.greys);
    }
}

TEST(RawFile, ZeroSizeReadsNothingAndTakesTheSize) {
    struct Case {
        const char* name;
        std::int32_t width;
        std::int32_t height;
    };
    const Case cases[] = {{"width 0", 0, 3}, {"height 0", 4, 0}, {"both 0", 0, 0}};
    talo_test::ScratchDir dir;
    const std::string path = dir.Write("image.raw", {1, 2, 3});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRgbImage image(2, 2);
        ASSERT_TRUE(image.LoadRaw(path.c_str(), c.width, c.height));
        EXPECT_EQ(image.GetWidth(), c.width);
        EXPECT_EQ(image.GetHeight(), c.height);
        // The stride follows the width even when there are no rows: 4x0 gives 12, and width 0
        // gives 0.
        EXPECT_EQ(image.GetStride(), ((c.width * 3 + 3) / 4) * 4);
    }
}

// Every refusal leaves the image exactly as it was; refused sizes open nothing.
TEST(RawFile, RefusalsLeaveTheImageAsItWas) {
    struct Case {
        const char* name;
        const char* file;    // name inside the scratch directory
        std::int32_t width;  // INT32_MIN: the form without a size
        std::int32_t height;
    };
    // A 50000x50000 picture has a stride of 150000, which fits 32 bits, but needs 7.5 billion
    // bytes, so it is the total that is refused. In the last case the stride alone is already too
    // large.
    const Case cases[] = {
        {"missing file", "missing.raw", 3, 2},
        {"no size", "image.raw", INT32_MIN, INT32_MIN},
        {"width -1", "image.raw", -1, 2},
        {"height -1", "image.raw", 3, -1},
        {"width below -1", "image.raw", -2, 2},
        {"height far below -1", "image.raw", 3, INT32_MIN + 1},
        {"buffer above the reader's limit", "image.raw", 50000, 50000},
        {"stride beyond 32 bits", "image.raw", INT32_MAX, 1},
    };
    talo_test::ScratchDir dir;
    dir.Write("image.raw", {10, 20, 30, 40, 50, 60});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRgbImage image(2, 1);
        image.SetPixel(0, 0, 1, 2, 3);
        image.SetPixel(1, 0, 4, 5, 6);
        // This relies on the copy being deep; a shared buffer would change along with the image
        // and hide any damage.
        const CRgbImage before = image;
        const std::string path = dir.File(c.file);

        // The watch starts after the file was written, so the only opening it can record is one
        // made by the load.
        const talo_test::FileWatch watch(dir.Path());
        const bool loaded =
            c.width == INT32_MIN ? image.LoadRaw(path.c_str()) : image.LoadRaw(path.c_str(), c.width, c.height);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(watch.Collect().opened.count("image.raw"), 0u) << "the file was opened";
        ASSERT_EQ(image.GetWidth(), 2);
        ASSERT_EQ(image.GetHeight(), 1);
        // Two pixels take 6 bytes of the 8-byte row. The other two are padding, which SetPixel
        // does not write, so they are left out.
        EXPECT_EQ(Bytes(image.GetPixels(), image.GetPixels() + 6), Bytes(before.GetPixels(), before.GetPixels() + 6));
    }
}

TEST(RawFile, RowPaddingIsZeroAndReadErrorsReachTheCaller) {
    talo_test::ScratchDir dir;
    const std::string path = dir.Write("odd.raw", Pattern(5 * 3));
    // A buffer of the same size is kept, with whatever it held.
    CRgbImage image(5, 3);
    // The marker makes stale padding visible: if the reader wrote only pixels, each row would
    // still end in 0xAA.
    std::fill(image.GetPixels(), image.GetPixels() + image.GetBufferSize(), std::uint8_t{0xAA});
    ASSERT_TRUE(image.LoadRaw(path.c_str(), 5, 3));
    EXPECT_EQ(GreysTopDown(image), Pattern(5 * 3));
    for (std::int32_t row = 0; row < 3; ++row) {
        // Each row has 15 pixel bytes in a stride of 16, so there is just one padding byte to
        // check.
        const std::uint8_t* padding = image.GetPixels() + row * image.GetStride() + 5 * 3;
        EXPECT_EQ(padding[0], 0) << "row " << row;
    }

    // A descriptor that cannot be read fails the read: that is not the end of the data.
    const int unreadable = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(unreadable, 0);
    CFile file;
    ASSERT_TRUE(file.Attach(unreadable, path.c_str()));
    EXPECT_THROW(image.LoadRaw(file, 5, 3), CFileException);
}

TEST(RawFile, SavingIsRefusedAndCreatesNothing) {
    talo_test::ScratchDir dir;
    CRgbImage image(2, 2);
    image.Clear();
    const std::string path = dir.File("out.raw");
    // The image is a valid 2x2 picture, so the refusal does not come from its content. It must
    // happen before the file is created, because even an empty file would fail the next check.
    EXPECT_FALSE(image.SaveRaw(path.c_str()));
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
