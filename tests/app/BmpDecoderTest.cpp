// The program's decoder for the framework's bitmap resources: LoadBmp's picture,
// pixel for pixel, and nothing for what LoadBmp refuses.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <vector>

#include "app/BmpDecoder.h"
#include "framework/ResourceTables.h"
#include "res/Resource.h"
#include "tests/app/AppHarness.h"

namespace {

// Compares the pictures DecodeBmp returns with a known source: Qt's own BMP reader for the toolbar
// strip, and a colour function for a file built in memory. Bytes that are no usable bitmap must
// give an empty optional instead of a picture. EnsureQtApp comes first in each test.
TEST(BmpDecoder, ReadsTheToolBarStripAsQtsOwnReaderDoes) {
    EnsureQtApp();
    const auto file = talo::res::FindBitmap(IDR_MAINFRAME);
    ASSERT_FALSE(file.empty());
    const std::optional<QImage> strip = DecodeBmp(file);
    ASSERT_TRUE(strip.has_value());
    ASSERT_EQ(strip->size(), QSize(128, 15));  // eight 16 x 15 buttons, 4 bits a pixel in the file

    const QImage reference =
        QImage::fromData(file.data(), static_cast<int>(file.size()), "BMP").convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(reference.size(), strip->size());
    for (int y = 0; y < reference.height(); ++y) {
        for (int x = 0; x < reference.width(); ++x) {
            // ASSERT stops at the first pixel that differs, instead of reporting up to 128 x 15 =
            // 1920 of them.
            ASSERT_EQ(strip->pixel(x, y), reference.pixel(x, y)) << "at " << x << ", " << y;
        }
    }
}

TEST(BmpDecoder, KeepsRowsTopDownAndColoursInPlace) {
    EnsureQtApp();
    // Red follows x and green follows y, so a swapped axis, row order or channel shows: pixel (2,
    // 1) must be 200, 100, 7.
    const auto colour = [](int x, int y) { return Rgb{x * 100, y * 100, 7}; };
    const std::vector<std::uint8_t> file = Bmp24(3, 2, colour);
    const std::optional<QImage> image = DecodeBmp(file);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->size(), QSize(3, 2));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            EXPECT_EQ(At(*image, x, y), colour(x, y));
        }
    }
}

TEST(BmpDecoder, WhatLoadBmpRefusesDecodesToNothing) {
    EnsureQtApp();
    std::vector<std::uint8_t> threeBits = Bmp24(2, 2, [](int, int) { return Rgb{1, 2, 3}; });
    // The file header takes 14 bytes and this field lies 14 bytes into the info header, hence 28.
    // The rest of the file stays valid.
    threeBits[28] = 3;  // biBitCount
    // Source for the truncated case: 30 bytes end inside the headers, which take 14 + 40.
    const auto strip = talo::res::FindBitmap(IDR_MAINFRAME);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"not a bitmap", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"headers cut short", std::vector<std::uint8_t>(strip.begin(), strip.begin() + 30)},
        {"3 bits a pixel", threeBits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(DecodeBmp(c.bytes).has_value());
    }
}

}  // namespace
