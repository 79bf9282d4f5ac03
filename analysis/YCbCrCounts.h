#pragma once
// The luminance and colour-difference histogram: how often each value of Y, Cb and Cr
// occurs when the pixels of a picture (or of a region of it) are converted by the
// image library's own exact conversion (CRgbImage::RgbToYCbCr), so every pixel counts
// the very bytes that conversion stores.

#include <array>
#include <cstdint>

#include "analysis/PixelRegion.h"
#include "image/RgbImage.h"

struct YCbCrCounts {
    std::array<std::int32_t, 256> y{};
    std::array<std::int32_t, 256> cb{};
    std::array<std::int32_t, 256> cr{};
    friend bool operator==(const YCbCrCounts&, const YCbCrCounts&) = default;
};

// The counts of the pixels of region, clipped to the picture; a count saturates at
// 2147483647 as CountChannels does. The picture itself is left as it is; the
// conversion works on copies of a few rows at a time.
YCbCrCounts CountYCbCr(const CRgbImage& source, const PixelRegion& region);
inline YCbCrCounts CountYCbCr(const CRgbImage& source) {
    return CountYCbCr(source, WholePicture(source.GetWidth(), source.GetHeight()));
}
