// The chart scales against bar heights worked by hand, and the charts they draw.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <utility>

#include "analysis/ChartScale.h"
#include "analysis/Histogram.h"
#include "analysis/HistogramChart.h"
#include "image/RgbImage.h"

namespace {

using Table = std::array<std::int32_t, 256>;
// Value -> count, and value -> bar height; values not listed are 0.
using Entries = std::map<int, std::int32_t>;

Table TableOf(const Entries& entries) {
    Table table{};
    for (const auto& [value, count] : entries) table[std::size_t(value)] = count;
    return table;
}

Table Flat(std::int32_t count) {
    Table table;
    table.fill(count);
    return table;
}

TEST(ChartScale, WordsNameEachScale) {
    const std::pair<const char*, ChartScale> words[] = {
        {"range", ChartScale::Range}, {"max", ChartScale::Max}, {"log", ChartScale::Log}};
    for (const auto& [word, scale] : words) {
        SCOPED_TRACE(word);
        EXPECT_EQ(ChartScaleFromWord(word), scale);
        EXPECT_EQ(ChartScaleWord(scale), word);
    }
    for (const char* wrong : {"", "Range", "maximum", "ln", "range "}) {
        SCOPED_TRACE(wrong);
        EXPECT_FALSE(ChartScaleFromWord(wrong).has_value());
    }
}

TEST(ChartScale, HeightsMatchHandWorkedCounts) {
    struct Case {
        const char* name;
        ChartScale scale;
        Table counts;
        Table heights;
    };
    // Max: 4 -> 255, 2 -> 2/4 * 255 + 0.5 = 128, 1 -> 63.75 + 0.5 = 64.
    // Log against largest 255, log 256 = 8 log 2: 3 -> 2/8 * 255 + 0.5 = 64.25 -> 64,
    // 1 -> 1/8 * 255 + 0.5 = 32.375 -> 32, 255 -> 255.
    // Range of the same counts with smallest 0: as max; with smallest 1: 2/(4-1) * 255
    // + 0.5 = 170.5 -> 170, 4 -> 340.5, limited to 256.
    const Case cases[] = {
        {"max", ChartScale::Max, TableOf({{0, 4}, {1, 2}, {2, 1}}), TableOf({{0, 255}, {1, 128}, {2, 64}})},
        {"log", ChartScale::Log, TableOf({{7, 255}, {8, 3}, {9, 1}}), TableOf({{7, 255}, {8, 64}, {9, 32}})},
        {"range from 0", ChartScale::Range, TableOf({{0, 4}, {1, 2}, {2, 1}}), TableOf({{0, 255}, {1, 128}, {2, 64}})},
        {"range from 1", ChartScale::Range,
         [] {
             Table t = Flat(1);
             t[0] = 4;
             t[1] = 2;
             return t;
         }(),
         [] {
             Table t = Flat(85);  // 1/3 * 255 + 0.5 = 85.5
             t[0] = 256;
             t[1] = 170;
             return t;
         }()},
        // Every count equal: a grey ramp. Range has nothing to show, max and log fill
        // every column to a full bar.
        {"ramp, range", ChartScale::Range, Flat(9), Flat(0)},
        {"ramp, max", ChartScale::Max, Flat(9), Flat(255)},
        {"ramp, log", ChartScale::Log, Flat(9), Flat(255)},
        {"one count, log", ChartScale::Log, Flat(1), Flat(255)},
        {"no pixels, max", ChartScale::Max, Flat(0), Flat(0)},
        {"no pixels, log", ChartScale::Log, Flat(0), Flat(0)},
        // The largest possible count beside a single pixel: log still shows the single
        // one (log 2 / log 2^31 * 255 + 0.5 = 8.7 -> 8), max rounds it away.
        {"saturated, log", ChartScale::Log, TableOf({{0, INT32_MAX}, {1, 1}}), TableOf({{0, 255}, {1, 8}})},
        {"saturated, max", ChartScale::Max, TableOf({{0, INT32_MAX}, {1, 1}}), TableOf({{0, 255}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChartBarHeights(c.counts, c.scale), c.heights);
    }
}

// A chart of every scale is its heights drawn as bars: colour in the bottom rows of
// each column, black above, whatever the chart held before.
TEST(ChartScale, ChartsDrawTheHeightsAsBars) {
    const Table counts = TableOf({{0, 4}, {1, 2}, {2, 1}, {255, 3}});
    const BarColour colours[] = {kRedBars, kGreyBars};
    for (const ChartScale scale : kChartScales) {
        for (const BarColour colour : colours) {
            SCOPED_TRACE(std::string(ChartScaleWord(scale)) + " " + std::to_string(colour.green));
            const Table heights = ChartBarHeights(counts, scale);
            CRgbImage chart(5, 7);
            std::fill(chart.GetPixels(), chart.GetPixels() + chart.GetBufferSize(), std::uint8_t{0x5A});
            DrawHistogramChart(counts, scale, colour, chart);
            ASSERT_EQ(chart.GetWidth(), 256);
            ASSERT_EQ(chart.GetHeight(), 256);
            int wrong = 0;
            for (int x = 0; x < 256; ++x) {
                for (int y = 0; y < 256; ++y) {
                    const bool bar = y >= 256 - heights[std::size_t(x)];
                    std::uint8_t r, g, b;
                    chart.GetPixel(x, y, r, g, b);
                    const bool ok =
                        bar ? (r == colour.red && g == colour.green && b == colour.blue) : (r == 0 && g == 0 && b == 0);
                    wrong += !ok;
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// The charts of a picture under each scale are the charts of its counts under that
// scale; the range scale is what BuildHistogramCharts draws when given none.
TEST(ChartScale, PictureChartsFollowTheScale) {
    CRgbImage picture(3, 2);
    const std::uint8_t values[6][3] = {{0, 9, 200}, {0, 9, 200}, {0, 10, 200}, {1, 9, 255}, {1, 9, 0}, {7, 9, 0}};
    for (int i = 0; i < 6; ++i) picture.SetPixel(i % 3, i / 3, values[i][0], values[i][1], values[i][2]);
    const ChannelCounts counts = CountChannels(picture);
    auto bytes = [](const CRgbImage& image) {
        return std::vector<std::uint8_t>(image.GetPixels(), image.GetPixels() + image.GetBufferSize());
    };
    CRgbImage red, green, blue;
    BuildHistogramCharts(picture, red, green, blue);
    CRgbImage rangeRed, rangeGreen, rangeBlue;
    BuildHistogramCharts(picture, rangeRed, rangeGreen, rangeBlue, ChartScale::Range);
    EXPECT_EQ(bytes(red), bytes(rangeRed));
    EXPECT_EQ(bytes(green), bytes(rangeGreen));
    EXPECT_EQ(bytes(blue), bytes(rangeBlue));
    for (const ChartScale scale : kChartScales) {
        SCOPED_TRACE(ChartScaleWord(scale));
        BuildHistogramCharts(picture, red, green, blue, scale);
        CRgbImage one;
        DrawHistogramChart(counts.red, scale, kRedBars, one);
        EXPECT_EQ(bytes(red), bytes(one));
        DrawHistogramChart(counts.green, scale, kGreenBars, one);
        EXPECT_EQ(bytes(green), bytes(one));
        DrawHistogramChart(counts.blue, scale, kBlueBars, one);
        EXPECT_EQ(bytes(blue), bytes(one));
    }
}

}  // namespace
