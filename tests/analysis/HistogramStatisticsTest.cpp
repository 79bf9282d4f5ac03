// Statistics and CSV text of the counts, against values worked by hand.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "analysis/HistogramCsv.h"
#include "analysis/HistogramStatistics.h"

namespace {

using Table = std::array<std::int32_t, 256>;

Table CountsOf(std::initializer_list<std::pair<int, std::int32_t>> entries) {
    Table table{};
    for (const auto& [value, count] : entries) table[value] = count;
    return table;
}

}  // namespace

TEST(HistogramStatistics, MatchesHandWorkedChannels) {
    struct Case {
        const char* name;
        Table counts;
        std::uint64_t pixels;
        double mean, deviation;
        int median, minimum, maximum, mode;
    };
    // The 2 x 2 picture (10,20,30) (10,20,40) (200,20,30) (0,0,0), channel by channel.
    // Red 0,10,10,200: mean 55, variance (55² + 2·45² + 145²) / 4 = 7025.
    // Green 0,20,20,20: mean 15, variance (15² + 3·5²) / 4 = 75.
    // Blue 0,30,30,40: mean 25, variance (25² + 2·5² + 15²) / 4 = 225.
    const Case cases[] = {
        {"red", CountsOf({{0, 1}, {10, 2}, {200, 1}}), 4, 55.0, 83.815273071201045, 10, 0, 200, 10},
        {"green", CountsOf({{0, 1}, {20, 3}}), 4, 15.0, 8.6602540378443865, 20, 0, 20, 20},
        {"blue", CountsOf({{0, 1}, {30, 2}, {40, 1}}), 4, 25.0, 15.0, 30, 0, 40, 30},
        // Equal counts: the smaller value is the mode, and the lower middle the median.
        {"tie of two", CountsOf({{9, 1}, {5, 1}}), 2, 7.0, 2.0, 5, 5, 9, 5},
        {"one colour", CountsOf({{255, 10000}}), 10000, 255.0, 0.0, 255, 255, 255, 255},
        // Saturated counts still sum without overflow: 2 · (2^31 - 1) pixels.
        {"saturated", CountsOf({{1, 2147483647}, {3, 2147483647}}), 4294967294u, 2.0, 1.0, 1, 1, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stats = ComputeChannelStatistics(c.counts);
        ASSERT_TRUE(stats.has_value());
        EXPECT_EQ(stats->pixelCount, c.pixels);
        EXPECT_DOUBLE_EQ(stats->mean, c.mean);
        EXPECT_NEAR(stats->standardDeviation, c.deviation, 1e-12);
        EXPECT_EQ(stats->median, c.median);
        EXPECT_EQ(stats->minimum, c.minimum);
        EXPECT_EQ(stats->maximum, c.maximum);
        EXPECT_EQ(stats->mode, c.mode);
    }
}

TEST(HistogramStatistics, AnEmptyChannelHasNone) { EXPECT_FALSE(ComputeChannelStatistics(Table{}).has_value()); }

TEST(HistogramCsv, HasAHeaderAndOneRowPerValue) {
    ChannelCounts counts;
    counts.red[10] = 2;
    counts.green[0] = 7;
    counts.blue[255] = 2147483647;
    const std::string csv = HistogramCsv(counts);
    EXPECT_EQ(csv.rfind("value,red,green,blue\n0,0,7,0\n1,0,0,0\n", 0), 0u);
    EXPECT_NE(csv.find("\n10,2,0,0\n"), std::string::npos);
    EXPECT_EQ(csv.size() - csv.rfind("\n255,0,0,2147483647\n"), std::string("\n255,0,0,2147483647\n").size());
    std::size_t lines = 0;
    for (const char ch : csv) lines += ch == '\n';
    EXPECT_EQ(lines, 257u);
}
