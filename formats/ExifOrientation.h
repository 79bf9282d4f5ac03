#pragma once
// The EXIF orientation of a photo (TIFF tag 0x0112) and where it puts each stored
// pixel, as image viewers apply it.

#include <cstdint>
#include <span>

// 1 to 8 as stored in the APP1 "Exif" segment whose payload is app1; 1 (as stored)
// when the segment holds none, or none that is valid.
int ExifOrientation(std::span<const std::uint8_t> app1);

// True when the orientation swaps width and height (5 to 8).
constexpr bool SwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// Where the stored pixel (x, y) of a width x height picture is shown, top-down.
struct ShownAt {
    std::int64_t x, y;
};
constexpr ShownAt ShownPosition(int orientation, std::int64_t x, std::int64_t y, std::int64_t width,
                                std::int64_t height) {
    switch (orientation) {
        case 2: return {width - 1 - x, y};               // mirrored left to right
        case 3: return {width - 1 - x, height - 1 - y};  // turned half round
        case 4: return {x, height - 1 - y};              // mirrored top to bottom
        case 5: return {y, x};                           // transposed
        case 6: return {height - 1 - y, x};              // turned a quarter clockwise
        case 7: return {height - 1 - y, width - 1 - x};  // transversed
        case 8: return {y, width - 1 - x};               // turned a quarter anticlockwise
        default: return {x, y};
    }
}
