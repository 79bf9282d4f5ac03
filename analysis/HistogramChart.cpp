#include "analysis/HistogramChart.h"

#include <algorithm>
#include <cstddef>

#include "analysis/BarHeight.h"
#include "analysis/Histogram.h"
#include "analysis/HistogramSum.h"

namespace {

using Heights = std::array<std::int32_t, 256>;

// Draws one bar per column, growing up from the bottom row in the given colour. The
// bottom picture row is the first stored row, so a bar of height h covers stored rows
// 0 to h - 1.
void DrawBars(CRgbImage& chart, const Heights& heights, BarColour colour) {
    std::uint8_t* const pixels = chart.GetPixels();
    const std::size_t stride = static_cast<std::size_t>(chart.GetStride());
    for (std::size_t x = 0; x < heights.size(); ++x) {
        const std::int32_t height = std::clamp(heights[x], 0, talo::kChartSide);
        for (std::int32_t row = 0; row < height; ++row) {
            std::uint8_t* const p = pixels + static_cast<std::size_t>(row) * stride + x * 3;
            p[0] = colour.blue;
            p[1] = colour.green;
            p[2] = colour.red;
        }
    }
}

}  // namespace

void DrawHistogramChart(const std::array<std::int32_t, 256>& counts, ChartScale scale, BarColour colour,
                        CRgbImage& chart) {
    const Heights heights = ChartBarHeights(counts, scale);
    chart.Create(talo::kChartSide, talo::kChartSide);
    chart.Clear();
    DrawBars(chart, heights, colour);
}

void BuildHistogramCharts(const CRgbImage& source, CRgbImage& red, CRgbImage& green, CRgbImage& blue,
                          ChartScale scale) {
    // Counted before any chart is sized, so the source may even be one of the charts.
    ChannelTotals totals;
    AddCounts(totals, CountChannels(source));
    BuildHistogramCharts(totals, red, green, blue, scale);
}

void BuildHistogramCharts(const ChannelTotals& totals, CRgbImage& red, CRgbImage& green, CRgbImage& blue,
                          ChartScale scale) {
    const Heights heights[] = {ChartBarHeights(totals.red, scale), ChartBarHeights(totals.green, scale),
                               ChartBarHeights(totals.blue, scale)};
    CRgbImage* const charts[] = {&red, &green, &blue};
    for (CRgbImage* chart : charts) chart->Create(talo::kChartSide, talo::kChartSide);
    // All three blanked before any bar is drawn, so charts passed twice still end up
    // as the fixed order (red, green, blue bars) leaves them.
    for (CRgbImage* chart : charts) chart->Clear();
    DrawBars(red, heights[0], kRedBars);
    DrawBars(green, heights[1], kGreenBars);
    DrawBars(blue, heights[2], kBlueBars);
}
