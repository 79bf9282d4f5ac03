#include "framework/QtSurface.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRect>
#include <QTransform>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Index of the source pixel whose area holds the centre of destination pixel d
// (0-based) of destLength; CMemorySurface uses the same rule.
std::int64_t NearestSource(std::int64_t d, std::int64_t destLength, std::int64_t srcLength) {
    return (2 * d + 1) * srcLength / (2 * destLength);
}

// The part of the painter's logical plane that can reach the device.
QRect ExposedRect(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    const QRectF deviceRect(0, 0, device->width(), device->height());
    bool invertible = false;
    const QTransform inverse = painter.combinedTransform().inverted(&invertible);
    if (!invertible) return {};
    QRectF exposed = inverse.mapRect(deviceRect);
    if (painter.hasClipping()) exposed &= painter.clipBoundingRect();
    return exposed.toAlignedRect();
}

std::uint32_t Rgb32(const std::uint8_t* bgr) {
    return 0xFF000000u | std::uint32_t{bgr[2]} << 16 | std::uint32_t{bgr[1]} << 8 | bgr[0];
}

}  // namespace

int CQtSurface::StretchDib(const DibStretch& s) {
    if (s.bits == nullptr || s.info == nullptr) return 0;
    const BITMAPINFOHEADER& info = *s.info;
    if (info.biBitCount != 24 || info.biCompression != BI_RGB) return 0;
    if (info.biWidth <= 0 || info.biHeight <= 0) return 0;  // bottom-up DIBs only
    if (s.destWidth <= 0 || s.destHeight <= 0 || s.srcWidth <= 0 || s.srcHeight <= 0) return 0;

    // Clip the destination to what the painter shows; 64-bit so no edge can overflow.
    const QRect exposed = ExposedRect(m_painter);
    if (exposed.isEmpty()) return 0;
    std::int64_t left = std::max<std::int64_t>(s.destX, exposed.left());
    std::int64_t top = std::max<std::int64_t>(s.destY, exposed.top());
    std::int64_t right = std::min<std::int64_t>(std::int64_t{s.destX} + s.destWidth, std::int64_t{exposed.right()} + 1);
    std::int64_t bottom =
        std::min<std::int64_t>(std::int64_t{s.destY} + s.destHeight, std::int64_t{exposed.bottom()} + 1);

    // Destination pixels whose source lies outside the bitmap stay untouched. The
    // nearest-pixel maps only grow, so the pixels that remain form one rectangle.
    const auto column = [&](std::int64_t dx) { return s.srcX + NearestSource(dx - s.destX, s.destWidth, s.srcWidth); };
    const auto row = [&](std::int64_t dy) {  // DIB rows run bottom-up
        return std::int64_t{s.srcY} + s.srcHeight - 1 - NearestSource(dy - s.destY, s.destHeight, s.srcHeight);
    };
    while (left < right && column(left) < 0) ++left;
    while (left < right && column(right - 1) >= info.biWidth) --right;
    while (top < bottom && row(top) >= info.biHeight) ++top;
    while (top < bottom && row(bottom - 1) < 0) --bottom;
    if (left >= right || top >= bottom) return 0;

    const int width = static_cast<int>(right - left);
    const int height = static_cast<int>(bottom - top);
    QImage visible(width, height, QImage::Format_RGB32);
    if (visible.isNull()) return 0;

    const std::int64_t stride = (std::int64_t{info.biWidth} * 3 + 3) / 4 * 4;
    std::vector<std::int64_t> columns(static_cast<std::size_t>(width));
    for (int i = 0; i < width; ++i) columns[static_cast<std::size_t>(i)] = column(left + i) * 3;
    const bool oneToOne = s.srcWidth == s.destWidth;

    for (int r = 0; r < height; ++r) {
        const std::uint8_t* src = s.bits + row(top + r) * stride;
        auto* out = reinterpret_cast<std::uint32_t*>(visible.scanLine(r));
        if (oneToOne) {
            const std::uint8_t* p = src + columns[0];
            for (int i = 0; i < width; ++i, p += 3) out[i] = Rgb32(p);
            continue;
        }
        for (int i = 0; i < width; ++i) out[i] = Rgb32(src + columns[static_cast<std::size_t>(i)]);
    }

    m_painter.save();
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter.drawImage(QPoint(static_cast<int>(left), static_cast<int>(top)), visible);
    m_painter.restore();
    return s.srcHeight;
}
