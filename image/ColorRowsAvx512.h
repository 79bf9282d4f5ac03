#pragma once
// The colour conversions' rows in AVX-512 (F, BW, DQ, VL: every AVX-512 processor from
// Skylake-SP on), sixteen pixels at a time, for processors that have it. Both compute
// the byte rule exactly, by the integer formulation that image/ColorConversion.cpp
// describes.

#include <cstddef>
#include <cstdint>

namespace talo {

// Whether this processor runs the functions below.
bool HaveAvx512Rows();

// Convert the row's pixels in whole groups of sixteen and return how many were
// converted (the rest, fewer than sixteen, are the caller's).
std::size_t ForwardRowAvx512(std::uint8_t* row, std::size_t pixels);
std::size_t InverseRowAvx512(std::uint8_t* row, std::size_t pixels);

}  // namespace talo
