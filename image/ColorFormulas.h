#pragma once
// The per-pixel colour formulas (BT.601 studio range, coefficients to three decimals),
// as the byte rule defines them: each product and sum rounded to double in the order
// written, truncation toward zero, then clamping to 0-255. This is the reference that
// every faster path must match byte for byte; it relies on -ffp-contract=off.

#include <algorithm>
#include <cstdint>

namespace talo {

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// Truncates toward zero to 32 bits, then clamps to a byte. Callers pass values well
// inside the 32-bit range (the formulas stay within -600..600).
inline std::uint8_t TruncateToByte(double value) {
    const auto truncated = static_cast<std::int32_t>(value);
    return static_cast<std::uint8_t>(std::clamp(truncated, 0, 255));
}

// RGB to (Y, Cr, Cb), returned in the red, green and blue slots in that order.
inline Rgb RgbToYCbCrPixel(Rgb in) {
    const double r = in.red;
    const double g = in.green;
    const double b = in.blue;
    const double y = r * 0.257 + g * 0.504 + b * 0.098 + 16.0;
    const double cr = r * 0.439 - g * 0.368 - b * 0.071 + 128.0;
    const double cb = r * (-0.148) - g * 0.291 + b * 0.439 + 128.0;
    return {TruncateToByte(y), TruncateToByte(cr), TruncateToByte(cb)};
}

// (Y, Cr, Cb) held in the red, green and blue slots back to RGB.
inline Rgb YCbCrToRgbPixel(Rgb in) {
    // The offsets are taken off in integers, before any conversion to double.
    const double y = in.red - 16;
    const double cr = in.green - 128;
    const double cb = in.blue - 128;
    const double r = y * 1.164 + cr * 1.596;
    const double g = y * 1.164 - cr * 0.813 - cb * 0.392;
    const double b = y * 1.164 + cb * 2.017;
    return {TruncateToByte(r), TruncateToByte(g), TruncateToByte(b)};
}

}  // namespace talo
