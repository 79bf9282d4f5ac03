#pragma once
// The rows of the image core's YCbCr conversions: the byte rule of
// image/ColorFormulas.h applied in place to stored pixels (blue, green, red), byte
// for byte the same as the rule, in the vector instructions of the processor
// (image/VectorTarget.h).

#include <cstddef>
#include <cstdint>

namespace talo {

// RGB to Y, Cr, Cb in the red, green and blue slots, over `pixels` pixels from `row`.
void RgbToYCbCrRow(std::uint8_t* row, std::size_t pixels);

// Y, Cr, Cb in the red, green and blue slots back to RGB.
void YCbCrToRgbRow(std::uint8_t* row, std::size_t pixels);

}  // namespace talo
