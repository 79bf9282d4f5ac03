/*
 * Checks channel counting and the three charts drawn from the counts against results written out
 * by hand. Source pictures are built by small helpers, expected bars are given as Bars maps, and
 * ExpectChart compares a finished chart with its map. The expected heights follow one rule: count
 * * 255 / range, rounded and limited to 256, where range is the largest count minus the smallest
 * over all 256 values. The other tests call talo::BarHeight directly, build twice into the same
 * charts, and pass the source as one of the charts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "analysis/BarHeight.h"
#include "analysis/Histogram.h"
#include "image/RgbImage.h"
#include "tests/support/Pixels.h"

namespace {

using talo_test::Rgb;

// Column -> bar height; columns not listed have no bar.
using Bars = std::map<int, int>;

struct ChartColour {
    const char* name;
    Rgb bar;
};
constexpr ChartColour kRed{"red", {255, 0, 0}};
constexpr ChartColour kGreen{"green", {0, 255, 0}};
constexpr ChartColour kBlue{"blue", {0, 0, 255}};

// Checks every pixel of a chart: 256 x 256, bar colour in rows 256 - h to 255 of
// each column, black elsewhere. Reports the first wrong pixel only.
void ExpectChart(const CRgbImage& chart, const ChartColour& colour, const Bars& bars) {
    // A failed ASSERT leaves only this function and the caller goes on to the next chart, so the
    // trace has to say which colour failed.
    SCOPED_TRACE(colour.name);
    ASSERT_EQ(chart.GetWidth(), 256);
    ASSERT_EQ(chart.GetHeight(), 256);
    for (int x = 0; x < 256; ++x) {
        const auto bar = bars.find(x);
        const int height = bar == bars.end() ? 0 : bar->second;
        for (int y = 0; y < 256; ++y) {
            // Height 255 starts the bar at row 1 and 256 at row 0; height 0 puts the start at 256,
            // which y does not reach.
            const Rgb want = y >= 256 - height ? colour.bar : Rgb{0, 0, 0};
            std::uint8_t r = 0, g = 0, b = 0;
            chart.GetPixel(x, y, r, g, b);
            if (r != want.red || g != want.green || b != want.blue) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is (" << int(r) << ", " << int(g) << ", " << int(b)
                              << "), bar height " << height;
                return;
            }
        }
    }
}

// Pixel i goes to column i % width and row i / width, so topDown must hold at least width * height
// entries, top row first.
CRgbImage ImageOf(std::int32_t width, std::int32_t height, const std::vector<Rgb>& topDown) {
    CRgbImage image(width, height);
    for (std::int32_t i = 0; i < width * height; ++i) {
        const Rgb& p = topDown[std::size_t(i)];
        image.SetPixel(i % width, i / width, p.red, p.green, p.blue);
    }
    return image;
}

CRgbImage Example2x2() { return ImageOf(2, 2, {{10, 20, 30}, {10, 20, 40}, {200, 20, 30}, {0, 0, 0}}); }

CRgbImage SingleColour(std::int32_t width, std::int32_t height, Rgb colour) {
    return ImageOf(width, height, std::vector<Rgb>(std::size_t(width) * std::size_t(height), colour));
}

// A one-row grey image: value 0 zeros times, then each of 1..255 once.
CRgbImage GreyWithZeros(std::int32_t zeros) {
    // Parentheses matter here: they ask for `zeros` copies of black. The picture ends up zeros +
    // 255 pixels wide.
    std::vector<Rgb> pixels(std::size_t(zeros), Rgb{0, 0, 0});
    for (int v = 1; v < 256; ++v) pixels.push_back({std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)});
    return ImageOf(std::int32_t(pixels.size()), 1, pixels);
}

Bars OnePerColumnExceptZero(int zeroHeight, int otherHeight) {
    Bars bars{{0, zeroHeight}};
    for (int v = 1; v < 256; ++v) bars[v] = otherHeight;
    return bars;
}

TEST(Histogram, CountsEveryPixelOncePerChannel) {
    const ChannelCounts counts = CountChannels(Example2x2());
    std::array<std::int32_t, 256> red{}, green{}, blue{};
    // Bins not set here stay 0 and are compared too. The black pixel counts in bin 0 of each
    // channel, so each array adds up to the 4 pixels.
    red[10] = 2, red[200] = 1, red[0] = 1;
    green[20] = 3, green[0] = 1;
    blue[30] = 2, blue[40] = 1, blue[0] = 1;
    EXPECT_EQ(counts.red, red);
    EXPECT_EQ(counts.green, green);
    EXPECT_EQ(counts.blue, blue);
}

TEST(Histogram, ChartsPixelForPixel) {
    CRgbImage ramp(256, 1);
    for (int x = 0; x < 256; ++x) ramp.SetPixel(x, 0, std::uint8_t(x));
    CRgbImage blanked(7, 3);
    blanked.Clear();

    struct Case {
        const char* name;
        CRgbImage source;
        Bars red, green, blue;
    };
    // The 2x2 example has red counts 2, 1 and 1 among empty values, so the range is 2 - 0: the
    // heights are 255 and 127.5, rounded to 128. With 300 zeros the range is 300 - 1 = 299, so
    // 255.85 becomes 256 and 0.85 becomes 1. With 2 zeros the range is 1, which gives 510, cut to
    // 256, and 255. Equal counts make the range 0 and leave no bar.
    const Case cases[] = {
        {"2x2 example",
         Example2x2(),
         {{10, 255}, {200, 128}, {0, 128}},
         {{20, 255}, {0, 85}},
         {{30, 255}, {40, 128}, {0, 128}}},
        {"single colour", SingleColour(100, 100, {128, 64, 255}), {{128, 255}}, {{64, 255}}, {{255, 255}}},
        {"empty image", CRgbImage(), {}, {}, {}},
        {"ramp: all counts equal", ramp, {}, {}, {}},
        {"blanked image", blanked, {{0, 255}}, {{0, 255}}, {{0, 255}}},
        {"300 zeros: height 256 fills the column", GreyWithZeros(300), OnePerColumnExceptZero(256, 1),
         OnePerColumnExceptZero(256, 1), OnePerColumnExceptZero(256, 1)},
        {"2 zeros: height 510 fills the column", GreyWithZeros(2), OnePerColumnExceptZero(256, 255),
         OnePerColumnExceptZero(256, 255), OnePerColumnExceptZero(256, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Charts start at odd sizes with stale bytes: sizing and blanking must fix both.
        CRgbImage red(3, 5), green(300, 2), blue(256, 256);
        // 0x5A is neither 0 nor 255, so a byte left over would show as a wrong pixel in a bar as
        // well as in the black.
        for (CRgbImage* chart : {&red, &green, &blue})
            std::fill(chart->GetPixels(), chart->GetPixels() + chart->GetBufferSize(), std::uint8_t{0x5A});
        BuildHistogramCharts(c.source, red, green, blue);
        ExpectChart(red, kRed, c.red);
        ExpectChart(green, kGreen, c.green);
        ExpectChart(blue, kBlue, c.blue);
    }
}

TEST(Histogram, BarHeightsAreLimitedToTheChart) {
    struct Case {
        const char* name;
        std::int32_t count, range, height;
    };
    // 300 * 255 / 299 is 255.85 and reaches 256 by rounding alone, while 2 * 255 / 1 = 510 needs
    // the limit. INT32_MAX * 255 does not fit in 32 bits, so the product has to be formed in a
    // wider type.
    const Case cases[] = {
        {"largest count of a range from 0", 2, 2, 255},
        {"half rounds up", 1, 2, 128},
        {"zero count", 0, 7, 0},
        {"range 0", 5, 0, 0},
        {"exactly 256", 300, 299, 256},
        {"510 limited", 2, 1, 256},
        {"beyond 32 bits before limiting", INT32_MAX, 1, 256},
        {"largest count and range", INT32_MAX, INT32_MAX, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(talo::BarHeight(c.count, c.range), c.height);
    }
}

TEST(Histogram, RebuildingGivesTheSameCharts) {
    const CRgbImage source = GreyWithZeros(40);
    CRgbImage red, green, blue;
    BuildHistogramCharts(source, red, green, blue);
    const CRgbImage first[] = {red, green, blue};
    BuildHistogramCharts(source, red, green, blue);
    const CRgbImage* again[] = {&red, &green, &blue};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // This form of std::equal takes the second buffer's length on trust, so differing sizes
        // must end the test first.
        ASSERT_EQ(again[i]->GetBufferSize(), first[i].GetBufferSize());
        EXPECT_TRUE(
            std::equal(first[i].GetPixels(), first[i].GetPixels() + first[i].GetBufferSize(), again[i]->GetPixels()));
    }
}

// The source is counted before the charts are sized, so it may be one of them.
TEST(Histogram, SourceMayBeAChart) {
    CRgbImage red = Example2x2(), green, blue;
    BuildHistogramCharts(red, red, green, blue);
    ExpectChart(red, kRed, {{10, 255}, {200, 128}, {0, 128}});
    ExpectChart(green, kGreen, {{20, 255}, {0, 85}});
    ExpectChart(blue, kBlue, {{30, 255}, {40, 128}, {0, 128}});
}

}  // namespace
