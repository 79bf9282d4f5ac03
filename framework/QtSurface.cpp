#include "framework/QtSurface.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/ParallelRows.h"

namespace {

// Weights of one axis sum to this; the product of two axes' weights times 255 still
// fits 32 bits, and a uniform area keeps its exact value.
constexpr std::uint32_t kWeightOne = 4096;
constexpr int kWeightShift = 24;  // log2(kWeightOne * kWeightOne)

// How the output pixels [0, count) of one axis take their source pixels: output pixel
// i covers the source span [origin + i * step, origin + (i + 1) * step). Source
// indices outside [low, high) do not exist. Nearest: the one pixel under the centre;
// average: every pixel the span touches, weighted by the part it covers.
struct AxisTaps {
    std::vector<std::int64_t> first;   // per output pixel: its first source index
    std::vector<std::uint32_t> start;  // per output pixel: its first weight in weights
    std::vector<std::uint32_t> weights;
    std::size_t begin = 0, end = 0;  // the output pixels that have a source pixel
    bool single = true;              // one tap everywhere
};

AxisTaps BuildTaps(std::int64_t count, double origin, double step, std::int64_t low, std::int64_t high, bool average) {
    AxisTaps taps;
    const auto n = static_cast<std::size_t>(std::max<std::int64_t>(count, 0));
    taps.first.resize(n);
    taps.start.resize(n + 1);
    const bool shrink = average && step > 1.0;
    taps.single = !shrink;
    std::size_t begin = n, end = 0;
    for (std::size_t i = 0; i < n; ++i) {
        taps.start[i] = static_cast<std::uint32_t>(taps.weights.size());
        if (!shrink) {
            const auto at = static_cast<std::int64_t>(std::floor(origin + (static_cast<double>(i) + 0.5) * step));
            taps.first[i] = at;
            if (at < low || at >= high) continue;
            taps.weights.push_back(kWeightOne);
        } else {
            const double a = std::max(origin + static_cast<double>(i) * step, static_cast<double>(low));
            const double b = std::min(origin + static_cast<double>(i + 1) * step, static_cast<double>(high));
            if (!(a < b)) continue;
            const auto from = static_cast<std::int64_t>(std::floor(a));
            const auto to = static_cast<std::int64_t>(std::ceil(b));
            taps.first[i] = from;
            // Rounded cumulative shares: the weights always add up to exactly kWeightOne.
            const double span = b - a;
            std::uint32_t given = 0;
            for (std::int64_t j = from; j < to; ++j) {
                const double covered = std::min(b, static_cast<double>(j + 1)) - a;
                const auto upTo = static_cast<std::uint32_t>(std::lround(covered / span * kWeightOne));
                taps.weights.push_back(upTo - given);
                given = upTo;
            }
        }
        begin = std::min(begin, i);
        end = i + 1;
    }
    taps.start[n] = static_cast<std::uint32_t>(taps.weights.size());
    taps.begin = begin < end ? begin : 0;
    taps.end = begin < end ? end : 0;
    return taps;
}

std::uint32_t Rgb32(const std::uint8_t* bgr) {
    return 0xFF000000u | std::uint32_t{bgr[2]} << 16 | std::uint32_t{bgr[1]} << 8 | bgr[0];
}

// Fills image (columns cols.begin.., rows rows.begin..) from the bottom-up bitmap;
// rows' source indices count from the top of the source rectangle, whose bottom
// bitmap row is bottomRow + (its height - 1) ... as DIBs number them.
void Resample(const DibStretch& s, const AxisTaps& cols, const AxisTaps& rows, QImage& image) {
    const std::int64_t stride = (std::int64_t{s.info->biWidth} * 3 + 3) / 4 * 4;
    const std::int64_t topRow = std::int64_t{s.srcY} + s.srcHeight - 1;  // bitmap row of source row 0
    const auto rowBits = [&](std::int64_t t) { return s.bits + (topRow - t) * stride; };
    const std::size_t width = cols.end - cols.begin;
    const std::size_t height = rows.end - rows.begin;
    const std::size_t tapsPerPixel = cols.weights.size() / std::max<std::size_t>(cols.first.size(), 1) + 1;

    // A source row filtered across, kept while the next output rows still need it:
    // neighbouring output rows share most of their source rows.
    struct Across {
        std::int64_t row = -1;
        std::vector<std::uint32_t> sums;
    };
    // Where no column takes more than three source pixels (always, from the pyramid),
    // each takes exactly three, the missing ones the last again at weight 0: a loop
    // without branches.
    constexpr std::size_t kFixedTaps = 3;
    std::vector<std::int64_t> fixedAt;
    std::vector<std::uint32_t> fixedWeight;
    bool fixed = !cols.single;
    for (std::size_t x = cols.begin; fixed && x < cols.end; ++x)
        fixed = cols.start[x + 1] - cols.start[x] <= kFixedTaps;
    if (fixed) {
        fixedAt.resize(width * kFixedTaps);
        fixedWeight.resize(width * kFixedTaps);
        for (std::size_t i = 0; i < width; ++i) {
            const std::size_t x = cols.begin + i;
            const std::uint32_t n = cols.start[x + 1] - cols.start[x];
            for (std::uint32_t j = 0; j < kFixedTaps; ++j) {
                const std::uint32_t from = std::min(j, n - 1);
                fixedAt[i * kFixedTaps + j] = (cols.first[x] + from) * 3;
                fixedWeight[i * kFixedTaps + j] = j < n ? cols.weights[cols.start[x] + j] : 0;
            }
        }
    }
    const auto filterAcross = [&](std::int64_t t, Across& into) {
        into.row = t;
        into.sums.resize(width * 3);
        const std::uint8_t* src = rowBits(t);
        if (fixed) {
            const std::int64_t* at = fixedAt.data();
            const std::uint32_t* w = fixedWeight.data();
            std::uint32_t* out = into.sums.data();
            for (std::size_t i = 0; i < width; ++i, at += kFixedTaps, w += kFixedTaps, out += 3) {
                const std::uint8_t* p0 = src + at[0];
                const std::uint8_t* p1 = src + at[1];
                const std::uint8_t* p2 = src + at[2];
                out[0] = w[0] * p0[0] + w[1] * p1[0] + w[2] * p2[0];
                out[1] = w[0] * p0[1] + w[1] * p1[1] + w[2] * p2[1];
                out[2] = w[0] * p0[2] + w[1] * p1[2] + w[2] * p2[2];
            }
            return;
        }
        for (std::size_t i = 0; i < width; ++i) {
            const std::size_t x = cols.begin + i;
            const std::uint8_t* p = src + cols.first[x] * 3;
            std::uint32_t b = 0, g = 0, red = 0;
            for (std::uint32_t j = cols.start[x]; j < cols.start[x + 1]; ++j, p += 3) {
                const std::uint32_t wx = cols.weights[j];
                b += wx * p[0];
                g += wx * p[1];
                red += wx * p[2];
            }
            into.sums[3 * i] = b;
            into.sums[3 * i + 1] = g;
            into.sums[3 * i + 2] = red;
        }
    };
    const auto work = [&](std::size_t /*index*/, std::size_t from, std::size_t to) {
        std::vector<std::uint32_t> sums(cols.single && rows.single ? 0 : width * 3);
        constexpr std::size_t kKept = 4;  // more than the rows one output row spans after the pyramid
        Across kept[kKept];
        for (std::size_t r = from; r < to; ++r) {
            const std::size_t y = rows.begin + r;
            auto* out = reinterpret_cast<std::uint32_t*>(image.scanLine(static_cast<int>(r)));
            if (cols.single && rows.single) {
                const std::uint8_t* src = rowBits(rows.first[y]);
                for (std::size_t i = 0; i < width; ++i) out[i] = Rgb32(src + cols.first[cols.begin + i] * 3);
                continue;
            }
            std::fill(sums.begin(), sums.end(), 0u);
            for (std::uint32_t k = rows.start[y]; k < rows.start[y + 1]; ++k) {
                const std::uint32_t wy = rows.weights[k];
                if (wy == 0) continue;
                const std::int64_t t = rows.first[y] + (k - rows.start[y]);
                Across& across = kept[static_cast<std::size_t>(t) % kKept];
                if (across.row != t) filterAcross(t, across);
                const std::uint32_t* h = across.sums.data();
                for (std::size_t i = 0; i < width * 3; ++i) sums[i] += wy * h[i];
            }
            constexpr std::uint32_t half = std::uint32_t{1} << (kWeightShift - 1);
            for (std::size_t i = 0; i < width; ++i) {
                const std::uint32_t b = (sums[3 * i] + half) >> kWeightShift;
                const std::uint32_t g = (sums[3 * i + 1] + half) >> kWeightShift;
                const std::uint32_t red = (sums[3 * i + 2] + half) >> kWeightShift;
                out[i] = 0xFF000000u | red << 16 | g << 8 | b;
            }
        }
    };
    const std::size_t rowBytes = width * 4 * tapsPerPixel;
    talo::ForEachRange(height, talo::RangesFor(height, rowBytes), work);
}

// The device's own extent in its logical units: a widget's size, an image's size at
// its pixel ratio, a printer page.
QSizeF LogicalSize(const QPaintDevice& device) {
    switch (device.devType()) {
        case QInternal::Image: return static_cast<const QImage&>(device).deviceIndependentSize();
        case QInternal::Pixmap: return static_cast<const QPixmap&>(device).deviceIndependentSize();
        default: return QSizeF(device.width(), device.height());
    }
}

// The part of the device that the painter can reach, in device pixels.
QRectF ExposedDeviceRect(const QPainter& painter) {
    const QPaintDevice& device = *painter.device();
    QRectF exposed(QPointF(0, 0), LogicalSize(device) * device.devicePixelRatioF());
    if (painter.hasClipping()) exposed &= painter.combinedTransform().mapRect(painter.clipBoundingRect());
    return exposed;
}

// The pixels whose centres lie in [from, to).
std::int64_t FirstCentreIn(double from) { return static_cast<std::int64_t>(std::ceil(from - 0.5)); }

bool IsPage(const QPaintDevice& device) {
    return device.devType() == QInternal::Printer || device.devType() == QInternal::Picture;
}

// Pages get at most this many source pixels per inch of paper; more would only make
// the print job larger.
constexpr double kMaxPageDpi = 300.0;

}  // namespace

int CQtSurface::StretchDib(const DibStretch& s) {
    if (s.bits == nullptr || s.info == nullptr) return 0;
    const BITMAPINFOHEADER& info = *s.info;
    if (info.biBitCount != 24 || info.biCompression != BI_RGB) return 0;
    if (info.biWidth <= 0 || info.biHeight <= 0) return 0;  // bottom-up DIBs only
    if (s.destWidth <= 0 || s.destHeight <= 0 || s.srcWidth <= 0 || s.srcHeight <= 0) return 0;

    const QTransform toDevice = m_painter.combinedTransform();
    if (toDevice.type() > QTransform::TxScale || toDevice.m11() <= 0 || toDevice.m22() <= 0) return 0;
    const QRectF exposed = ExposedDeviceRect(m_painter);
    const QRectF dest = toDevice.mapRect(QRectF(s.destX, s.destY, s.destWidth, s.destHeight));
    if (exposed.isEmpty() || dest.isEmpty()) return 0;

    // Source columns count from the bitmap's left, source rows from the top of the
    // source rectangle; both limited to the pixels the bitmap has.
    const std::int64_t lowX = std::max<std::int64_t>(s.srcX, 0);
    const std::int64_t highX = std::min<std::int64_t>(std::int64_t{s.srcX} + s.srcWidth, info.biWidth);
    const std::int64_t lowT = std::max<std::int64_t>(0, std::int64_t{s.srcY} + s.srcHeight - info.biHeight);
    const std::int64_t highT = std::min<std::int64_t>(s.srcHeight, std::int64_t{s.srcY} + s.srcHeight);
    if (lowX >= highX || lowT >= highT) return 0;

    const double stepX = s.srcWidth / dest.width();
    const double stepY = s.srcHeight / dest.height();
    const QRectF shown = exposed & dest;
    if (shown.isEmpty()) return 0;

    if (!IsPage(*m_painter.device())) {
        // Straight to device pixels: those whose centres the destination holds.
        const std::int64_t left = FirstCentreIn(shown.left());
        const std::int64_t right = FirstCentreIn(shown.right());
        const std::int64_t top = FirstCentreIn(shown.top());
        const std::int64_t bottom = FirstCentreIn(shown.bottom());
        if (left >= right || top >= bottom) return 0;
        const AxisTaps cols = BuildTaps(right - left, s.srcX + (static_cast<double>(left) - dest.left()) * stepX, stepX,
                                        lowX, highX, m_average);
        const AxisTaps rows =
            BuildTaps(bottom - top, (static_cast<double>(top) - dest.top()) * stepY, stepY, lowT, highT, m_average);
        if (cols.begin >= cols.end || rows.begin >= rows.end) return 0;
        QImage visible(static_cast<int>(cols.end - cols.begin), static_cast<int>(rows.end - rows.begin),
                       QImage::Format_RGB32);
        if (visible.isNull()) return 0;
        Resample(s, cols, rows, visible);

        // Drawn one to one onto device pixels, past every transform but the pixel ratio's.
        const double ratio = m_painter.device()->devicePixelRatioF();
        visible.setDevicePixelRatio(ratio);
        m_painter.save();
        m_painter.resetTransform();
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        m_painter.drawImage(QPointF(static_cast<double>(left + static_cast<std::int64_t>(cols.begin)) / ratio,
                                    static_cast<double>(top + static_cast<std::int64_t>(rows.begin)) / ratio),
                            visible);
        m_painter.restore();
        return s.srcHeight;
    }

    // A page: the source pixels under the shown part, no more of them than the paper
    // can hold at kMaxPageDpi, drawn over their place and scaled by the painter.
    const auto x0 = static_cast<std::int64_t>(std::floor(s.srcX + (shown.left() - dest.left()) * stepX));
    const auto x1 = static_cast<std::int64_t>(std::ceil(s.srcX + (shown.right() - dest.left()) * stepX));
    const auto t0 = static_cast<std::int64_t>(std::floor((shown.top() - dest.top()) * stepY));
    const auto t1 = static_cast<std::int64_t>(std::ceil((shown.bottom() - dest.top()) * stepY));
    const std::int64_t fromX = std::max(x0, lowX), toX = std::min(x1, highX);
    const std::int64_t fromT = std::max(t0, lowT), toT = std::min(t1, highT);
    if (fromX >= toX || fromT >= toT) return 0;
    const QPaintDevice& page = *m_painter.device();
    const double inchesX = (toX - fromX) / stepX / std::max(1, page.logicalDpiX());
    const double inchesY = (toT - fromT) / stepY / std::max(1, page.logicalDpiY());
    const std::int64_t outW = std::clamp<std::int64_t>(std::llround(inchesX * kMaxPageDpi), 1, toX - fromX);
    const std::int64_t outH = std::clamp<std::int64_t>(std::llround(inchesY * kMaxPageDpi), 1, toT - fromT);
    const double pageStepX = static_cast<double>(toX - fromX) / static_cast<double>(outW);
    const double pageStepY = static_cast<double>(toT - fromT) / static_cast<double>(outH);
    const AxisTaps cols = BuildTaps(outW, static_cast<double>(fromX), pageStepX, lowX, highX, true);
    const AxisTaps rows = BuildTaps(outH, static_cast<double>(fromT), pageStepY, lowT, highT, true);
    QImage region(static_cast<int>(outW), static_cast<int>(outH), QImage::Format_RGB32);
    if (region.isNull()) return 0;
    Resample(s, cols, rows, region);
    const QRectF target(s.destX + (fromX - s.srcX) * (static_cast<double>(s.destWidth) / s.srcWidth),
                        s.destY + fromT * (static_cast<double>(s.destHeight) / s.srcHeight),
                        (toX - fromX) * (static_cast<double>(s.destWidth) / s.srcWidth),
                        (toT - fromT) * (static_cast<double>(s.destHeight) / s.srcHeight));
    m_painter.save();
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter.drawImage(target, region);
    m_painter.restore();
    return s.srcHeight;
}
