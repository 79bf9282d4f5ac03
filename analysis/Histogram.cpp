#include "analysis/Histogram.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "analysis/BarHeight.h"

namespace {

using Table = std::array<std::int32_t, 256>;

// Every pixel counted once per channel. The tally is 64-bit; the stored count
// saturates at the 32-bit limit, which only images of more than 2^31 - 1 pixels reach.
ChannelCounts Count(const CRgbImage& source) {
    std::array<std::uint64_t, 256> red{};
    std::array<std::uint64_t, 256> green{};
    std::array<std::uint64_t, 256> blue{};
    const std::size_t width = static_cast<std::size_t>(source.GetWidth());
    const std::size_t height = static_cast<std::size_t>(source.GetHeight());
    const std::size_t stride = static_cast<std::size_t>(source.GetStride());
    if (width != 0 && height != 0) {
        const std::uint8_t* const pixels = source.GetPixels();
        for (std::size_t row = 0; row < height; ++row) {
            const std::uint8_t* p = pixels + row * stride;
            for (std::size_t x = 0; x < width; ++x, p += 3) {
                ++blue[p[0]];
                ++green[p[1]];
                ++red[p[2]];
            }
        }
    }

    constexpr std::uint64_t kMaxCount = std::numeric_limits<std::int32_t>::max();
    ChannelCounts counts;
    for (std::size_t i = 0; i < 256; ++i) {
        counts.red[i] = static_cast<std::int32_t>(std::min(red[i], kMaxCount));
        counts.green[i] = static_cast<std::int32_t>(std::min(green[i], kMaxCount));
        counts.blue[i] = static_cast<std::int32_t>(std::min(blue[i], kMaxCount));
    }
    return counts;
}

// Largest minus smallest count over all 256 entries, zeros included. Counts are never
// negative, so the difference fits 32 bits.
std::int32_t Range(const Table& table) {
    std::int32_t smallest = std::numeric_limits<std::int32_t>::max();
    std::int32_t largest = std::numeric_limits<std::int32_t>::min();
    for (const std::int32_t count : table) {
        smallest = std::min(smallest, count);
        largest = std::max(largest, count);
    }
    return largest - smallest;
}

// Overwrites the counts with bar heights, 0 to 256.
void Normalise(Table& table) {
    const std::int32_t range = Range(table);
    for (std::int32_t& entry : table) entry = talo::BarHeight(entry, range);
}

// Draws one bar per column, growing up from the bottom row in the given colour. The
// bottom picture row is the first stored row, so a bar of height h covers stored rows
// 0 to h - 1.
void DrawBars(CRgbImage& chart, const Table& heights, std::uint8_t red, std::uint8_t green,
              std::uint8_t blue) {
    std::uint8_t* const pixels = chart.GetPixels();
    const std::size_t stride = static_cast<std::size_t>(chart.GetStride());
    for (std::size_t x = 0; x < heights.size(); ++x) {
        const std::int32_t height = std::clamp(heights[x], 0, talo::kChartSide);
        for (std::int32_t row = 0; row < height; ++row) {
            std::uint8_t* const p = pixels + static_cast<std::size_t>(row) * stride + x * 3;
            p[0] = blue;
            p[1] = green;
            p[2] = red;
        }
    }
}

}  // namespace

ChannelCounts CountChannels(const CRgbImage& source) { return Count(source); }

void BuildHistogramCharts(const CRgbImage& source, CRgbImage& red, CRgbImage& green, CRgbImage& blue) {
    // Counted before any chart is sized, so the source may even be one of the charts.
    ChannelCounts tables = Count(source);

    red.Create(talo::kChartSide, talo::kChartSide);
    green.Create(talo::kChartSide, talo::kChartSide);
    blue.Create(talo::kChartSide, talo::kChartSide);

    Normalise(tables.red);
    Normalise(tables.green);
    Normalise(tables.blue);

    // All three blanked before any bar is drawn, so charts passed twice still end up
    // as the fixed order (red, green, blue bars) leaves them.
    red.Clear();
    green.Clear();
    blue.Clear();
    DrawBars(red, tables.red, 255, 0, 0);
    DrawBars(green, tables.green, 0, 255, 0);
    DrawBars(blue, tables.blue, 0, 0, 255);
}
