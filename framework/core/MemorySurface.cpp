/*
 * Draws 24-bit DIBs into a tightly packed RGB buffer. The constructor sizes and fills the buffer,
 * and StretchDib then overwrites pixels in place. It clips the destination once before its loops,
 * but tests the source per row and per pixel. Offsets are computed from m_width, so it must stay
 * in step with the size of m_bits.
 */
#include "framework/core/MemorySurface.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Index of the nearest source sample for destination offset u of `dest` samples.
std::int64_t Nearest(std::int64_t u, std::int64_t src, std::int64_t dest) { return (2 * u + 1) * src / (2 * dest); }

// Bytes per DIB row, padded to a multiple of four: width 3 needs 9 bytes and takes 12.
std::int64_t Stride24(std::int64_t width) { return (width * 3 + 3) / 4 * 4; }

}  // namespace

CMemorySurface::CMemorySurface(int width, int height, RgbColour fill) : m_width(width), m_height(height) {
    // Must precede the casts to size_t, which would turn a negative size into a huge one.
    if (width < 0 || height < 0) throw std::invalid_argument("CMemorySurface: negative size");
    m_bits.resize(std::size_t(width) * std::size_t(height) * 3);
    Fill(fill);
}

// The caller must keep x and y inside the surface; the index is not checked.
RgbColour CMemorySurface::GetPixel(int x, int y) const {
    const std::uint8_t* p = &m_bits[(std::size_t(y) * std::size_t(m_width) + std::size_t(x)) * 3];
    return {p[0], p[1], p[2]};
}

void CMemorySurface::Fill(RgbColour colour) {
    for (std::size_t i = 0; i < m_bits.size(); i += 3) {
        m_bits[i] = colour.red;
        m_bits[i + 1] = colour.green;
        m_bits[i + 2] = colour.blue;
    }
}

// Returns srcHeight if at least one pixel was written, otherwise 0.
int CMemorySurface::StretchDib(const DibStretch& s) {
    if (s.bits == nullptr || s.info == nullptr) return 0;
    if (s.info->biBitCount != 24 || s.info->biCompression != BI_RGB) return 0;
    if (s.destWidth <= 0 || s.destHeight <= 0 || s.srcWidth <= 0 || s.srcHeight <= 0) return 0;
    const std::int64_t bitmapWidth = s.info->biWidth;
    const std::int64_t bitmapHeight = s.info->biHeight;
    if (bitmapWidth <= 0 || bitmapHeight <= 0) return 0;
    const std::int64_t stride = Stride24(bitmapWidth);

    // Clip the destination rectangle to the surface, in 64-bit so the sums cannot overflow.
    const std::int64_t x0 = std::max<std::int64_t>(s.destX, 0);
    const std::int64_t y0 = std::max<std::int64_t>(s.destY, 0);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{s.destX} + s.destWidth, m_width);
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{s.destY} + s.destHeight, m_height);
    bool drew = false;
    for (std::int64_t dy = y0; dy < y1; ++dy) {
        const std::int64_t fromTop = Nearest(dy - s.destY, s.srcHeight, s.destHeight);
        // With srcY 0, srcHeight 4 and destHeight 2, the two destination rows give fromTop 1 and
        // 3, so DIB rows 2 and 0.
        const std::int64_t row = std::int64_t{s.srcY} + s.srcHeight - 1 - fromTop;  // DIB rows count up
        if (row < 0 || row >= bitmapHeight) continue;
        const std::uint8_t* source = s.bits + row * stride;
        std::uint8_t* out = &m_bits[std::size_t(dy * m_width) * 3];
        for (std::int64_t dx = x0; dx < x1; ++dx) {
            const std::int64_t column = s.srcX + Nearest(dx - s.destX, s.srcWidth, s.destWidth);
            if (column < 0 || column >= bitmapWidth) continue;
            const std::uint8_t* bgr = source + column * 3;
            std::uint8_t* rgb = out + dx * 3;
            // The DIB stores blue first, the surface red first.
            rgb[0] = bgr[2];
            rgb[1] = bgr[1];
            rgb[2] = bgr[0];
            drew = true;
        }
    }
    return drew ? s.srcHeight : 0;
}
