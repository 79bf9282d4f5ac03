// The histogram against a straightforward computation written from the rule: counting
// pixel by pixel through GetPixel, the range over all 256 counts, the heights in
// double precision, and bars set pixel by pixel. Counts and chart bytes must agree on
// pictures whose runs, row ends and padding fall everywhere within the counting groups,
// and whose rows change between repeating and not.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

#include "analysis/Histogram.h"
#include "image/RgbImage.h"

namespace {

using Table = std::array<std::int32_t, 256>;

// The braces zero the tables, which the increments in ReferenceCount rely on.
struct ReferenceCounts {
    Table red{}, green{}, blue{};
};

// Visits each pixel once through GetPixel, so padding bytes never enter the counts. Each table
// therefore sums to width times height.
ReferenceCounts ReferenceCount(const CRgbImage& source) {
    ReferenceCounts counts;
    for (std::int32_t x = 0; x < source.GetWidth(); ++x) {
        for (std::int32_t y = 0; y < source.GetHeight(); ++y) {
            std::uint8_t r = 0, g = 0, b = 0;
            source.GetPixel(x, y, r, g, b);
            ++counts.red[r];
            ++counts.green[g];
            ++counts.blue[b];
        }
    }
    return counts;
}

// Draws one channel's bars upwards from the bottom row, in the given colour on black.
void ReferenceChart(const Table& counts, CRgbImage& chart, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::int32_t smallest = std::numeric_limits<std::int32_t>::max();
    std::int32_t largest = std::numeric_limits<std::int32_t>::min();
    for (const std::int32_t count : counts) {
        smallest = std::min(smallest, count);
        largest = std::max(largest, count);
    }
    // The smallest count is 0 as soon as one of the 256 values does not occur. The range is 0 only
    // when all 256 counts are equal, and the division below must then be skipped.
    const std::int32_t range = largest - smallest;
    chart.Create(256, 256);
    // Create leaves a new buffer uncleared, so without this the pixels above the bars would hold
    // arbitrary bytes.
    chart.Clear();
    for (std::int32_t x = 0; x < 256; ++x) {
        // The count is divided by the range without subtracting the smallest count, so a bar can
        // outgrow the chart: with counts from 10 to 20 the range is 10, and a count of 20 gives
        // 510. With a smallest count of 0, the largest gives 255.5, cut to 255, which leaves the
        // top row black.
        const std::int32_t height =
            range == 0 ? 0 : static_cast<std::int32_t>(double(counts[std::size_t(x)]) / double(range) * 255.0 + 0.5);
        // Taller bars than the chart fill their whole column.
        for (std::int32_t c = 0; c < std::min(height, 256); ++c) chart.SetPixel(x, 255 - c, r, g, b);
    }
}

using PixelRule =
    std::function<void(std::int32_t x, std::int32_t y, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b)>;

// Calls the rule row by row from the top, left to right. The noise rule depends on this fixed
// order, because each call advances its state.
CRgbImage Picture(std::int32_t width, std::int32_t height, const PixelRule& rule) {
    CRgbImage image(width, height);
    // Every pixel is overwritten below, so 0xC3 survives only in the padding. A row of 61 pixels
    // takes 183 bytes and keeps one such byte; a row of 3 takes 9 and keeps three.
    std::memset(image.GetPixels(), 0xC3, image.GetBufferSize());  // padding that must not be counted
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint8_t r = 0, g = 0, b = 0;
            rule(x, y, r, g, b);
            image.SetPixel(x, y, r, g, b);
        }
    }
    return image;
}

// The sizes are compared first because memcmp takes its length from the first image alone. Padding
// is compared too, but a 256-pixel chart row is 768 bytes and has none.
bool SameBytes(const CRgbImage& a, const CRgbImage& b) {
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::memcmp(a.GetPixels(), b.GetPixels(), a.GetBufferSize()) == 0;
}

TEST(HistogramReference, CountsAndChartsMatchTheStraightforwardComputation) {
    struct Case {
        const char* name;
        std::int32_t width, height;
        PixelRule rule;
    };
    // The fixed seed makes every run use the same pictures. The state carries on from case to
    // case, so reordering or resizing the noise cases changes their pixels.
    std::uint32_t state = 12345u;
    const auto noise = [&state](std::int32_t, std::int32_t, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
        // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every platform.
        state = state * 1664525u + 1013904223u;
        r = std::uint8_t(state >> 24), g = std::uint8_t(state >> 16), b = std::uint8_t(state >> 8);
    };
    const Case cases[] = {
        {"noise, odd width", 61, 37, noise},
        {"noise, rows of 1 to 3 pixels", 3, 50, noise},
        {"single colour, width a multiple of 4", 64, 9,
         [](std::int32_t, std::int32_t, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
             r = 128, g = 64, b = 255;
         }},
        {"single colour, padded rows", 101, 13,
         [](std::int32_t, std::int32_t, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) { r = 7, g = 7, b = 200; }},
        {"gradient", 203, 50,
         [](std::int32_t x, std::int32_t y, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
             // All three stay within a byte: at x = 202 and y = 49 they are 254, 245 and 83.
             r = std::uint8_t(x * 256 / 203), g = std::uint8_t(y * 5), b = std::uint8_t((x + y) / 3);
         }},
        {"runs of 5 pixels across the groups", 97, 21,
         [](std::int32_t x, std::int32_t y, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
             // Runs of 5 change colour at x = 5, 10, 15 and so on, drifting against groups of 4 or
             // 8 pixels. The last run has only 2 pixels, 95 and 96.
             r = std::uint8_t(x / 5), g = std::uint8_t(y), b = std::uint8_t((x / 5) % 2 * 255);
         }},
        {"runs of 8 with one odd pixel a row", 40, 30,
         [](std::int32_t x, std::int32_t y, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
             // The odd pixel sits at x = y, since there are only 30 rows, so no two rows are
             // alike. In columns 8 to 15 its red equals its neighbours' and only green differs.
             const bool odd = x == y % 40;
             r = odd ? 1 : std::uint8_t(x / 8), g = odd ? 2 : 3, b = 4;
         }},
        {"bands of noise and of one colour", 50, 90,
         [&noise](std::int32_t x, std::int32_t y, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
             // Rows 0-19, 40-59 and 80-89 are noise, the others one colour, so the picture
             // switches four times between changing and repeating rows.
             if ((y / 20) % 2 == 0) return noise(x, y, r, g, b);
             r = 9, g = 99, b = 199;
         }},
        {"black", 33, 33,
         [](std::int32_t, std::int32_t, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) { r = g = b = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CRgbImage source = Picture(c.width, c.height, c.rule);

        // Counts are checked before charts, and with non-fatal expectations, so a failure shows
        // whether counting or only drawing went wrong.
        const ReferenceCounts want = ReferenceCount(source);
        const ChannelCounts got = CountChannels(source);
        EXPECT_EQ(got.red, want.red);
        EXPECT_EQ(got.green, want.green);
        EXPECT_EQ(got.blue, want.blue);

        CRgbImage wantRed, wantGreen, wantBlue;
        ReferenceChart(want.red, wantRed, 255, 0, 0);
        ReferenceChart(want.green, wantGreen, 0, 255, 0);
        ReferenceChart(want.blue, wantBlue, 0, 0, 255);
        CRgbImage red, green, blue;
        BuildHistogramCharts(source, red, green, blue);
        EXPECT_TRUE(SameBytes(red, wantRed));
        EXPECT_TRUE(SameBytes(green, wantGreen));
        EXPECT_TRUE(SameBytes(blue, wantBlue));
    }
}

}  // namespace
