#pragma once
// A rectangle of a picture's pixels in top-down coordinates: (x, y) is its top-left
// pixel, and it holds width x height pixels.

#include <algorithm>
#include <cstdint>

struct PixelRegion {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool Empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const PixelRegion&, const PixelRegion&) = default;
};

// The whole of a picture of width x height.
inline PixelRegion WholePicture(std::int32_t width, std::int32_t height) { return {0, 0, width, height}; }

// The part of region that lies inside a picture of width x height; a region wholly
// outside it, or empty, becomes the empty region {0, 0, 0, 0}. Works in 64 bits, so
// no corner overflows.
inline PixelRegion ClipRegion(const PixelRegion& region, std::int32_t width, std::int32_t height) {
    const std::int64_t left = std::max<std::int64_t>(region.x, 0);
    const std::int64_t top = std::max<std::int64_t>(region.y, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{region.x} + std::max(region.width, 0), width);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{region.y} + std::max(region.height, 0), height);
    if (right <= left || bottom <= top) return {};
    return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), static_cast<std::int32_t>(right - left),
            static_cast<std::int32_t>(bottom - top)};
}
