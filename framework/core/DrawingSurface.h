#pragma once
// CDrawingSurface: what a device context is to the image code, a target that can
// take a stretched bottom-up 24-bit bitmap. StretchDIBits is the one drawing call.

#include <cstdint>

#include "framework/core/BitmapRecords.h"

// Everything one stretch needs; the rectangles are in the surface's units.
struct DibStretch {
    int destX = 0, destY = 0, destWidth = 0, destHeight = 0;
    int srcX = 0, srcY = 0, srcWidth = 0, srcHeight = 0;  // srcY counts from the bottom row, as DIBs do
    const std::uint8_t* bits = nullptr;                   // bottom-up rows of info->biWidth pixels
    const BITMAPINFOHEADER* info = nullptr;               // biBitCount 24, BI_RGB
};

class CDrawingSurface {
public:
    virtual ~CDrawingSurface() = default;
    // Draws the source rectangle of the bitmap scaled onto the destination rectangle.
    // Returns the number of source scan lines drawn, 0 when nothing was drawn.
    virtual int StretchDib(const DibStretch& stretch) = 0;
};

// The drawing call. Only DIB_RGB_COLORS and SRCCOPY are supported; anything else draws nothing.
int StretchDIBits(CDrawingSurface* surface, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFOHEADER* info, std::uint32_t usage,
                  std::uint32_t rop);
