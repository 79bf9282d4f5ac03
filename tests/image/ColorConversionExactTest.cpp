// The in-place conversions against the per-pixel byte rule of image/ColorFormulas.h,
// colour by colour over all 256^3 inputs in both directions, for an image whose rows
// lie end to end and for one whose rows carry padding.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "image/ColorFormulas.h"
#include "image/RgbImage.h"

namespace {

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

// Counts the pixels that differ from the reference formula applied to the original,
// and the padding bytes that changed; reports the first differing pixel.
void ExpectMatches(const CRgbImage& original, const CRgbImage& converted, talo::Rgb (*reference)(talo::Rgb)) {
    const std::size_t stride = std::size_t(original.GetStride());
    const std::size_t used = std::size_t(original.GetWidth()) * 3;
    std::size_t wrong = 0, paddingTouched = 0;
    for (std::int32_t row = 0; row < original.GetHeight(); ++row) {
        const std::uint8_t* in = original.GetPixels() + std::size_t(row) * stride;
        const std::uint8_t* out = converted.GetPixels() + std::size_t(row) * stride;
        for (std::size_t i = 0; i < used; i += 3) {
            const talo::Rgb want = reference(talo::Rgb{in[i + 2], in[i + 1], in[i]});
            if (out[i] == want.blue && out[i + 1] == want.green && out[i + 2] == want.red) continue;
            if (wrong++ == 0) {
                ADD_FAILURE() << "first difference at input (" << int(in[i + 2]) << ", " << int(in[i + 1]) << ", "
                              << int(in[i]) << "): got (" << int(out[i + 2]) << ", " << int(out[i + 1]) << ", "
                              << int(out[i]) << "), want (" << int(want.red) << ", " << int(want.green) << ", "
                              << int(want.blue) << ")";
            }
        }
        for (std::size_t i = used; i < stride; ++i) paddingTouched += out[i] != kPaddingMark;
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(paddingTouched, 0u);
}

TEST(ColorConversionExact, EveryColourMatchesTheByteRuleBothWays) {
    struct Case {
        const char* name;
        std::int32_t width;
        std::int32_t height;
    };
    const Case cases[] = {
        {"4096 x 4096, rows end to end", 4096, 4096},
        {"4097 x 4096, one padding byte a row", 4097, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CRgbImage original = AllColours(c.width, c.height);
        {
            SCOPED_TRACE("RgbToYCbCr");
            CRgbImage image = original;
            image.RgbToYCbCr();
            ExpectMatches(original, image, talo::RgbToYCbCrPixel);
        }
        {
            SCOPED_TRACE("YCbCrToRgb");
            CRgbImage image = original;
            image.YCbCrToRgb();
            ExpectMatches(original, image, talo::YCbCrToRgbPixel);
        }
    }
}

}  // namespace
