#pragma once
// The colour histogram: counts the red, green and blue values of a source image (or
// of a region of it) and draws each channel's counts as a 256 x 256 bar chart (bars
// growing up from the bottom row, scaled by the channel's range of counts unless
// another scale is asked for, on black).

#include <array>
#include <cstddef>
#include <cstdint>

#include "analysis/ChartScale.h"
#include "analysis/PixelRegion.h"
#include "image/RgbImage.h"

struct ChannelCounts {
    std::array<std::int32_t, 256> red{};
    std::array<std::int32_t, 256> green{};
    std::array<std::int32_t, 256> blue{};
    friend bool operator==(const ChannelCounts&, const ChannelCounts&) = default;
};

// Counts of many pictures added up (analysis/HistogramSum.h), past 32 bits.
struct ChannelTotals {
    std::array<std::uint64_t, 256> red{};
    std::array<std::uint64_t, 256> green{};
    std::array<std::uint64_t, 256> blue{};
};

// How often each value occurs in each channel of the image. A count saturates at
// 2147483647, which only images of more pixels than that can reach.
ChannelCounts CountChannels(const CRgbImage& source);
// The same for the pixels of region, clipped to the image; an empty or outside
// region counts nothing. Only the region's rows are read.
ChannelCounts CountChannels(const CRgbImage& source, const PixelRegion& region);

// The same counts, of a picture whose rows arrive in bands (never the whole picture at
// once): each band added by AddRows, tallies of bands counted apart joined by Add.
// The order of the bands does not matter.
class CChannelTally {
public:
    // rows rows of width stored pixels (blue, green, red), stride bytes apart.
    void AddRows(const std::uint8_t* pixels, std::size_t width, std::size_t stride, std::size_t rows);
    void Add(const CChannelTally& other);
    ChannelCounts Counts() const;  // saturated as CountChannels's

private:
    std::array<std::array<std::uint64_t, 256>, 3> m_totals{};  // [blue, green, red]
};

// Sizes the three charts to 256 x 256 and draws the counts of source into them: red,
// green and blue bars on black, their heights as the scale gives them; by default
// count / range * 255 + 0.5 (truncated, range = largest minus smallest count of the
// channel, no bars when it is 0), a height of 256 or more filling the whole column.
// The source may be one of the charts.
void BuildHistogramCharts(const CRgbImage& source, CRgbImage& red, CRgbImage& green, CRgbImage& blue,
                          ChartScale scale = ChartScale::Range);
// The same charts of counts already made, such as the totals of many pictures: the
// heights by the same rules, in double precision (exact for counts below 2^53).
void BuildHistogramCharts(const ChannelTotals& totals, CRgbImage& red, CRgbImage& green, CRgbImage& blue,
                          ChartScale scale = ChartScale::Range);
