// Counts and charts are the same whatever number of threads count them, on pictures
// just below, at and well above the size from which counting is split.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/Histogram.h"
#include "platform/ParallelRows.h"
#include "image/RgbImage.h"
#include "tests/support/ThreadsOverride.h"

namespace {

// Heights are given in ranges, not rows, so the pictures keep their place around the splitting
// size if `kMinBytesPerThread` changes.
struct Picture {
    const char* name;
    std::int32_t width;
    std::int32_t heightInRanges;  // height as a multiple of the rows of one range, before `extraRows`
    std::int32_t extraRows;
    bool noise;  // else a gradient, whose rows repeat
};

CRgbImage Make(const Picture& p) {
    // Bytes of one row, padded up to a multiple of four: width 1001 needs 3003 and takes 3004,
    // width 1000 takes 3000 with no padding.
    const std::size_t stride = (std::size_t(p.width) * 3 + 3) / 4 * 4;
    // Whole rows only: the division rounds down, so one range here holds at most
    // `kMinBytesPerThread` bytes.
    const auto rows = static_cast<std::int32_t>(talo::kMinBytesPerThread / stride);
    CRgbImage image(p.width, p.heightInRanges * rows + p.extraRows);
    // The seed must not be zero, since the shifts and xors below would then yield zero for ever.
    // Being fixed, it gives the same noise on every run.
    std::uint32_t state = 12345;
    for (std::int32_t y = 0; y < image.GetHeight(); ++y) {
        for (std::int32_t x = 0; x < image.GetWidth(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            if (p.noise) {
                image.SetPixel(x, y, std::uint8_t(state), std::uint8_t(state >> 8), std::uint8_t(state >> 16));
            } else {
                // The casts wrap: green starts again every 256 rows, blue whenever x + y passes a
                // multiple of 2304. Red stays at or below 142 for width 1001.
                image.SetPixel(x, y, std::uint8_t(x / 7), std::uint8_t(y), std::uint8_t((x + y) / 9));
            }
        }
    }
    return image;
}

// The counts by the plainest loop there is, through GetPixel.
ChannelCounts CountedOneByOne(const CRgbImage& image) {
    ChannelCounts counts;
    for (std::int32_t y = 0; y < image.GetHeight(); ++y) {
        for (std::int32_t x = 0; x < image.GetWidth(); ++x) {
            std::uint8_t r, g, b;
            image.GetPixel(x, y, r, g, b);
            ++counts.red[r];
            ++counts.green[g];
            ++counts.blue[b];
        }
    }
    return counts;
}

std::vector<std::uint8_t> Bytes(const CRgbImage& image) {
    return {image.GetPixels(), image.GetPixels() + image.GetBufferSize()};
}

TEST(HistogramThreads, CountsAndChartsAreTheSameOnAnyNumberOfThreads) {
    const Picture pictures[] = {
        {"noise, one row short of two ranges", 1001, 2, -1, true},
        {"noise, two ranges", 1001, 2, 0, true},
        {"noise, seven ranges and a bit", 1000, 7, 3, true},
        {"gradient, seven ranges and a bit", 1001, 7, 5, false},
    };
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.name);
        const CRgbImage image = Make(p);
        const ChannelCounts want = CountedOneByOne(image);
        CRgbImage plainRed, plainGreen, plainBlue;
        {
            // The block ends the one-thread setting before the loop below makes its own.
            const talo_test::ThreadsOverride one("1");
            BuildHistogramCharts(image, plainRed, plainGreen, plainBlue);
        }
        // 64 asks for far more threads than the largest picture has ranges, about seven; 2, 3 and
        // 7 divide the rows at different places.
        for (const char* threads : {"1", "2", "3", "7", "64"}) {
            SCOPED_TRACE(std::string(threads) + " threads");
            const talo_test::ThreadsOverride count(threads);
            const ChannelCounts got = CountChannels(image);
            EXPECT_EQ(got.red, want.red);
            EXPECT_EQ(got.green, want.green);
            EXPECT_EQ(got.blue, want.blue);
            CRgbImage red, green, blue;
            BuildHistogramCharts(image, red, green, blue);
            // Comparing inside EXPECT_TRUE keeps a failure to one line instead of printing bytes
            // from both charts.
            EXPECT_TRUE(Bytes(red) == Bytes(plainRed));
            EXPECT_TRUE(Bytes(green) == Bytes(plainGreen));
            EXPECT_TRUE(Bytes(blue) == Bytes(plainBlue));
        }
    }
}

}  // namespace
