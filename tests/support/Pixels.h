#pragma once
// The colour of an image's pixel at a top-down position, as the tests compare it.

#include <cstdint>
#include <ostream>

#include "image/RgbImage.h"
#include "tests/support/BmpBytes.h"

namespace talo_test {

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << int(c.red) << "," << int(c.green) << "," << int(c.blue);
}

inline Rgb PixelAt(const CRgbImage& image, std::int32_t x, std::int32_t y) {
    Rgb c{};
    image.GetPixel(x, y, c.red, c.green, c.blue);
    return c;
}

}  // namespace talo_test
