// talo-image ycbcr: the core's colour conversion applied to a BMP file.

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "image/RgbImage.h"
#include "tests/cli/ToolRun.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace talo_test;

// One row of five pixels; index 2, pure red, is the one with worked values.
const std::vector<Rgb> kPixels{{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {100, 150, 200}, {10, 144, 223}};

TEST(YCbCrCommand, WritesWhatTheCoreConversionGives) {
    const ScratchDir dir;
    WriteBytes(dir / "in.bmp", Bmp24(5, 1, kPixels));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        // A pointer to member lets one loop apply either direction in this process and compare the
        // result with what the tool wrote.
        void (CRgbImage::*convert)();
        Rgb third;  // the worked value of pixel (2, 0)
    };
    const Case cases[] = {
        {"forward", {"ycbcr", "in.bmp", "ycc.bmp"}, &CRgbImage::RgbToYCbCr, {81, 239, 90}},
        {"inverse", {"ycbcr", "--inverse", "in.bmp", "ycc.bmp"}, &CRgbImage::YCbCrToRgb, {73, 255, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolResult run = RunTool(c.args, dir.Path());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");
        // The expected picture starts from the same input file and is converted in memory. That
        // comparison alone would pass if tool and core shared an error, so pixel 2 is also held to
        // fixed numbers: (255, 0, 0) must give (81, 239, 90) forward and (73, 255, 20) inverse.
        CRgbImage expected;
        ASSERT_TRUE(expected.LoadBmp((dir / "in.bmp").c_str()));
        (expected.*c.convert)();
        CRgbImage written;
        ASSERT_TRUE(written.LoadBmp((dir / "ycc.bmp").c_str()));
        ASSERT_EQ(written.GetWidth(), 5);
        ASSERT_EQ(written.GetHeight(), 1);
        for (std::int32_t x = 0; x < 5; ++x) {
            std::uint8_t r = 0, g = 0, b = 0, er = 0, eg = 0, eb = 0;
            written.GetPixel(x, 0, r, g, b);
            expected.GetPixel(x, 0, er, eg, eb);
            EXPECT_EQ((std::array{r, g, b}), (std::array{er, eg, eb})) << "pixel " << x;
            if (x == 2) {
                EXPECT_EQ((std::array{r, g, b}), (std::array{c.third.red, c.third.green, c.third.blue}));
            }
        }
    }
}

TEST(YCbCrCommand, RoundTripThroughTwoFiles) {
    const ScratchDir dir;
    WriteBytes(dir / "in.bmp", Bmp24(5, 1, kPixels));
    ASSERT_EQ(RunTool({"ycbcr", "in.bmp", "ycc.bmp"}, dir.Path()).status, 0);
    // The option follows the file names here and precedes them in the test above; both orders must
    // be accepted.
    ASSERT_EQ(RunTool({"ycbcr", "ycc.bmp", "back.bmp", "--inverse"}, dir.Path()).status, 0);
    CRgbImage back;
    ASSERT_TRUE(back.LoadBmp((dir / "back.bmp").c_str()));
    // Both directions truncate: white comes back as 254 and (100, 150, 200) as (98, 149, 198).
    const std::pair<std::int32_t, Rgb> worked[] = {{0, {0, 0, 0}}, {1, {254, 254, 254}}, {3, {98, 149, 198}}};
    for (const auto& [x, want] : worked) {
        std::uint8_t r = 0, g = 0, b = 0;
        back.GetPixel(x, 0, r, g, b);
        EXPECT_EQ((std::array{r, g, b}), (std::array{want.red, want.green, want.blue})) << "pixel " << x;
    }
}

TEST(YCbCrCommand, RefusedInputWritesNothing) {
    const ScratchDir dir;
    // Fourteen bytes, the length of a BMP file header, but beginning with 'BA' where the format
    // has 'BM'.
    WriteBytes(dir / "ba.bmp", Bytes{'B', 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // Listed after the input is written, so an equal list at the end means that the refused run
    // left no output or temporary file behind.
    const auto before = dir.Names();
    const ToolResult run = RunTool({"ycbcr", "ba.bmp", "out.bmp"}, dir.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(SplitLines(run.err).size(), 1u);
    // rfind with position 0 tests for a prefix; the reason after the colon is left open.
    EXPECT_EQ(run.err.rfind("talo-image: cannot read 'ba.bmp': ", 0), 0u) << run.err;
    EXPECT_EQ(dir.Names(), before);
}

}  // namespace
