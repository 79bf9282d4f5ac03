#pragma once
// Pictures between numpy's layout and the image core's: an array of height x width x 3
// bytes, red, green, blue, top row first, with any strides, against CRgbImage's rows
// (bottom-up, blue, green, red, padded to four bytes). No Python here: the module
// calls these with the interpreter's lock released.

#include <cstddef>
#include <cstdint>

#include "image/RgbImage.h"

// Where an array's bytes lie: element (y, x, c) at data + y * strides[0] + x *
// strides[1] + c * strides[2]. Strides may be negative, as numpy allows.
struct ArrayView {
    const std::uint8_t* data = nullptr;
    std::int64_t height = 0;
    std::int64_t width = 0;
    std::int64_t strides[3] = {0, 0, 0};
};

// Sizes image to the array's width and height and copies its pixels in. The caller has
// checked that both fit the image's 32-bit sizes; std::bad_alloc passes through.
void CopyArrayToImage(const ArrayView& array, CRgbImage& image);

// Copies the image's pixels into a C-ordered array of height x width x 3 bytes.
void CopyImageToArray(const CRgbImage& image, std::uint8_t* out);
