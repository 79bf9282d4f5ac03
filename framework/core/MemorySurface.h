#pragma once
// CMemorySurface: a drawing surface that is a pixel buffer in memory, for drawing
// without a window (tests, tools). Pixels are held top-down, row 0 at the top, three
// bytes each in the order red, green, blue, with no row padding.
//
// StretchDib maps the source rectangle onto the destination rectangle by nearest pixel.
// With u = dx - destX and v = dy - destY (0 <= u < destWidth, 0 <= v < destHeight),
// destination pixel (dx, dy) takes
//     column  srcX + floor((2u + 1) * srcWidth / (2 * destWidth))
//     row     floor((2v + 1) * srcHeight / (2 * destHeight)) counted down from the
//             source rectangle's top row, i.e. DIB row srcY + srcHeight - 1 - that,
// that is the source pixel whose area holds the destination pixel's centre. The top row
// of the source rectangle lands on the top row of the destination rectangle.
// Destination pixels outside the surface, and those whose source pixel lies outside the
// bitmap, are left as they were. A rectangle with a zero or negative width or height,
// and a bitmap that is not bottom-up 24-bit uncompressed, draw nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/core/DrawingSurface.h"

struct RgbColour {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const RgbColour&, const RgbColour&) = default;
};

class CMemorySurface : public CDrawingSurface {
public:
    // A width x height surface filled with the given colour (black by default).
    CMemorySurface(int width, int height, RgbColour fill = {});

    int StretchDib(const DibStretch& stretch) override;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    RgbColour GetPixel(int x, int y) const;
    void Fill(RgbColour colour);
    // Rows top-down, 3 * width bytes each: red, green, blue.
    const std::uint8_t* GetBits() const { return m_bits.data(); }

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_bits;
};
