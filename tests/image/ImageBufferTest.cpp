/*
 * Pins down how the 24-bit image lays out its pixels in memory and what becomes of its buffer when
 * the image is resized, cleared, copied or assigned. Rows are padded to a multiple of four bytes
 * and stored bottom row first, with blue as the first byte of a pixel, while callers count y from
 * the top. Many tests first fill the buffer with a known byte through Mark, so that a later count
 * or comparison shows which bytes an operation wrote. Table-driven tests build a new image for
 * each case, so no case sees the bytes left by another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "image/RgbImage.h"
#include "tests/support/PackedField.h"

namespace {

TEST(ImageBuffer, StrideFollowsWidth) {
    struct Case {
        std::int32_t width;
        std::int32_t stride;
    };
    // The stride is three bytes per pixel, rounded up to a multiple of four: width 5 needs 15
    // bytes and takes 16, while width 4 needs exactly 12 and gets no padding.
    const Case cases[] = {{0, 0}, {1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {256, 768}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        CRgbImage image(c.width, 2);
        EXPECT_EQ(image.GetStride(), c.stride);
        EXPECT_EQ(image.GetBufferSize(), std::size_t(c.stride) * 2);
    }
}

}  // namespace

namespace {

// Fills every buffer byte, padding included, with a marker.
void Mark(CRgbImage& image, std::uint8_t value) {
    // An image without pixels gives an empty range here, so nothing is written.
    std::fill(image.GetPixels(), image.GetPixels() + image.GetBufferSize(), value);
}

TEST(ImageBuffer, PaddingIsLeftAloneByPixelWrites) {
    struct Case {
        std::int32_t width;
        std::size_t paddingPerRow;
    };
    // Padding is the stride less the pixel bytes: width 2 has a stride of 8 and 6 pixel bytes,
    // which leaves 2.
    const Case cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 0}, {5, 1}, {256, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        CRgbImage image(c.width, 2);
        Mark(image, 0xAA);
        for (std::int32_t y = 0; y < 2; ++y) {
            // The form with one value writes it to all three channels, so a full row should hold
            // three times its width in ones.
            for (std::int32_t x = 0; x < c.width; ++x) image.SetPixel(x, y, 1);
        }
        const std::size_t stride = std::size_t(image.GetStride());
        for (std::size_t row = 0; row < 2; ++row) {
            const std::uint8_t* p = image.GetPixels() + row * stride;
            EXPECT_EQ(std::count(p, p + stride, 1), c.width * 3);
            // The marker differs from the pixel value, so a pixel write that spilled into the
            // padding would lower this count.
            EXPECT_EQ(std::size_t(std::count(p, p + stride, 0xAA)), c.paddingPerRow);
        }
    }
}

TEST(ImageBuffer, FiveByTwoHasPaddingAtBytes15And31) {
    CRgbImage image(5, 2);
    ASSERT_EQ(image.GetBufferSize(), 32u);
    Mark(image, 0xAA);
    for (std::int32_t y = 0; y < 2; ++y) {
        for (std::int32_t x = 0; x < 5; ++x) image.SetPixel(x, y, 0);
    }
    for (std::size_t i = 0; i < 32; ++i) {
        SCOPED_TRACE(i);
        // The stride is 16, so the first stored row has pixels in bytes 0 to 14 and the second in
        // 16 to 30. Only the last byte of each row keeps the marker.
        EXPECT_EQ(image.GetPixels()[i], (i == 15 || i == 31) ? 0xAA : 0);
    }
}

TEST(ImageBuffer, PixelOffsetsAreTopDownOverBottomUpRows) {
    struct Case {
        const char* name;
        std::int32_t width, height, x, y;
        std::size_t offset;  // first byte (blue) of the pixel
    };
    // The offset is (height - 1 - y) * stride + 3 * x. For 5x3 at (4, 1) that is one stored row of
    // 16 bytes plus 12, or 28; for 2x2 at (1, 0) it is 8 + 3.
    const Case cases[] = {
        {"2x2 top-left is the start of the upper stored row", 2, 2, 0, 0, 8},
        {"2x2 bottom-left is byte 0", 2, 2, 0, 1, 0},
        {"2x2 top-right", 2, 2, 1, 0, 11},
        {"5x3 middle row, last column", 5, 3, 4, 1, 16 + 12},
        {"1x1", 1, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRgbImage image(c.width, c.height);
        Mark(image, 0);
        // The arguments come as red, green, blue but land in memory in reverse order, so the three
        // values must differ for a swap to show.
        image.SetPixel(c.x, c.y, 10, 20, 30);
        const std::uint8_t* p = image.GetPixels();
        EXPECT_EQ(p[c.offset], 30);
        EXPECT_EQ(p[c.offset + 1], 20);
        EXPECT_EQ(p[c.offset + 2], 10);
        // The buffer was all zero and none of the three values is, so exactly three fewer zeros
        // means that no other byte was touched. In the 1x1 case one zero of four remains, the
        // padding.
        EXPECT_EQ(std::count(p, p + image.GetBufferSize(), 0), std::ptrdiff_t(image.GetBufferSize()) - 3);
        std::uint8_t red = 0, green = 0, blue = 0;
        image.GetPixel(c.x, c.y, red, green, blue);
        EXPECT_EQ(red, 10);
        EXPECT_EQ(green, 20);
        EXPECT_EQ(blue, 30);

        image.SetPixel(c.x, c.y, 77);
        EXPECT_EQ(p[c.offset], 77);
        EXPECT_EQ(p[c.offset + 1], 77);
        EXPECT_EQ(p[c.offset + 2], 77);
    }
}

TEST(ImageBuffer, CreateKeepsOrRenewsTheBuffer) {
    struct Case {
        const char* name;
        std::int32_t fromWidth, fromHeight, toWidth, toHeight;
        bool keeps;
        std::size_t bytes;
    };
    // The table expects the buffer to be kept only if the pixel count stays the same and the new
    // padded size is no larger. From 1x4 to 4x1 the size falls from 16 bytes to 12, so the old
    // buffer does; the other way round it is too small. A smaller pixel count renews the buffer
    // even though the new picture would fit.
    const Case cases[] = {
        {"same pixel count, same padded size: 2x3 to 3x2", 2, 3, 3, 2, true, 24},
        {"same pixel count, smaller padded size: 1x4 to 4x1", 1, 4, 4, 1, true, 12},
        {"same pixel count, larger padded size: 4x1 to 1x4", 4, 1, 1, 4, false, 16},
        {"zero pixels either way: 0x7 to 5x0", 0, 7, 5, 0, true, 0},
        {"more pixels: 2x3 to 4x4", 2, 3, 4, 4, false, 48},
        {"fewer pixels: 4x4 to 1x1", 4, 4, 1, 1, false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRgbImage image(c.fromWidth, c.fromHeight);
        Mark(image, 0x5A);
        // After a renewal this pointer may dangle, so it is compared only where the buffer is to
        // be kept. A new allocation may also return the old address, so the address alone could
        // not prove a renewal.
        const std::uint8_t* before = image.GetPixels();
        image.Create(c.toWidth, c.toHeight);
        EXPECT_EQ(image.GetWidth(), c.toWidth);
        EXPECT_EQ(image.GetHeight(), c.toHeight);
        EXPECT_EQ(image.GetBufferSize(), c.bytes);
        EXPECT_EQ(talo_test::Value(image.GetInfoHeader().biWidth), c.toWidth);
        EXPECT_EQ(talo_test::Value(image.GetInfoHeader().biHeight), c.toHeight);
        EXPECT_EQ(image.GetBytesPerPixel(), 3);
        if (c.keeps) {
            EXPECT_EQ(image.GetPixels(), before);
            const std::uint8_t* p = image.GetPixels();
            // Keeping the buffer includes keeping its bytes: Create does not clear them, and
            // callers that need black must call Clear.
            EXPECT_EQ(std::count(p, p + c.bytes, 0x5A), std::ptrdiff_t(c.bytes));
        }
    }
}

TEST(ImageBuffer, HeadersAfterCreate) {
    const std::pair<std::int32_t, std::int32_t> sizes[] = {{0, 0}, {1, 1}, {5, 3}, {256, 7}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        CRgbImage image;
        image.Create(width, height);
        const BITMAPFILEHEADER& f = image.GetFileHeader();
        const BITMAPINFOHEADER& i = image.GetInfoHeader();
        // 19778 is 0x4D42, which little-endian storage turns into the letters BM that open a BMP
        // file.
        EXPECT_EQ(talo_test::Value(f.bfType), 19778);
        EXPECT_EQ(talo_test::Value(f.bfReserved1), 0);
        EXPECT_EQ(talo_test::Value(f.bfReserved2), 0);
        EXPECT_EQ(talo_test::Value(i.biSize), 40u);
        EXPECT_EQ(talo_test::Value(i.biWidth), width);
        EXPECT_EQ(talo_test::Value(i.biHeight), height);
        EXPECT_EQ(talo_test::Value(i.biPlanes), 1);
        EXPECT_EQ(talo_test::Value(i.biBitCount), 24);
        EXPECT_EQ(talo_test::Value(i.biCompression), 0u);
        // For uncompressed pixels the BMP format allows an image size of zero, so this field stays
        // zero at every picture size, not just for empty ones.
        EXPECT_EQ(talo_test::Value(i.biSizeImage), 0u);
        EXPECT_EQ(talo_test::Value(i.biClrUsed), 0u);
        EXPECT_EQ(talo_test::Value(i.biClrImportant), 0u);
        EXPECT_EQ(talo_test::Value(i.biXPelsPerMeter), 0);
        EXPECT_EQ(talo_test::Value(i.biYPelsPerMeter), 0);
    }
}

TEST(ImageBuffer, DefaultImageIsEmptyAndClearLeavesEmptyImagesAlone) {
    const CRgbImage empty;
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(empty.GetHeight(), 0);
    // Even an empty image returns a usable pointer, so begin and end pointers can be formed
    // without a null check.
    EXPECT_NE(empty.GetPixels(), nullptr);
    EXPECT_EQ(empty.GetBufferSize(), 0u);

    // Five rows of width zero take no bytes, so a height above zero does not imply a buffer with
    // content.
    CRgbImage tall(0, 5);
    EXPECT_EQ(tall.GetStride(), 0);
    tall.Clear();  // nothing to clear; must not touch memory
    EXPECT_EQ(tall.GetBufferSize(), 0u);
}

TEST(ImageBuffer, ClearZeroesPaddingToo) {
    CRgbImage image(3, 1);
    Mark(image, 0xFF);
    image.Clear();
    // Three pixels fill 9 of the 12 bytes; the other 3 are padding and must be cleared as well.
    ASSERT_EQ(image.GetBufferSize(), 12u);
    const std::uint8_t* p = image.GetPixels();
    EXPECT_EQ(std::count(p, p + 12, 0), 12);
}

TEST(ImageBuffer, CopiesAreDeep) {
    CRgbImage source(3, 2);
    // The 24 bytes get the distinct values 1 to 24. The top-left pixel starts at byte 12, so its
    // red is 15 and cannot be mistaken for the 200 written to the copies below.
    for (std::size_t i = 0; i < source.GetBufferSize(); ++i) source.GetPixels()[i] = std::uint8_t(i + 1);

    CRgbImage constructed(source);
    // The target starts with another size and a larger buffer, so the assignment has to replace
    // both.
    CRgbImage assigned(7, 7);
    assigned = source;
    for (CRgbImage* copy : {&constructed, &assigned}) {
        EXPECT_EQ(copy->GetWidth(), 3);
        EXPECT_EQ(copy->GetHeight(), 2);
        ASSERT_EQ(copy->GetBufferSize(), source.GetBufferSize());
        EXPECT_NE(copy->GetPixels(), source.GetPixels());
        EXPECT_TRUE(std::equal(source.GetPixels(), source.GetPixels() + source.GetBufferSize(), copy->GetPixels()));
        copy->SetPixel(0, 0, 200);
        std::uint8_t red = 0, green = 0, blue = 0;
        source.GetPixel(0, 0, red, green, blue);
        EXPECT_NE(red, 200);
    }
}

TEST(ImageBuffer, SelfAssignmentChangesNothing) {
    CRgbImage image(2, 2);
    for (std::size_t i = 0; i < image.GetBufferSize(); ++i) image.GetPixels()[i] = std::uint8_t(3 * i);
    const std::vector<std::uint8_t> before(image.GetPixels(), image.GetPixels() + image.GetBufferSize());
    const std::uint8_t* buffer = image.GetPixels();
    CRgbImage& alias = image;
    // Source and target are one object here. An assignment that released its buffer before copying
    // would read freed memory, so the buffer must stay in place.
    image = alias;
    EXPECT_EQ(image.GetPixels(), buffer);
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetHeight(), 2);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), image.GetPixels()));
}

TEST(ImageBuffer, UnrepresentableSizeThrowsAndLeavesImageAsItWas) {
    struct Case {
        const char* name;
        std::int32_t width, height;
    };
    // Width 715827882 needs 2147483646 bytes per row, which still fits 32 bits; rounding up to a
    // multiple of four gives 2147483648, one more than the largest value.
    const Case cases[] = {
        {"stride far beyond 32 bits", INT32_MAX, INT32_MAX},
        {"stride just beyond 32 bits", 715827882, 1},
        {"negative width", -1, 4},
        {"negative height", 4, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRgbImage image(2, 1);
        Mark(image, 9);
        const std::uint8_t* buffer = image.GetPixels();
        // Create has to reject the size before it changes any member, or the checks below would
        // find a half-changed image.
        EXPECT_THROW(image.Create(c.width, c.height), std::bad_alloc);
        EXPECT_EQ(image.GetWidth(), 2);
        EXPECT_EQ(image.GetHeight(), 1);
        EXPECT_EQ(image.GetPixels(), buffer);
        EXPECT_EQ(image.GetBufferSize(), 8u);
    }
}

}  // namespace
