#include <cstddef>

#include "framework/ParallelRows.h"
#include "image/ColorFormulas.h"
#include "image/RgbImage.h"
#include "image/VectorClones.h"

namespace {

// Applies a per-pixel formula to the first `pixels` pixels of one stored row. Written
// as a plain indexed loop over whole pixels so that the compiler turns it into vector
// code (this file is built with -O3); each lane still computes the formula's own
// double operations in their written order.
template <typename Formula>
inline void ConvertRow(std::uint8_t* row, std::size_t pixels, Formula formula) {
    for (std::size_t x = 0; x < pixels; ++x) {
        // Stored order is blue, green, red.
        const talo::Rgb out = formula(talo::Rgb{row[3 * x + 2], row[3 * x + 1], row[3 * x]});
        row[3 * x] = out.blue;
        row[3 * x + 1] = out.green;
        row[3 * x + 2] = out.red;
    }
}

TALO_VECTOR_CLONES void ForwardRow(std::uint8_t* row, std::size_t pixels) {
    ConvertRow(row, pixels, talo::RgbToYCbCrPixel);
}

TALO_VECTOR_CLONES void InverseRow(std::uint8_t* row, std::size_t pixels) {
    ConvertRow(row, pixels, talo::YCbCrToRgbPixel);
}

// Each pixel depends only on its own bytes, so walking the stored rows in memory order,
// or a range of rows per thread, gives the same result as any other order; the row
// padding is left alone.
void ConvertEachRow(CRgbImage& image, void (*convertRow)(std::uint8_t*, std::size_t)) {
    const std::size_t width = static_cast<std::size_t>(image.GetWidth());
    const std::size_t stride = static_cast<std::size_t>(image.GetStride());
    const std::size_t height = static_cast<std::size_t>(image.GetHeight());
    if (width == 0 || height == 0) return;
    std::uint8_t* const pixels = image.GetPixels();
    talo::ForEachRange(height, talo::RangesFor(height, stride), [&](std::size_t, std::size_t begin, std::size_t end) {
        // Rows without padding lie end to end: one call covers them all.
        if (stride == width * 3) {
            convertRow(pixels + begin * stride, width * (end - begin));
            return;
        }
        for (std::size_t row = begin; row < end; ++row) convertRow(pixels + row * stride, width);
    });
}

}  // namespace

void CRgbImage::RgbToYCbCr() { ConvertEachRow(*this, ForwardRow); }

void CRgbImage::YCbCrToRgb() { ConvertEachRow(*this, InverseRow); }
