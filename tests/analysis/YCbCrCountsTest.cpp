// Y/Cb/Cr counts and planes against pixels whose converted bytes are worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "analysis/ChannelPlane.h"
#include "analysis/HistogramCsv.h"
#include "analysis/YCbCrCounts.h"
#include "image/RgbImage.h"

namespace {

using Table = std::array<std::int32_t, 256>;

// The BT.601 studio-range bytes of each colour, worked by hand, truncated:
//   black (0, 0, 0):   Y 16, Cb 128, Cr 128 (every product 0)
//   red (255, 0, 0):   Y 65.535 + 16 = 81.5, Cb 128 - 37.74 = 90.3, Cr 128 + 111.945 = 239.9
//   green (0, 255, 0): Y 128.52 + 16 = 144.5, Cb 128 - 74.205 = 53.8, Cr 128 - 93.84 = 34.2
//   blue (0, 0, 255):  Y 24.99 + 16 = 40.99, Cb 128 + 111.945 = 239.9, Cr 128 - 18.105 = 109.9
// Greys and white are left out on purpose: their Cb and Cr are exactly 128 in exact
// arithmetic, which the double rule may put on either side.
struct Worked {
    std::uint8_t r, g, b;
    int y, cb, cr;
};
constexpr Worked kBlack{0, 0, 0, 16, 128, 128};
constexpr Worked kRed{255, 0, 0, 81, 90, 239};
constexpr Worked kGreen{0, 255, 0, 144, 53, 34};
constexpr Worked kBlue{0, 0, 255, 40, 239, 109};

// A picture of the colours in rows of `width`, in the order given.
CRgbImage PictureOf(const std::vector<Worked>& pixels, std::int32_t width) {
    const auto height = static_cast<std::int32_t>(pixels.size()) / width;
    CRgbImage image(width, height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const auto x = static_cast<std::int32_t>(i) % width, y = static_cast<std::int32_t>(i) / width;
        image.SetPixel(x, y, pixels[i].r, pixels[i].g, pixels[i].b);
    }
    return image;
}

TEST(YCbCrCounts, CountTheConvertedBytesOfEveryPixel) {
    // 2 black, 3 red, 1 green, 4 blue pixels, mixed, 5 x 2.
    const std::vector<Worked> pixels{kBlue, kRed, kBlack, kBlue, kRed, kGreen, kBlue, kRed, kBlack, kBlue};
    const YCbCrCounts counts = CountYCbCr(PictureOf(pixels, 5));
    Table y{}, cb{}, cr{};
    for (const Worked& p : pixels) ++y[p.y], ++cb[p.cb], ++cr[p.cr];
    EXPECT_EQ(counts.y, y);
    EXPECT_EQ(counts.cb, cb);
    EXPECT_EQ(counts.cr, cr);
    EXPECT_EQ(counts.y[40], 4);
    EXPECT_EQ(counts.cb[128], 2);
    EXPECT_EQ(counts.cr[239], 3);
}

// The counts are those of the picture after the library's own conversion, on a
// picture of every colour of a coarse cube (greys and white included).
TEST(YCbCrCounts, AreTheCountsOfTheLibrarysConversion) {
    CRgbImage cube(64, 64);
    for (int i = 0; i < 64 * 64; ++i) {
        const int r = (i % 16) * 17, g = ((i / 16) % 16) * 17, b = (i / 256) * 17;
        cube.SetPixel(i % 64, i / 64, std::uint8_t(r), std::uint8_t(g), std::uint8_t(b));
    }
    CRgbImage converted(cube);
    converted.RgbToYCbCr();
    const ChannelCounts stored = CountChannels(converted);  // Y, Cr, Cb in the red, green, blue bytes
    const YCbCrCounts counts = CountYCbCr(cube);
    EXPECT_EQ(counts.y, stored.red);
    EXPECT_EQ(counts.cr, stored.green);
    EXPECT_EQ(counts.cb, stored.blue);
}

TEST(ChannelPlane, EachPlaneIsAGreyPictureOfItsBytes) {
    const std::vector<Worked> pixels{kBlack, kRed, kGreen, kBlue, kRed, kBlack};
    const CRgbImage picture = PictureOf(pixels, 3);
    struct Case {
        PictureChannel channel;
        const char* name;
        int (*value)(const Worked&);
    };
    const Case cases[] = {
        {PictureChannel::Red, "R", [](const Worked& p) { return int(p.r); }},
        {PictureChannel::Green, "G", [](const Worked& p) { return int(p.g); }},
        {PictureChannel::Blue, "B", [](const Worked& p) { return int(p.b); }},
        {PictureChannel::Y, "Y", [](const Worked& p) { return p.y; }},
        {PictureChannel::Cb, "Cb", [](const Worked& p) { return p.cb; }},
        {PictureChannel::Cr, "Cr", [](const Worked& p) { return p.cr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CRgbImage plane = ChannelPlane(picture, c.channel);
        ASSERT_EQ(plane.GetWidth(), 3);
        ASSERT_EQ(plane.GetHeight(), 2);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            std::uint8_t r, g, b;
            plane.GetPixel(std::int32_t(i % 3), std::int32_t(i / 3), r, g, b);
            const int want = c.value(pixels[i]);
            EXPECT_EQ(int(r), want) << "pixel " << i;
            EXPECT_EQ(int(g), want) << "pixel " << i;
            EXPECT_EQ(int(b), want) << "pixel " << i;
        }
    }
    EXPECT_EQ(ChannelPlane(CRgbImage(), PictureChannel::Y).GetWidth(), 0);
}

TEST(YCbCrCounts, CsvNamesTheChannels) {
    YCbCrCounts counts;
    counts.y[16] = 3;
    counts.cb[0] = 1;
    counts.cr[255] = 2;
    const std::string csv = HistogramCsv(counts);
    EXPECT_EQ(csv.rfind("value,y,cb,cr\n0,0,1,0\n", 0), 0u);
    EXPECT_NE(csv.find("\n16,3,0,0\n"), std::string::npos);
    const std::string last = "\n255,0,0,2\n";
    EXPECT_EQ(csv.substr(csv.size() - last.size()), last);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 257);
}

}  // namespace
