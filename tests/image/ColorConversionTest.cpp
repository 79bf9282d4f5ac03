/*
 * Pins down CRgbImage's in-place colour conversions with literal expected bytes. The small tests
 * build a one-row image with RowOf, convert it, read pixels back through At and then look for
 * damage to the row's padding. A conversion overwrites its input, so a second call works on the
 * result of the first, and after the forward one the red, green and blue slots hold Y, Cr and Cb.
 * The last test covers the whole colour range straight in the buffer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "image/RgbImage.h"

namespace {

// Channels are int, not bytes, so the same type can also hold the negative differences of the
// round trip.
struct Pixel {
    int red, green, blue;
    bool operator==(const Pixel&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "(" << p.red << ", " << p.green << ", " << p.blue << ")";
}

Pixel At(const CRgbImage& image, std::int32_t x, std::int32_t y) {
    std::uint8_t r = 0, g = 0, b = 0;
    image.GetPixel(x, y, r, g, b);
    return {r, g, b};
}

// A one-row image of the given pixels; its padding bytes hold 0xA5 so that a
// conversion that strays into them shows.
CRgbImage RowOf(const std::vector<Pixel>& pixels) {
    CRgbImage image(static_cast<std::int32_t>(pixels.size()), 1);
    // The fill has to come before the pixels: they overwrite their own bytes, and what still holds
    // the mark is padding.
    std::fill(image.GetPixels(), image.GetPixels() + image.GetBufferSize(), std::uint8_t{0xA5});
    for (std::size_t x = 0; x < pixels.size(); ++x) {
        const Pixel& p = pixels[x];
        image.SetPixel(std::int32_t(x), 0, std::uint8_t(p.red), std::uint8_t(p.green), std::uint8_t(p.blue));
    }
    return image;
}

void ExpectPaddingUntouched(const CRgbImage& image) {
    // Also the offset of the first padding byte; where the stride equals it, the inner loop never
    // runs and the check passes.
    const std::size_t used = std::size_t(image.GetWidth()) * 3;
    for (std::int32_t row = 0; row < image.GetHeight(); ++row) {
        const std::uint8_t* p = image.GetPixels() + std::size_t(row) * std::size_t(image.GetStride());
        for (std::size_t i = used; i < std::size_t(image.GetStride()); ++i)
            EXPECT_EQ(p[i], 0xA5) << "padding byte " << i;
    }
}

// The worked pixels, both directions, converted together in one image.
TEST(ColorConversion, WorkedPixelsBothWays) {
    struct Case {
        const char* name;
        Pixel rgb;
        Pixel yCrCb;  // after RgbToYCbCr
        Pixel back;   // after YCbCrToRgb of that
    };
    // White shows both truncations: 255 * (0.257 + 0.504 + 0.098) + 16 = 235.045 gives Y 235, and
    // on the way back (235 - 16) * 1.164 = 254.916 gives 254, not 255.
    const Case cases[] = {
        {"black", {0, 0, 0}, {16, 128, 128}, {0, 0, 0}},
        {"white: Y 235.045 truncated", {255, 255, 255}, {235, 128, 128}, {254, 254, 254}},
        {"red: blue -0.986 back becomes 0", {255, 0, 0}, {81, 239, 90}, {252, 0, 0}},
        {"green", {0, 255, 0}, {144, 34, 53}, {0, 254, 0}},
        {"blue", {0, 0, 255}, {40, 109, 239}, {0, 0, 251}},
        {"mid grey: Y 125.952 truncated", {128, 128, 128}, {125, 128, 128}, {126, 126, 126}},
        {"100, 150, 200", {100, 150, 200}, {136, 102, 157}, {98, 149, 198}},
    };
    std::vector<Pixel> row;
    for (const auto& c : cases) row.push_back(c.rgb);
    CRgbImage image = RowOf(row);

    image.RgbToYCbCr();
    for (std::size_t x = 0; x < std::size(cases); ++x) {
        SCOPED_TRACE(cases[x].name);
        EXPECT_EQ(At(image, std::int32_t(x), 0), cases[x].yCrCb);
    }
    image.YCbCrToRgb();
    for (std::size_t x = 0; x < std::size(cases); ++x) {
        SCOPED_TRACE(cases[x].name);
        EXPECT_EQ(At(image, std::int32_t(x), 0), cases[x].back);
    }
    ExpectPaddingUntouched(image);
}

// Bytes decided by the order of the terms and by double rounding, and the clamp of
// the inverse on values no forward conversion makes.
TEST(ColorConversion, OrderOfTermsAndClamping) {
    struct Case {
        const char* name;
        bool forward;
        Pixel in;
        Pixel out;
    };
    // On paper 10 * 0.257 + 144 * 0.504 + 223 * 0.098 + 16 is exactly 113, but the double sum
    // lands just below and truncates to 112. For the clamp, inverse white has red 239 * 1.164 +
    // 127 * 1.596 = 480.888, cut to 255, while its green 125.161 stays in range as 125.
    const Case cases[] = {
        {"Y sums to just under 113", true, {10, 144, 223}, {112, 63, 182}},
        {"Y exactly 83.0 in written order", true, {2, 94, 195}, {83, 80, 185}},
        {"Cr exactly 61.0 in written order", true, {1, 163, 105}, {108, 61, 126}},
        {"forward of the forward of black", true, {16, 128, 128}, {97, 78, 144}},
        {"inverse of white clamps", false, {255, 255, 255}, {255, 125, 255}},
        {"inverse of black clamps", false, {0, 0, 0}, {0, 135, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRgbImage image = RowOf({c.in});
        c.forward ? image.RgbToYCbCr() : image.YCbCrToRgb();
        EXPECT_EQ(At(image, 0, 0), c.out);
        ExpectPaddingUntouched(image);
    }
}

TEST(ColorConversion, EmptyImagesAreLeftAlone) {
    // A zero on either side leaves no pixels, yet the other dimension must survive both calls.
    for (const auto& [w, h] : {std::pair{0, 0}, std::pair{0, 3}, std::pair{3, 0}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        CRgbImage image(w, h);
        image.RgbToYCbCr();
        image.YCbCrToRgb();
        EXPECT_EQ(image.GetWidth(), w);
        EXPECT_EQ(image.GetHeight(), h);
    }
}

// All 256^3 colours in one 4096 x 4096 image. Its rows have no padding, so the
// buffer is one run of pixels: pixel i (in stored order) holds the colour i, red in
// the high byte. The buffer is read directly to keep this quick under sanitizers.
TEST(ColorConversion, AllColoursForwardRangesAndRoundTrip) {
    constexpr std::int32_t kSide = 4096;
    constexpr std::uint32_t kColours = 1u << 24;
    CRgbImage image(kSide, kSide);
    // The loops below index pixels as one run, so padding would shift the later rows; an assertion
    // stops the test before that.
    ASSERT_EQ(image.GetBufferSize(), std::size_t{kColours} * 3);
    std::uint8_t* const bytes = image.GetPixels();
    for (std::uint32_t i = 0; i < kColours; ++i) {
        bytes[i * 3] = std::uint8_t(i);            // blue
        bytes[i * 3 + 1] = std::uint8_t(i >> 8);   // green
        bytes[i * 3 + 2] = std::uint8_t(i >> 16);  // red
    }

    image.RgbToYCbCr();
    std::uint8_t lowY = 255, highY = 0, lowC = 255, highC = 0;
    for (std::uint32_t i = 0; i < kColours; ++i) {
        const std::uint8_t cb = bytes[i * 3], cr = bytes[i * 3 + 1], y = bytes[i * 3 + 2];
        lowY = std::min(lowY, y);
        highY = std::max(highY, y);
        // Cr and Cb share one range because their positive and negative weights both add up to
        // 0.439: 128 - 111.945 = 16.055 gives 16 and 128 + 111.945 = 239.945 gives 239.
        lowC = std::min({lowC, cr, cb});
        highC = std::max({highC, cr, cb});
    }
    EXPECT_EQ(int(lowY), 16);
    EXPECT_EQ(int(highY), 235);
    EXPECT_EQ(int(lowC), 16);
    EXPECT_EQ(int(highC), 239);

    image.YCbCrToRgb();
    Pixel low{0, 0, 0}, high{0, 0, 0};
    int unchanged = 0;
    // The originals have been overwritten by now, so each one is rebuilt from its index.
    // Differences are result minus original, so a negative value means the channel came back
    // darker.
    for (std::uint32_t i = 0; i < kColours; ++i) {
        const int red = bytes[i * 3 + 2] - int(i >> 16);
        const int green = bytes[i * 3 + 1] - int((i >> 8) & 0xFF);
        const int blue = bytes[i * 3] - int(i & 0xFF);
        low = {std::min(low.red, red), std::min(low.green, green), std::min(low.blue, blue)};
        high = {std::max(high.red, red), std::max(high.green, green), std::max(high.blue, blue)};
        unchanged += red == 0 && green == 0 && blue == 0;
    }
    EXPECT_EQ(low, (Pixel{-3, -2, -4}));
    EXPECT_EQ(high, (Pixel{0, 1, 0}));
    EXPECT_EQ(unchanged, 146);
}

}  // namespace
