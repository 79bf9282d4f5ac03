#pragma once
// CViewLayout: where the image view puts what it draws, in view pixels (logical
// units): the picture at the top-left corner at the current zoom, and under it the
// chart row, three 256 x 256 charts side by side at their own size whatever the
// zoom, with a band of the charts' labels (ticks and statistics) under them when one
// is asked for. The scrollable extent is what is drawn; nothing while there is nothing.
// It also maps a point of the view back to the picture pixel under it.

#include <cstdint>
#include <optional>

struct ViewPoint {
    std::int64_t x = 0, y = 0;
    friend bool operator==(const ViewPoint&, const ViewPoint&) = default;
};

struct ViewRect {
    std::int64_t x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const ViewRect&, const ViewRect&) = default;
};

class CViewLayout {
public:
    static constexpr int kChartSide = 256;
    static constexpr int kCharts = 3;
    // The zoom steps of zoom in and out: from 1/64 to 32 times, doubling in three steps.
    static constexpr double kMinZoom = 1.0 / 64;
    static constexpr double kMaxZoom = 32.0;

    CViewLayout() = default;
    CViewLayout(std::int32_t pictureWidth, std::int32_t pictureHeight, bool charts, double zoom,
                int chartLabelsHeight = 0);

    double Zoom() const { return m_zoom; }
    // The picture at the zoom: each side rounded, at least one pixel while there is a picture.
    ViewRect Picture() const;
    // Chart i (0 red, 1 green, 2 blue) under the picture; empty without charts.
    ViewRect Chart(int index) const;
    // The band of labels under the charts, as wide as the three; empty without charts.
    ViewRect ChartLabels() const;
    // Everything drawn: the extent of the scroll view.
    ViewRect Extent() const;
    // The picture pixel under a view point, none outside the picture.
    std::optional<ViewPoint> PicturePixelAt(double viewX, double viewY) const;

    // The zoom after one step in or out from zoom (steps of 2^(1/3) snapped to the
    // powers of two and 1), kept within kMinZoom..kMaxZoom.
    static double ZoomIn(double zoom);
    static double ZoomOut(double zoom);
    // The largest zoom at which the whole picture fits in the window, at most 1.
    static double FitZoom(std::int32_t pictureWidth, std::int32_t pictureHeight, int windowWidth, int windowHeight);

private:
    std::int64_t m_width = 0, m_height = 0;
    bool m_charts = false;
    double m_zoom = 1.0;
    std::int64_t m_labelsHeight = 0;
};
