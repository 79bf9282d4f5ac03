/*
 * Counts a picture's three channels, keeps the counts and derives from them the statistics, the
 * chart pictures, the CSV text and the readout. Count fills the counts and statistics and ends in
 * SetScale, which draws the charts; a later SetScale redraws from the same counts without the
 * picture. Blank empties the counts but leaves the charts at their size, so the row keeps its
 * place. The layout helpers at the top serve Height, HitTest and PaintLabels alike, so that size,
 * hit area and drawing agree.
 */
#include "app/HistogramPane.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QString>

#include <algorithm>
#include <cstdio>

#include "analysis/Histogram.h"
#include "analysis/HistogramChart.h"
#include "analysis/HistogramCsv.h"
#include "analysis/YCbCrCounts.h"

namespace {

// Tick values double as column offsets, one column a value, so the last is 255 and stays inside
// its chart's 256 columns.
constexpr int kTickValues[] = {0, 64, 128, 192, 255};
constexpr int kTickGap = 1;     // background rows between a chart and its ticks
constexpr int kTickLength = 4;  // the tick marks' height
constexpr int kStatisticsLines = 4;
constexpr int kTextPadding = 2;
constexpr int kEdgeInset = 4;  // between the labels 255 and 0 of neighbouring charts

// Read from the application font at each call, the same font PaintLabels sets, so Height leaves
// room for the lines that are drawn.
int LineHeight() { return QFontMetrics(QGuiApplication::font()).lineSpacing(); }

// The top of the tick labels, and of the first statistics line, below a chart's top.
int LabelsTop() { return CHistogramPane::kChartSide + kTickGap + kTickLength; }
// With a line height of 15 the labels start at 256 + 1 + 4 = 261 and the statistics at 261 + 15 +
// 2 = 278; Height is then 278 + 4 * 15 = 338.
int StatisticsTop() { return LabelsTop() + LineHeight() + kTextPadding; }

// 1234567 as "1,234,567".
std::string Grouped(std::uint64_t value) {
    std::string digits = std::to_string(value);
    // Works from the right so that positions still to come do not shift: 1234567 has 7 digits, a
    // comma goes in at 4, then at 1. The index is signed because three digits or fewer start at
    // zero or below and must skip the loop.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(std::size_t(at), ",");
    return digits;
}

// The format must take exactly one double; text beyond 63 characters is cut off.
std::string Fixed(double value, const char* format) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

void CHistogramPane::Count(const CRgbImage& picture, const std::optional<PixelRegion>& region, HistogramKind kind,
                           ChartScale scale) {
    m_pictureWidth = picture.GetWidth();
    m_pictureHeight = picture.GetHeight();
    const PixelRegion whole = WholePicture(m_pictureWidth, m_pictureHeight);
    const PixelRegion counted = region ? ClipRegion(*region, m_pictureWidth, m_pictureHeight) : whole;
    // A region that covers the whole picture after clipping is kept as nullopt, so CountedText
    // names it as the whole picture.
    m_region = region && counted != whole ? std::optional<PixelRegion>(counted) : std::nullopt;
    switch (kind) {
        case HistogramKind::Rgb: {
            const ChannelCounts counts = CountChannels(picture, counted);
            m_counts = {counts.red, counts.green, counts.blue};
            break;
        }
        case HistogramKind::YCbCr: {
            const YCbCrCounts counts = CountYCbCr(picture, counted);
            m_counts = {counts.y, counts.cb, counts.cr};
            break;
        }
    }
    m_kind = kind;
    // Set before SetScale, which draws nothing while this is false; the kind is set before it too,
    // as it picks the bar colours.
    m_built = true;
    for (std::size_t i = 0; i < m_counts.size(); ++i) m_statistics[i] = ComputeChannelStatistics(m_counts[i]);
    SetScale(scale);
}

void CHistogramPane::SetScale(ChartScale scale) {
    // Remembered even when there are no counts to draw.
    m_scale = scale;
    if (!m_built) return;
    const BarColour rgb[] = {kRedBars, kGreenBars, kBlueBars};
    const BarColour ycc[] = {kGreyBars, kBlueBars, kRedBars};  // Y grey, Cb blue, Cr red
    for (std::size_t i = 0; i < m_charts.size(); ++i) {
        DrawHistogramChart(m_counts[i], scale, m_kind == HistogramKind::Rgb ? rgb[i] : ycc[i], m_charts[i]);
    }
}

void CHistogramPane::Blank() {
    m_built = false;
    m_region.reset();
    m_counts = {};
    m_statistics = {};
    for (CRgbImage& chart : m_charts) chart.Clear();
}

std::string CHistogramPane::ChannelName(int index) const {
    static const char* const rgb[] = {"빨강", "초록", "파랑"};
    static const char* const ycc[] = {"Y", "Cb", "Cr"};
    return (m_kind == HistogramKind::Rgb ? rgb : ycc)[Index(index)];
}

int CHistogramPane::Height() { return StatisticsTop() + kStatisticsLines * LineHeight(); }

std::optional<ChartHit> CHistogramPane::HitTest(int x, int y) {
    // The ticks' rows count as part of the chart, so y may reach 260. A point at x = 300 is chart
    // 1, value 44.
    if (x < 0 || x >= Width() || y < 0 || y >= LabelsTop()) return std::nullopt;
    return ChartHit{x / kChartSide, x % kChartSide};
}

std::string CHistogramPane::CountedText() const {
    if (!m_region) return "전체 영상 " + std::to_string(m_pictureWidth) + " × " + std::to_string(m_pictureHeight);
    return "영역 (" + std::to_string(m_region->x) + ", " + std::to_string(m_region->y) + ") " +
           std::to_string(m_region->width) + " × " + std::to_string(m_region->height);
}

std::string CHistogramPane::Readout(const ChartHit& hit) const {
    const std::int32_t count = m_counts[Index(hit.chart)][std::size_t(hit.value)];
    const auto& stats = m_statistics[Index(hit.chart)];
    std::string text = ChannelName(hit.chart) + " " + std::to_string(hit.value) + ": " +
                       Grouped(static_cast<std::uint64_t>(count)) + " 화소";
    // Without statistics no pixel was counted, and the share is left out rather than divided by
    // zero. 1234 of 38442 pixels reads 3.21%; the 100.0 makes the product a double, so a large
    // count cannot overflow.
    if (stats) text += " (" + Fixed(100.0 * count / static_cast<double>(stats->pixelCount), "%.2f") + "%)";
    return text + " — " + CountedText();
}

std::string CHistogramPane::Csv() const {
    switch (m_kind) {
        case HistogramKind::Rgb: return HistogramCsv(ChannelCounts{m_counts[0], m_counts[1], m_counts[2]});
        case HistogramKind::YCbCr: return HistogramCsv(YCbCrCounts{m_counts[0], m_counts[1], m_counts[2]});
    }
    return {};
}

CRgbImage CHistogramPane::ChartRow() const {
    CRgbImage row(Width(), kChartSide);
    row.Clear();
    const std::size_t chartBytes = std::size_t{kChartSide} * 3;
    for (std::size_t i = 0; i < m_charts.size(); ++i) {
        // A chart that has not been drawn yet has no pixels to copy; its third of the row stays as
        // Clear left it.
        if (m_charts[i].GetWidth() != kChartSide || m_charts[i].GetHeight() != kChartSide) continue;
        for (int y = 0; y < kChartSide; ++y) {
            const std::uint8_t* from = m_charts[i].GetPixels() + std::size_t(y) * std::size_t(m_charts[i].GetStride());
            // Each chart row is 768 bytes, so chart 2 starts at byte 1536 of the row. Source and
            // target use the same stored row number, which keeps the vertical order whichever way
            // rows are stored; each side uses its own stride.
            std::uint8_t* to = row.GetPixels() + std::size_t(y) * std::size_t(row.GetStride()) + i * chartBytes;
            std::copy(from, from + chartBytes, to);
        }
    }
    return row;
}

void CHistogramPane::PaintLabels(QPainter& painter, int left, int top) const {
    // A blanked pane still passes here and gets its ticks and value labels; only the statistics
    // further down need counts.
    if (!Shown()) return;
    painter.save();
    const QColor ink = QGuiApplication::palette().color(QPalette::Text);
    painter.setPen(ink);
    painter.setFont(QGuiApplication::font());
    const QFontMetrics metrics(painter.font());
    const int lineHeight = LineHeight();
    for (int chart = 0; chart < kCharts; ++chart) {
        const int x0 = left + chart * kChartSide;
        const int tickTop = top + kChartSide + kTickGap;
        for (const int value : kTickValues) {
            painter.fillRect(x0 + value, tickTop, 1, kTickLength, ink);
            const QString label = QString::number(value);
            const int width = metrics.horizontalAdvance(label);
            // Labels stay inside their chart's columns, 0 and 255 a little in from the
            // edge that two charts share, so that they do not read as one number.
            const int textLeft = value == 0     ? x0 + kEdgeInset
                                 : value == 255 ? x0 + kChartSide - kEdgeInset - width
                                                : x0 + value - width / 2;
            painter.drawText(QRect(textLeft, top + LabelsTop(), width, lineHeight), Qt::AlignLeft | Qt::AlignTop,
                             label);
        }
        if (!m_built) continue;
        const auto& stats = m_statistics[Index(chart)];
        std::string lines[kStatisticsLines];
        // A channel with no counted pixel has only its name and a zero count; the other three
        // lines stay empty strings.
        if (!stats) {
            lines[0] = ChannelName(chart) + " · 화소 수 0";
        } else {
            lines[0] = ChannelName(chart) + " · 화소 수 " + Grouped(stats->pixelCount);
            lines[1] = "평균 " + Fixed(stats->mean, "%.3f") + "   표준 편차 " + Fixed(stats->standardDeviation, "%.3f");
            lines[2] = "중앙값 " + std::to_string(stats->median) + "   최빈값 " + std::to_string(stats->mode);
            lines[3] = "최솟값 " + std::to_string(stats->minimum) + "   최댓값 " + std::to_string(stats->maximum);
        }
        for (int line = 0; line < kStatisticsLines; ++line) {
            painter.drawText(QRect(x0 + kTextPadding, top + StatisticsTop() + line * lineHeight,
                                   kChartSide - 2 * kTextPadding, lineHeight),
                             Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(lines[line]));
        }
    }
    painter.restore();
}
