/*
 * Turns away every call outside the one supported form, an uncompressed 24-bit bitmap drawn with
 * DIB_RGB_COLORS and SRCCOPY, then packs the arguments into a DibStretch and returns what the
 * surface's StretchDib returns. Rectangles pass through as given, zero sizes included.
 */
#include "framework/core/DrawingSurface.h"

int StretchDIBits(CDrawingSurface* surface, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFOHEADER* info, std::uint32_t usage,
                  std::uint32_t rop) {
    if (surface == nullptr || bits == nullptr || info == nullptr) return 0;
    if (usage != DIB_RGB_COLORS || rop != SRCCOPY) return 0;
    if (info->biBitCount != 24 || info->biCompression != BI_RGB) return 0;
    DibStretch s;
    s.destX = xDest;
    s.destY = yDest;
    s.destWidth = destWidth;
    s.destHeight = destHeight;
    s.srcX = xSrc;
    s.srcY = ySrc;
    s.srcWidth = srcWidth;
    s.srcHeight = srcHeight;
    s.bits = static_cast<const std::uint8_t*>(bits);
    s.info = info;
    return surface->StretchDib(s);
}
