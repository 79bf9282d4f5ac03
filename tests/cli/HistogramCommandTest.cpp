// talo-image histogram: the counts as text, and the window's charts as files.

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <sstream>

#include "analysis/Histogram.h"
#include "image/RgbImage.h"
#include "tests/cli/ToolRun.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace talo_test;

// Six pixels whose channels repeat some values, so that the charts hold bars of
// different heights.
const std::vector<Rgb> kPixels{{10, 20, 30}, {10, 20, 40}, {200, 20, 30}, {0, 0, 0}, {10, 7, 30}, {255, 255, 255}};

// Needs six.bmp in dir first, so each caller writes it beforehand. A failed load is only recorded,
// since a fatal ASSERT cannot be used in a function that returns a value. The caller then goes on
// with whatever image is left, and its own comparisons run against that.
CRgbImage LoadFixture(const ScratchDir& dir) {
    CRgbImage image;
    EXPECT_TRUE(image.LoadBmp((dir / "six.bmp").c_str()));
    return image;
}

TEST(HistogramCommand, CsvHasAHeaderRowAndTheCountsOfEveryChannel) {
    const ScratchDir dir;
    WriteBytes(dir / "six.bmp", Bmp24(3, 2, kPixels));
    const ToolResult run = RunTool({"histogram", "six.bmp", "--csv"}, dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto lines = SplitLines(run.out);
    // One header line and 256 value rows. This has to be fatal, because the loop below indexes up
    // to lines[256].
    ASSERT_EQ(lines.size(), 257u);
    EXPECT_EQ(lines[0], "value,red,green,blue");

    // The library counts the same file, so the tool's text is checked against CountChannels for
    // every value, while the literal rows at the end hold both to numbers worked out by hand.
    const ChannelCounts expected = CountChannels(LoadFixture(dir));
    std::int64_t sums[3] = {0, 0, 0};
    for (int v = 0; v < 256; ++v) {
        SCOPED_TRACE(v);
        std::istringstream row(lines[v + 1]);
        int value = -1, red = -1, green = -1, blue = -1;
        char c1 = 0, c2 = 0, c3 = 0;
        // The three chars take up the separators. A missing number or a short row leaves the
        // stream failed, which the next check sees together with a wrong separator.
        row >> value >> c1 >> red >> c2 >> green >> c3 >> blue;
        ASSERT_TRUE(row && c1 == ',' && c2 == ',' && c3 == ',') << lines[v + 1];
        EXPECT_EQ(value, v);
        EXPECT_EQ(red, expected.red[v]);
        EXPECT_EQ(green, expected.green[v]);
        EXPECT_EQ(blue, expected.blue[v]);
        sums[0] += red;
        sums[1] += green;
        sums[2] += blue;
    }
    // Every pixel adds one to each channel, so each column must sum to the 3 x 2 = 6 pixels of the
    // fixture.
    for (const std::int64_t sum : sums) EXPECT_EQ(sum, 6);
    // Red is 10 in the first, second and fifth pixels and no green or blue is 10, hence 3,0,0.
    // Green is 20 in the first three pixels, hence 0,3,0 for the next row.
    EXPECT_EQ(lines[1 + 10], "10,3,0,0");
    EXPECT_EQ(lines[1 + 20], "20,0,3,0");
}

TEST(HistogramCommand, TableHasOneAlignedRowPerValue) {
    const ScratchDir dir;
    WriteBytes(dir / "six.bmp", Bmp24(3, 2, kPixels));
    const ToolResult run = RunTool({"histogram", "six.bmp"}, dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = SplitLines(run.out);
    ASSERT_EQ(lines.size(), 257u);
    // The value column is 5 characters wide and each count column 11, all right-aligned, so the
    // spaces in these strings are part of what is tested.
    EXPECT_EQ(lines[0], "value        red      green       blue");
    EXPECT_EQ(lines[1 + 30], "   30          0          0          3");
    EXPECT_EQ(lines[1 + 255], "  255          1          1          1");
}

TEST(HistogramCommand, ChartsAreTheWindowsCharts) {
    const ScratchDir dir;
    WriteBytes(dir / "six.bmp", Bmp24(3, 2, kPixels));
    // The tool does not create the folder of a chart prefix: FailuresWriteNoChartsAndNoTable
    // expects an error when it is missing.
    std::filesystem::create_directory(dir / "charts");
    const ToolResult run = RunTool({"histogram", "six.bmp", "--charts", "charts/six"}, dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    // Asking for charts does not replace the text: the table still comes out in full.
    EXPECT_EQ(SplitLines(run.out).size(), 257u);

    CRgbImage red, green, blue;
    // No scale is passed here and no --scale to the tool, so this also ties the tool's default to
    // the library's default.
    BuildHistogramCharts(LoadFixture(dir), red, green, blue);
    const std::pair<const char*, const CRgbImage*> charts[] = {
        {"six-red.bmp", &red}, {"six-green.bmp", &green}, {"six-blue.bmp", &blue}};
    for (const auto& [name, expected] : charts) {
        SCOPED_TRACE(name);
        CRgbImage written;
        ASSERT_TRUE(written.LoadBmp((dir / "charts" / name).c_str()));
        ASSERT_EQ(written.GetWidth(), 256);
        ASSERT_EQ(written.GetHeight(), 256);
        // Equal sizes must be established first, since memcmp reads expected->GetBufferSize()
        // bytes from both buffers.
        ASSERT_EQ(written.GetBufferSize(), expected->GetBufferSize());
        EXPECT_EQ(std::memcmp(written.GetPixels(), expected->GetPixels(), expected->GetBufferSize()), 0);
    }
    // A row of 256 pixels takes 768 bytes, already a multiple of 4, so there is no padding: 54 +
    // 196608 = 196662 bytes.
    EXPECT_EQ(std::filesystem::file_size(dir / "charts" / "six-red.bmp"), 54u + 768 * 256);
}

// Each column's bar height in a written chart, read from the bottom row up; -1 when
// the column is not one bar of the colour on black.
std::vector<int> BarHeights(const CRgbImage& chart, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<int> heights;
    for (int x = 0; x < chart.GetWidth(); ++x) {
        int height = 0;
        bool bars = true;
        for (int y = chart.GetHeight() - 1; y >= 0; --y) {
            std::uint8_t pr, pg, pb;
            chart.GetPixel(x, y, pr, pg, pb);
            const bool bar = pr == r && pg == g && pb == b;
            const bool black = pr == 0 && pg == 0 && pb == 0;
            // A bar pixel counts only while the run from the bottom is unbroken. In a chart 256
            // high, y = 255 needs height 0 and y = 254 needs height 1. After a black gap height
            // lags behind the distance from the bottom, so a later bar pixel falls through to the
            // branch below and spoils the column.
            if (bar && height == chart.GetHeight() - 1 - y) {
                ++height;
            } else if (!black) {
                bars = false;  // another colour, or a bar above black
            }
        }
        heights.push_back(bars ? height : -1);
    }
    return heights;
}

// A 256 x 2 grey ramp counts 2 of every value: the range scale shows nothing, max and
// log a full bar in every column. The six pixels' red channel counts 3 of value 10
// and 1 each of 0, 200 and 255: max gives 255 and 1/3 * 255 + 0.5 = 85.
TEST(HistogramCommand, ChartsTakeTheChosenScale) {
    const ScratchDir dir;
    std::vector<Rgb> ramp;
    for (int row = 0; row < 2; ++row) {
        for (int v = 0; v < 256; ++v) ramp.push_back({std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)});
    }
    WriteBytes(dir / "ramp.bmp", Bmp24(256, 2, ramp));
    WriteBytes(dir / "six.bmp", Bmp24(3, 2, kPixels));
    // A full bar is 255 high in a chart of 256 rows, so even the tallest column keeps its top row
    // black.
    std::vector<int> sixMax(256, 0);
    sixMax[10] = 255;
    sixMax[0] = sixMax[200] = sixMax[255] = 85;
    struct Case {
        const char* name;
        std::vector<std::string> scale;  // the option words, none for the default
        const char* picture;
        std::vector<int> redHeights;
    };
    // The log case passes its option as one word with an equals sign, the others as two words, so
    // both spellings are covered.
    const Case cases[] = {
        {"ramp, default", {}, "ramp.bmp", std::vector<int>(256, 0)},
        {"ramp, range", {"--scale", "range"}, "ramp.bmp", std::vector<int>(256, 0)},
        {"ramp, max", {"--scale", "max"}, "ramp.bmp", std::vector<int>(256, 255)},
        {"ramp, log", {"--scale=log"}, "ramp.bmp", std::vector<int>(256, 255)},
        {"six, max", {"--scale", "max"}, "six.bmp", sixMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes to the same prefix, so from the second case on the tool replaces the
        // charts of the case before.
        std::vector<std::string> args{"histogram", c.picture, "--charts", "c"};
        args.insert(args.end(), c.scale.begin(), c.scale.end());
        const ToolResult run = RunTool(args, dir.Path());
        ASSERT_EQ(run.status, 0) << run.err;
        const std::pair<const char*, Rgb> charts[] = {
            {"c-red.bmp", {255, 0, 0}}, {"c-green.bmp", {0, 255, 0}}, {"c-blue.bmp", {0, 0, 255}}};
        for (const auto& [name, colour] : charts) {
            SCOPED_TRACE(name);
            CRgbImage written;
            ASSERT_TRUE(written.LoadBmp((dir / name).c_str()));
            ASSERT_EQ(written.GetWidth(), 256);
            const std::vector<int> heights = BarHeights(written, colour.red, colour.green, colour.blue);
            // The ramp is grey, so its three channels have equal counts and one list of heights
            // fits all three charts. The six pixels differ by channel, so there redHeights holds
            // for the red chart alone.
            if (std::string(c.picture) == "ramp.bmp" || std::string(name) == "c-red.bmp") {
                EXPECT_EQ(heights, c.redHeights);
            }
        }
    }

    // The sum of both takes the scale too. Red: 2 of every value from the ramp, and
    // 3 more of 10, 1 more of 0, 200 and 255: 5 -> 255, 3 -> 153.5, 2 -> 102.5.
    const ToolResult run =
        RunTool({"histogram", "--sum", "ramp.bmp", "six.bmp", "--charts", "s", "--scale", "max"}, dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    CRgbImage summed;
    ASSERT_TRUE(summed.LoadBmp((dir / "s-red.bmp").c_str()));
    // Fractions are cut off, giving 102 and 153 from 102.5 and 153.5. Columns that the six pixels
    // do not touch keep the ramp's count of 2.
    std::vector<int> sumMax(256, 102);
    sumMax[10] = 255;
    sumMax[0] = sumMax[200] = sumMax[255] = 153;
    EXPECT_EQ(BarHeights(summed, 255, 0, 0), sumMax);
}

TEST(HistogramCommand, FailuresWriteNoChartsAndNoTable) {
    const ScratchDir dir;
    WriteBytes(dir / "six.bmp", Bmp24(3, 2, kPixels));
    // The signature is there, but three bytes are far short of the 14-byte file header.
    WriteBytes(dir / "bad.bmp", Bytes{'B', 'M', 1});
    std::filesystem::create_directory(dir / "p-blue.bmp");  // the third chart cannot be written
    // Taken after the fixtures and the blocking folder exist, so that any name a failed run leaves
    // behind shows up as a difference.
    const auto before = dir.Names();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        // Only the start of the message, so a case may leave out the reason that follows, as the
        // refused input does.
        std::string err;
    };
    const Case cases[] = {
        {"refused input", {"histogram", "bad.bmp", "--charts", "p"}, "talo-image: cannot read 'bad.bmp': "},
        {"missing input",
         {"histogram", "gone.bmp", "--csv", "--charts", "p"},
         "talo-image: cannot read 'gone.bmp': No such file or directory"},
        {"chart directory missing",
         {"histogram", "six.bmp", "--charts", "none/p"},
         "talo-image: cannot write 'none/p-red.bmp': No such file or directory"},
        {"one chart blocked",
         {"histogram", "six.bmp", "--charts", "p"},
         "talo-image: cannot write 'p-blue.bmp': Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolResult run = RunTool(c.args, dir.Path());
        EXPECT_EQ(run.status, 1);
        // Also empty when only a chart fails, so the table must not be printed before all three
        // charts have been written.
        EXPECT_EQ(run.out, "");
        const auto lines = SplitLines(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        // Searching backwards from position 0 can match only at position 0, which makes this a
        // starts-with test.
        EXPECT_EQ(lines[0].rfind(c.err, 0), 0u) << lines[0];
        EXPECT_EQ(dir.Names(), before);  // neither p-red.bmp nor p-green.bmp, nor a stage
    }
}

TEST(HistogramCommand, FullStandardOutputIsAFailure) {
    const ScratchDir dir;
    WriteBytes(dir / "six.bmp", Bmp24(3, 2, kPixels));
    // /dev/full can be opened, but each write to it fails with ENOSPC. The tool must therefore
    // notice errors on the output itself, including those that appear only when buffered text is
    // flushed.
    const ToolResult run = RunTool({"histogram", "six.bmp"}, dir.Path(), "/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "talo-image: cannot write standard output: No space left on device\n");
}

}  // namespace
