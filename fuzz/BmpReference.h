#pragma once
// An independent reading of a BMP file's bytes, by the reader's rules, for harnesses
// to hold LoadBmp's result against. Deliberately plain: it works out each pixel
// from the byte array on its own and shares no code with the reader.

#include <cstddef>
#include <cstdint>

#include "image/RgbImage.h"

struct BmpDeclaration {
    bool acceptable = false;  // the reader must return true exactly for these
    std::int32_t width = 0;
    std::int32_t height = 0;  // absolute: the image is always bottom-up
    bool topDown = false;
    std::int64_t pixelCount = 0;
    std::int64_t bufferBytes = 0;  // of the 24-bit image the reader builds
};

// What the headers in data declare, and whether the reader must accept them.
BmpDeclaration DeclareBmp(const std::uint8_t* data, std::size_t size);

// Aborts unless the pixels of image are those the file's bytes define: palette
// entries at 14 + biSize (3 bytes each under a 12-byte header) counted only before
// bfOffBits and only when the file holds them whole, indices past them black; masks
// scaled with rounding; RLE codes drawn with clipping, unwritten pixels showing entry
// 0; pixels the file holds only in part, or not at all, black. Pictures of more than
// maxFullPixels pixels are judged at a sample of places (corners, the ends of what the
// data reaches, the ends and middle of a spread of the rows it reaches, the ends of a
// spread of RLE's runs, and a spread of others), so that every run stays quick.
void CheckBmpPicture(const std::uint8_t* data, std::size_t size, const BmpDeclaration& declared, const CRgbImage& image,
                     std::int64_t maxFullPixels);
