#pragma once
// An independent reading of a BMP file's bytes, by the reader's rules, for harnesses
// to hold LoadBmp's result against. Deliberately plain: it decodes pixel by pixel
// from the byte array and shares no code with the reader.

#include <cstddef>
#include <cstdint>

#include "image/RgbImage.h"

struct BmpDeclaration {
    bool acceptable = false;  // the reader must return true exactly for these
    std::int32_t width = 0;
    std::int32_t height = 0;  // absolute: the image is always bottom-up
    bool topDown = false;
    std::int64_t pixelCount = 0;
};

// What the headers in data declare, and whether the reader must accept them.
BmpDeclaration DeclareBmp(const std::uint8_t* data, std::size_t size);

// Aborts unless every pixel of image is the one the file's bytes define: palette
// entries at 14 + biSize counted only before bfOffBits, indices past them black,
// pixels past the end of the file black. Pixels whose bytes the file only partly
// holds are not judged.
void CheckBmpPicture(const std::uint8_t* data, std::size_t size, const BmpDeclaration& declared,
                     const CRgbImage& image);
