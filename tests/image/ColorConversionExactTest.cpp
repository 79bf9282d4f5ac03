// The in-place conversions against the byte rule written out here, apart from the code
// under test, colour by colour over all 256^3 inputs in both directions, on every
// vector target this processor runs, for an image whose rows lie end to end, one whose
// rows carry padding and rows that end in part of a vector; the written-out rule
// against the worked pixels; and the round trip's known spread over all colours.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "image/RgbImage.h"
#include "image/VectorTarget.h"
#include "tests/support/Pixels.h"

namespace {

using talo_test::Rgb;

// The byte rule, literally: doubles summed left to right as written (the build keeps
// every product and sum apart), truncation toward zero, then the clamp.
std::uint8_t Byte(double value) {
    const auto truncated = static_cast<std::int32_t>(value);
    return static_cast<std::uint8_t>(truncated >= 255 ? 255 : truncated <= 0 ? 0 : truncated);
}

Rgb Forward(Rgb in) {
    const double r = in.red, g = in.green, b = in.blue;
    return {Byte(r * 0.257 + g * 0.504 + b * 0.098 + 16.0), Byte(r * 0.439 - g * 0.368 - b * 0.071 + 128.0),
            Byte(r * (-0.148) - g * 0.291 + b * 0.439 + 128.0)};
}

Rgb Inverse(Rgb in) {
    const int y = in.red - 16, cr = in.green - 128, cb = in.blue - 128;
    return {Byte(y * 1.164 + cr * 1.596), Byte(y * 1.164 - cr * 0.813 - cb * 0.392), Byte(y * 1.164 + cb * 2.017)};
}

TEST(ColorConversionExact, TheWrittenOutRuleGivesTheWorkedPixels) {
    struct Case {
        Rgb in, forward;
        std::optional<Rgb> back;  // the inverse of `forward`, where the table gives it
    };
    const Case cases[] = {
        {{0, 0, 0}, {16, 128, 128}, Rgb{0, 0, 0}},
        {{255, 255, 255}, {235, 128, 128}, Rgb{254, 254, 254}},
        {{255, 0, 0}, {81, 239, 90}, Rgb{252, 0, 0}},
        {{0, 255, 0}, {144, 34, 53}, Rgb{0, 254, 0}},
        {{0, 0, 255}, {40, 109, 239}, Rgb{0, 0, 251}},
        {{128, 128, 128}, {125, 128, 128}, Rgb{126, 126, 126}},
        {{100, 150, 200}, {136, 102, 157}, Rgb{98, 149, 198}},
        {{10, 144, 223}, {112, 63, 182}, std::nullopt},
        {{2, 94, 195}, {83, 80, 185}, std::nullopt},
        {{1, 163, 105}, {108, 61, 126}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.in.red) << ", " << int(c.in.green) << ", " << int(c.in.blue));
        EXPECT_TRUE(Forward(c.in) == c.forward);
        if (c.back) {
            EXPECT_TRUE(Inverse(c.forward) == *c.back);
        }
    }
    EXPECT_TRUE(Inverse({255, 255, 255}) == (Rgb{255, 125, 255}));
    EXPECT_TRUE(Inverse({0, 0, 0}) == (Rgb{0, 135, 0}));
}

constexpr std::uint32_t kColours = 1u << 24;
constexpr std::uint8_t kPaddingMark = 0xA5;

// Pixel i in stored order holds colour i (red in the high byte) while i < 2^24; the
// rest repeat from 0. Padding bytes hold kPaddingMark.
CRgbImage AllColours(std::int32_t width, std::int32_t height) {
    CRgbImage image(width, height);
    std::memset(image.GetPixels(), kPaddingMark, image.GetBufferSize());
    std::uint32_t colour = 0;
    for (std::int32_t row = 0; row < height; ++row) {
        std::uint8_t* p = image.GetPixels() + std::size_t(row) * std::size_t(image.GetStride());
        for (std::int32_t x = 0; x < width; ++x, p += 3, colour = (colour + 1) % kColours) {
            p[0] = std::uint8_t(colour);
            p[1] = std::uint8_t(colour >> 8);
            p[2] = std::uint8_t(colour >> 16);
        }
    }
    return image;
}

// The reference formula applied to every pixel of the original; padding unchanged.
CRgbImage Expected(const CRgbImage& original, Rgb (*reference)(Rgb)) {
    CRgbImage image = original;
    const std::size_t stride = std::size_t(original.GetStride());
    const std::size_t used = std::size_t(original.GetWidth()) * 3;
    for (std::int32_t row = 0; row < original.GetHeight(); ++row) {
        std::uint8_t* p = image.GetPixels() + std::size_t(row) * stride;
        for (std::size_t i = 0; i < used; i += 3) {
            const Rgb want = reference(Rgb{p[i + 2], p[i + 1], p[i]});
            p[i] = want.blue;
            p[i + 1] = want.green;
            p[i + 2] = want.red;
        }
    }
    return image;
}

// Counts the pixels that differ from the expected ones, and the padding bytes that
// changed; reports the first differing pixel.
void ExpectMatches(const CRgbImage& original, const CRgbImage& converted, const CRgbImage& expected) {
    const std::size_t stride = std::size_t(original.GetStride());
    const std::size_t used = std::size_t(original.GetWidth()) * 3;
    std::size_t wrong = 0, paddingTouched = 0;
    for (std::int32_t row = 0; row < original.GetHeight(); ++row) {
        const std::size_t at = std::size_t(row) * stride;
        const std::uint8_t* in = original.GetPixels() + at;
        const std::uint8_t* out = converted.GetPixels() + at;
        const std::uint8_t* want = expected.GetPixels() + at;
        if (std::memcmp(out, want, used) != 0) {
            for (std::size_t i = 0; i < used; i += 3) {
                if (std::memcmp(out + i, want + i, 3) == 0) continue;
                if (wrong++ == 0) {
                    ADD_FAILURE() << "first difference at input (" << int(in[i + 2]) << ", " << int(in[i + 1]) << ", "
                                  << int(in[i]) << "): got (" << int(out[i + 2]) << ", " << int(out[i + 1]) << ", "
                                  << int(out[i]) << "), want (" << int(want[i + 2]) << ", " << int(want[i + 1]) << ", "
                                  << int(want[i]) << ")";
                }
            }
        }
        for (std::size_t i = used; i < stride; ++i) paddingTouched += out[i] != kPaddingMark;
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(paddingTouched, 0u);
}

// Restores the choice of the best vector target when a test ends.
struct BestTargetAfterwards {
    ~BestTargetAfterwards() { talo::UseVectorTarget(""); }
};

TEST(ColorConversionExact, EveryColourMatchesTheByteRuleBothWaysOnEveryTarget) {
    struct Case {
        const char* name;
        std::int32_t width;
        std::int32_t height;
    };
    const Case cases[] = {
        {"4096 x 4096, rows end to end", 4096, 4096},
        {"4097 x 4096, one padding byte a row", 4097, 4096},
        // Vectors of 16, 32 or 64 bytes hold 4, 8 or 16 pixels: rows of 15 are all a
        // partial vector on the widest target, rows of 63 end in one on every target.
        {"15 x 1118482, rows shorter than a vector", 15, 1118482},
        {"63 x 266306, rows ending in part of a vector", 63, 266306},
    };
    const BestTargetAfterwards restore;
    const std::vector<std::string> targets = talo::VectorTargets();
    ASSERT_FALSE(targets.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CRgbImage original = AllColours(c.width, c.height);
        const CRgbImage forward = Expected(original, Forward);
        const CRgbImage inverse = Expected(original, Inverse);
        for (const std::string& target : targets) {
            SCOPED_TRACE(target);
            ASSERT_TRUE(talo::UseVectorTarget(target));
            EXPECT_EQ(talo::CurrentVectorTarget(), target);
            {
                SCOPED_TRACE("RgbToYCbCr");
                CRgbImage image = original;
                image.RgbToYCbCr();
                ExpectMatches(original, image, forward);
            }
            {
                SCOPED_TRACE("YCbCrToRgb");
                CRgbImage image = original;
                image.YCbCrToRgb();
                ExpectMatches(original, image, inverse);
            }
        }
    }
}

TEST(ColorConversionExact, ATargetThisProcessorLacksIsRefused) {
    const BestTargetAfterwards restore;
    const std::string best = talo::CurrentVectorTarget();
    EXPECT_FALSE(talo::UseVectorTarget("NO_SUCH_TARGET"));
    EXPECT_EQ(talo::CurrentVectorTarget(), best);
    EXPECT_EQ(talo::VectorTargets().front(), best);
}

// Forward then back over all colours: red returns between 3 levels low and exact,
// green between 2 low and 1 high, blue between 4 low and exact, and 146 colours return
// unchanged.
TEST(ColorConversionExact, TheRoundTripOverAllColoursHasItsKnownSpread) {
    CRgbImage image = AllColours(4096, 4096);
    const CRgbImage original = image;
    image.RgbToYCbCr();
    image.YCbCrToRgb();
    int low[3] = {0, 0, 0}, high[3] = {0, 0, 0};  // stored order: blue, green, red
    std::size_t unchanged = 0;
    for (std::size_t i = 0; i < original.GetBufferSize(); i += 3) {
        bool same = true;
        for (int c = 0; c < 3; ++c) {
            const int d = int(image.GetPixels()[i + c]) - int(original.GetPixels()[i + c]);
            low[c] = std::min(low[c], d);
            high[c] = std::max(high[c], d);
            same = same && d == 0;
        }
        unchanged += same;
    }
    EXPECT_EQ(low[2], -3);
    EXPECT_EQ(high[2], 0);
    EXPECT_EQ(low[1], -2);
    EXPECT_EQ(high[1], 1);
    EXPECT_EQ(low[0], -4);
    EXPECT_EQ(high[0], 0);
    EXPECT_EQ(unchanged, 146u);
}

}  // namespace
