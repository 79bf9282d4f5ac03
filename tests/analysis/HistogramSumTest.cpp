// Counts of several pictures added into 64-bit totals, and what is worked from totals
// beyond the 32-bit counts of one picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "analysis/HistogramCsv.h"
#include "analysis/HistogramStatistics.h"
#include "analysis/HistogramSum.h"

TEST(HistogramSum, AddsPicturesAndTotalsPast32Bits) {
    ChannelCounts one;
    // This count fits a signed 32-bit entry, whose limit is 2,147,483,647, but the sum of the two
    // pictures, 4,000,000,000, does not.
    one.red[0] = 2'000'000'000;
    one.green[255] = 7;
    one.blue[9] = 1;
    ChannelCounts other;
    other.red[0] = 2'000'000'000;
    other.red[4] = 3;
    other.blue[9] = 2;
    ChannelTotals totals;
    AddCounts(totals, one);
    AddCounts(totals, other);
    // Totals can be added to totals as well as counts. The copy leaves `totals` as it was for the
    // checks below, and doubling it gives 8,000,000,000, past even an unsigned 32-bit value.
    ChannelTotals twice = totals;
    AddCounts(twice, totals);

    EXPECT_EQ(totals.red[0], 4'000'000'000u);
    EXPECT_EQ(totals.red[4], 3u);
    EXPECT_EQ(totals.green[255], 7u);
    EXPECT_EQ(totals.blue[9], 3u);
    EXPECT_EQ(twice.red[0], 8'000'000'000u);
    EXPECT_EQ(twice.blue[9], 6u);

    const std::string csv = HistogramCsv(totals);
    // 45 characters reach exactly to the end of the row for value 1: 21 for the header line, 17
    // for the row of value 0, 7 for this one.
    EXPECT_EQ(csv.substr(0, 45), "value,red,green,blue\n0,4000000000,0,0\n1,0,0,0");
    EXPECT_NE(csv.find("\n4,3,0,0\n"), std::string::npos);
    EXPECT_NE(csv.find("\n9,0,0,3\n"), std::string::npos);
    EXPECT_NE(csv.find("\n255,0,7,0\n"), std::string::npos);
}

TEST(HistogramSum, StatisticsOfTotalsPast32Bits) {
    // 3 x 2^32 pixels of value 10 and 2^32 of value 20: mean 12.5, variance
    // (3 x 2.5^2 + 7.5^2) / 4 = 18.75, the lower median 10.
    std::array<std::uint64_t, 256> counts{};
    // Both counts have their low 32 bits zero, so cutting either to 32 bits would lose it
    // entirely.
    counts[10] = std::uint64_t{3} << 32;
    counts[20] = std::uint64_t{1} << 32;
    const auto stats = ComputeChannelStatistics(counts);
    ASSERT_TRUE(stats.has_value());
    EXPECT_EQ(stats->pixelCount, std::uint64_t{4} << 32);
    EXPECT_DOUBLE_EQ(stats->mean, 12.5);
    EXPECT_DOUBLE_EQ(stats->standardDeviation, std::sqrt(18.75));
    EXPECT_EQ(stats->median, 10);
    EXPECT_EQ(stats->minimum, 10);
    EXPECT_EQ(stats->maximum, 20);
    EXPECT_EQ(stats->mode, 10);
    EXPECT_FALSE(ComputeChannelStatistics(std::array<std::uint64_t, 256>{}).has_value());
}
