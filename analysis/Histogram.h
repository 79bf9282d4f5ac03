#pragma once
// The colour histogram: counts the red, green and blue values of a source image and
// draws each channel's counts as a 256 x 256 bar chart (bars growing up from the
// bottom row, scaled by the channel's range of counts, on black).

#include <array>
#include <cstdint>

#include "image/RgbImage.h"

struct ChannelCounts {
    std::array<std::int32_t, 256> red{};
    std::array<std::int32_t, 256> green{};
    std::array<std::int32_t, 256> blue{};
};

// How often each value occurs in each channel of the image.
ChannelCounts CountChannels(const CRgbImage& source);

// Sizes the three charts to 256 x 256 and draws the counts of source into them.
void BuildHistogramCharts(const CRgbImage& source, CRgbImage& red, CRgbImage& green, CRgbImage& blue);
