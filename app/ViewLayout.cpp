#include "app/ViewLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Zoom steps: powers of 2^(1/3), so that three steps double the size and 1 is a step.
constexpr int kStepsPerDoubling = 3;

// The step a zoom lies on or just above; zooms between steps (a fitted one) count as
// lying on the step below them.
constexpr double kOnStep = 0.05;  // the steps' rounding to 0.1 % moves them by less
double StepsOf(double zoom) { return std::log2(zoom) * kStepsPerDoubling; }

double ZoomOfStep(int step) {
    // Whole doublings exactly; the steps between rounded to a tenth of a percent.
    if (step % kStepsPerDoubling == 0) return std::ldexp(1.0, step / kStepsPerDoubling);
    return std::round(std::exp2(static_cast<double>(step) / kStepsPerDoubling) * 1000.0) / 1000.0;
}

std::int64_t Scaled(std::int64_t side, double zoom) {
    if (side <= 0) return 0;
    return std::max<std::int64_t>(1, std::llround(static_cast<double>(side) * zoom));
}

}  // namespace

CViewLayout::CViewLayout(std::int32_t pictureWidth, std::int32_t pictureHeight, bool charts, double zoom,
                         int chartLabelsHeight)
    : m_width(std::max(pictureWidth, 0)),
      m_height(std::max(pictureHeight, 0)),
      m_charts(charts),
      m_zoom(std::clamp(zoom, kMinZoom, kMaxZoom)),
      m_labelsHeight(charts ? std::max(chartLabelsHeight, 0) : 0) {
    if (m_width == 0 || m_height == 0) m_width = m_height = 0;
}

ViewRect CViewLayout::Picture() const { return {0, 0, Scaled(m_width, m_zoom), Scaled(m_height, m_zoom)}; }

ViewRect CViewLayout::Chart(int index) const {
    if (!m_charts || index < 0 || index >= kCharts) return {};
    return {std::int64_t{index} * kChartSide, Picture().height, kChartSide, kChartSide};
}

ViewRect CViewLayout::ChartLabels() const {
    if (!m_charts) return {};
    return {0, Picture().height + kChartSide, std::int64_t{kCharts} * kChartSide, m_labelsHeight};
}

ViewRect CViewLayout::Extent() const {
    if (m_width == 0 && !m_charts) return {};
    const ViewRect picture = Picture();
    const std::int64_t chartsWidth = m_charts ? std::int64_t{kCharts} * kChartSide : 0;
    return {0, 0, std::max(picture.width, chartsWidth), picture.height + (m_charts ? kChartSide + m_labelsHeight : 0)};
}

std::optional<ViewPoint> CViewLayout::PicturePixelAt(double viewX, double viewY) const {
    const ViewRect picture = Picture();
    if (picture.width == 0 || viewX < 0 || viewY < 0) return std::nullopt;
    if (viewX >= static_cast<double>(picture.width) || viewY >= static_cast<double>(picture.height)) {
        return std::nullopt;
    }
    // The same proportion the drawing uses: the picture's pixels spread over its rectangle.
    const auto x = static_cast<std::int64_t>(viewX * static_cast<double>(m_width) / static_cast<double>(picture.width));
    const auto y =
        static_cast<std::int64_t>(viewY * static_cast<double>(m_height) / static_cast<double>(picture.height));
    return ViewPoint{std::min(x, m_width - 1), std::min(y, m_height - 1)};
}

double CViewLayout::ZoomIn(double zoom) {
    const double steps = StepsOf(std::clamp(zoom, kMinZoom, kMaxZoom));
    return std::min(kMaxZoom, ZoomOfStep(static_cast<int>(std::floor(steps + kOnStep)) + 1));
}

double CViewLayout::ZoomOut(double zoom) {
    const double steps = StepsOf(std::clamp(zoom, kMinZoom, kMaxZoom));
    return std::max(kMinZoom, ZoomOfStep(static_cast<int>(std::ceil(steps - kOnStep)) - 1));
}

double CViewLayout::FitZoom(std::int32_t pictureWidth, std::int32_t pictureHeight, int windowWidth, int windowHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return 1.0;
    const double zoom = std::min(
        {1.0, static_cast<double>(windowWidth) / pictureWidth, static_cast<double>(windowHeight) / pictureHeight});
    return std::max(kMinZoom, zoom);
}
