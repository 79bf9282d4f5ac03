#pragma once
// CHistogramPane: the row of three charts under the picture, with what belongs to
// each chart: value ticks at 0, 64, 128, 192 and 255 under it, then its channel's
// statistics (pixel count, mean, standard deviation, median, minimum, maximum, mode,
// as talo-image histogram --stats computes them). It counts the red, green and blue
// values, or the Y, Cb and Cr bytes of the library's conversion, of the whole picture
// or of a region, keeps the counts so that a change of scale only redraws, and tells
// which chart and value a point of the row falls on.
//
// Positions are in the row's own pixels: (0, 0) is the top-left of the first chart.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "analysis/ChartScale.h"
#include "analysis/HistogramStatistics.h"
#include "analysis/PixelRegion.h"
#include "image/RgbImage.h"

class QPainter;

enum class HistogramKind { Rgb, YCbCr };

// Under a point of the row: chart 0 to 2 and the value of its column.
struct ChartHit {
    int chart = 0;
    int value = 0;
    friend bool operator==(const ChartHit&, const ChartHit&) = default;
};

class CHistogramPane {
public:
    static constexpr int kCharts = 3;
    static constexpr int kChartSide = 256;

    // Counts the picture, or the part of it inside region, and draws the charts at the
    // scale. An empty picture gives empty counts and black charts, as it always has.
    void Count(const CRgbImage& picture, const std::optional<PixelRegion>& region, HistogramKind kind,
               ChartScale scale);
    // Draws the kept counts again at another scale; nothing without counts.
    void SetScale(ChartScale scale);
    // Blackens the charts and forgets the counts, as an open does: the charts stay in
    // place, black, with no statistics, until counted again.
    void Blank();

    // Whether the row is shown (it has been counted since the start).
    bool Shown() const { return m_charts[0].GetWidth() > 0; }
    // Whether the charts hold counts (not blanked since).
    bool Built() const { return m_built; }
    HistogramKind Kind() const { return m_kind; }
    // The region that was counted, clipped to the picture; nullopt for the whole picture.
    const std::optional<PixelRegion>& CountedRegion() const { return m_region; }
    const CRgbImage& Chart(int index) const { return m_charts[Index(index)]; }
    const std::array<std::int32_t, 256>& Counts(int index) const { return m_counts[Index(index)]; }
    // Empty when the channel counted no pixel.
    const std::optional<ChannelStatistics>& Statistics(int index) const { return m_statistics[Index(index)]; }
    // "빨강", "초록", "파랑" or "Y", "Cb", "Cr".
    std::string ChannelName(int index) const;

    // The row's size: the charts, the ticks and the lines of statistics under them.
    static int Width() { return kCharts * kChartSide; }
    static int Height();
    // The band of ticks and statistics under the charts.
    static int LabelsHeight() { return Height() - kChartSide; }
    // The chart and value at a point of the row, when it falls on a chart or its ticks.
    static std::optional<ChartHit> HitTest(int x, int y);

    // "빨강 128: 1,234 화소 (3.21%)", and what was counted.
    std::string Readout(const ChartHit& hit) const;
    // "전체 영상 300 × 200" or "영역 (10, 20) 30 × 40".
    std::string CountedText() const;

    // The counts as CSV: "value,red,green,blue" or "value,y,cb,cr" and 256 rows, as
    // talo-image histogram --csv writes them.
    std::string Csv() const;
    // The three charts side by side, 768 x 256, as the row shows them.
    CRgbImage ChartRow() const;

    // The ticks and statistics; the charts themselves are drawn by the view, as
    // pictures, at (left, top + index * 256 ...) of its own drawing.
    void PaintLabels(QPainter& painter, int left, int top) const;

private:
    static std::size_t Index(int index) { return static_cast<std::size_t>(index); }

    bool m_built = false;
    HistogramKind m_kind = HistogramKind::Rgb;
    ChartScale m_scale = ChartScale::Range;
    std::optional<PixelRegion> m_region;
    std::int32_t m_pictureWidth = 0;
    std::int32_t m_pictureHeight = 0;
    std::array<std::array<std::int32_t, 256>, kCharts> m_counts{};
    std::array<std::optional<ChannelStatistics>, kCharts> m_statistics;
    std::array<CRgbImage, kCharts> m_charts;
};
