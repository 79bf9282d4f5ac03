#pragma once
// The vector rows of the image core's YCbCr conversions (image/ColorConversion.cpp) in
// AVX-512 (F, BW, DQ, VL: every AVX-512 processor from Skylake-SP on), sixteen pixels a
// step. They live in the framework's core because they need the processor's
// intrinsics, which the image core, standard C++ only, does not include.
//
// Both compute the conversions' byte rule in the exact integer formulation that
// image/ColorConversion.cpp describes. A group of pixels of which that formulation
// leaves one open (a numerator that is a whole multiple of 1000, where the double rule
// may truncate one lower) is worked by the double rule itself, in double lanes.

#include <cstddef>
#include <cstdint>

namespace talo {

// Whether this processor runs the functions below.
bool HaveAvx512Rows();

// Convert the row's pixels (stored blue, green, red) in whole groups of sixteen, in
// place, and return how many were converted; the rest, fewer than sixteen, are the
// caller's. Forward: RGB to Y, Cr, Cb in the red, green and blue slots; inverse: back.
std::size_t ForwardRowAvx512(std::uint8_t* row, std::size_t pixels);
std::size_t InverseRowAvx512(std::uint8_t* row, std::size_t pixels);

}  // namespace talo
