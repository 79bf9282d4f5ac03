#include <cstddef>

#include "image/ColorFormulas.h"
#include "image/RgbImage.h"

namespace {

// Applies a per-pixel formula to every pixel in place. Each pixel depends only on its
// own bytes, so walking the stored rows in memory order gives the same result as any
// other order; the row padding is left alone.
template <typename Formula>
void ConvertEachPixel(CRgbImage& image, Formula formula) {
    const std::size_t width = static_cast<std::size_t>(image.GetWidth());
    const std::size_t stride = static_cast<std::size_t>(image.GetStride());
    const std::size_t height = static_cast<std::size_t>(image.GetHeight());
    if (width == 0 || height == 0) return;
    std::uint8_t* const pixels = image.GetPixels();
    for (std::size_t row = 0; row < height; ++row) {
        std::uint8_t* p = pixels + row * stride;
        for (std::size_t x = 0; x < width; ++x, p += 3) {
            // Stored order is blue, green, red.
            const talo::Rgb out = formula(talo::Rgb{p[2], p[1], p[0]});
            p[0] = out.blue;
            p[1] = out.green;
            p[2] = out.red;
        }
    }
}

}  // namespace

void CRgbImage::RgbToYCbCr() { ConvertEachPixel(*this, talo::RgbToYCbCrPixel); }

void CRgbImage::YCbCrToRgb() { ConvertEachPixel(*this, talo::YCbCrToRgbPixel); }
