#pragma once
// Size arithmetic for images, in 64-bit with explicit overflow checks, in one place.

#include <cstdint>
#include <optional>

namespace talo {

// The largest 24-bit pixel buffer (stride x height) that a reader accepts from a file.
// It refuses 3,000,000 x 2,000,000 and accepts 20,000 x 20,000.
inline constexpr std::int64_t kMaxReaderImageBytes = 2'147'483'647;

// Bytes per stored 24-bit row: width x 3 rounded up to a multiple of 4.
// Empty for a negative width or one whose stride does not fit 32 bits.
constexpr std::optional<std::int32_t> Stride24(std::int32_t width) {
    if (width < 0) return std::nullopt;
    const std::int64_t stride = ((std::int64_t{width} * 3 + 3) / 4) * 4;
    if (stride > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(stride);
}

// stride x height of a 24-bit buffer; empty when a size is negative or the product
// exceeds limit.
constexpr std::optional<std::int64_t> Buffer24Bytes(std::int32_t width, std::int32_t height,
                                                    std::int64_t limit = INT64_MAX) {
    const auto stride = Stride24(width);
    if (!stride || height < 0) return std::nullopt;
    if (height != 0 && *stride > limit / height) return std::nullopt;
    return std::int64_t{*stride} * height;
}

}  // namespace talo
