#pragma once
// One histogram chart: a 256 x 256 picture of a channel's counts, one bar per value
// growing up from the bottom row in the bar colour, on black, its heights as the
// scale gives them (analysis/ChartScale.h).

#include <array>
#include <cstdint>

#include "analysis/ChartScale.h"
#include "image/RgbImage.h"

struct BarColour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

inline constexpr BarColour kRedBars{255, 0, 0};
inline constexpr BarColour kGreenBars{0, 255, 0};
inline constexpr BarColour kBlueBars{0, 0, 255};
inline constexpr BarColour kGreyBars{192, 192, 192};

// Sizes chart to 256 x 256 and draws the counts into it.
void DrawHistogramChart(const std::array<std::int32_t, 256>& counts, ChartScale scale, BarColour colour,
                        CRgbImage& chart);
