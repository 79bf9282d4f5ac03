#include <cstddef>

#include "image/RgbImage.h"
#include "image/YCbCrRows.h"
#include "platform/ParallelRows.h"

namespace {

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

void CRgbImage::RgbToYCbCr() { ConvertEachRow(*this, talo::RgbToYCbCrRow); }

void CRgbImage::YCbCrToRgb() { ConvertEachRow(*this, talo::YCbCrToRgbRow); }
