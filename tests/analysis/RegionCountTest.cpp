// A region's counts are the counts of the cropped picture: the RGB counts and the
// Y/Cb/Cr counts alike, on one thread and split over several.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "analysis/Histogram.h"
#include "analysis/PixelRegion.h"
#include "analysis/YCbCrCounts.h"
#include "image/RgbImage.h"
#include "platform/ParallelRows.h"
#include "tests/support/ThreadsOverride.h"

namespace {

// Noise, so that every region has counts of its own.
CRgbImage Noise(std::int32_t width, std::int32_t height) {
    CRgbImage image(width, height);
    std::uint32_t state = 2463534242u;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            image.SetPixel(x, y, std::uint8_t(state), std::uint8_t(state >> 8), std::uint8_t(state >> 16));
        }
    }
    return image;
}

// The region copied pixel by pixel into a picture of its own.
CRgbImage Cropped(const CRgbImage& source, const PixelRegion& r) {
    CRgbImage crop(r.width, r.height);
    for (std::int32_t y = 0; y < r.height; ++y) {
        for (std::int32_t x = 0; x < r.width; ++x) {
            std::uint8_t red, green, blue;
            source.GetPixel(r.x + x, r.y + y, red, green, blue);
            crop.SetPixel(x, y, red, green, blue);
        }
    }
    return crop;
}

TEST(PixelRegion, ClipsToThePicture) {
    struct Case {
        const char* name;
        PixelRegion region, clipped;
    };
    const Case cases[] = {
        {"inside", {2, 3, 4, 5}, {2, 3, 4, 5}},
        {"whole", {0, 0, 10, 8}, {0, 0, 10, 8}},
        {"over the right and bottom edges", {7, 6, 10, 10}, {7, 6, 3, 2}},
        {"over the left and top edges", {-3, -1, 5, 4}, {0, 0, 2, 3}},
        {"larger on every side", {-5, -5, 100, 100}, {0, 0, 10, 8}},
        {"right of it", {10, 0, 3, 3}, {}},
        {"below it", {0, 8, 3, 3}, {}},
        {"no width", {1, 1, 0, 3}, {}},
        {"negative height", {1, 1, 3, -2}, {}},
        {"corner past 32 bits", {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, {}},
        {"from far left past 32 bits", {INT32_MIN, 2, INT32_MAX, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClipRegion(c.region, 10, 8), c.clipped);
    }
}

TEST(RegionCount, EqualsTheCountsOfTheCroppedPicture) {
    const CRgbImage picture = Noise(37, 23);
    const PixelRegion regions[] = {
        {0, 0, 37, 23},                  // whole
        {5, 4, 11, 9},                   // inside, odd sizes: rows end in the middle of a group of four
        {0, 0, 1, 1},   {36, 22, 1, 1},  // the corners the stored order puts first and last
        {0, 10, 37, 1},                  // one whole row
        {20, 0, 3, 23},                  // three whole columns
        {33, 19, 4, 4},                  // touching the right and bottom edges
    };
    for (const PixelRegion& r : regions) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
                     std::to_string(r.height));
        const CRgbImage crop = Cropped(picture, r);
        EXPECT_EQ(CountChannels(picture, r), CountChannels(crop));
        EXPECT_EQ(CountYCbCr(picture, r), CountYCbCr(crop));
    }
    // Whole-picture counting is the whole region's.
    EXPECT_EQ(CountChannels(picture), CountChannels(picture, WholePicture(37, 23)));
}

TEST(RegionCount, ARegionPartlyOutsideCountsItsInsideAndOneWhollyOutsideNothing) {
    const CRgbImage picture = Noise(16, 12);
    EXPECT_EQ(CountChannels(picture, {10, 8, 50, 50}), CountChannels(Cropped(picture, {10, 8, 6, 4})));
    EXPECT_EQ(CountYCbCr(picture, {-4, -4, 8, 8}), CountYCbCr(Cropped(picture, {0, 0, 4, 4})));
    const ChannelCounts none;
    const YCbCrCounts noneYcc;
    for (const PixelRegion r : {PixelRegion{16, 0, 4, 4}, PixelRegion{0, -9, 4, 4}, PixelRegion{3, 3, 0, 0}}) {
        EXPECT_EQ(CountChannels(picture, r), none);
        EXPECT_EQ(CountYCbCr(picture, r), noneYcc);
    }
    EXPECT_EQ(CountChannels(CRgbImage(), {0, 0, 5, 5}), none);
    EXPECT_EQ(CountYCbCr(CRgbImage()), noneYcc);
}

// A region of a picture large enough to be split over threads and, for Y/Cb/Cr, into
// several bands of rows per thread.
TEST(RegionCount, IsTheSameOnAnyNumberOfThreads) {
    const CRgbImage picture = Noise(1500, 1400);
    const PixelRegion region{101, 37, 1203, 1301};
    ASSERT_GT(std::size_t(region.width) * 3 * std::size_t(region.height), 2 * talo::kMinBytesPerThread);
    const CRgbImage crop = Cropped(picture, region);
    ChannelCounts single;
    YCbCrCounts singleYcc;
    {
        const talo_test::ThreadsOverride one("1");
        single = CountChannels(crop);
        singleYcc = CountYCbCr(crop);
    }
    for (const char* threads : {"1", "2", "7"}) {
        SCOPED_TRACE(threads);
        const talo_test::ThreadsOverride override(threads);
        EXPECT_EQ(CountChannels(picture, region), single);
        EXPECT_EQ(CountYCbCr(picture, region), singleYcc);
    }
}

}  // namespace
