/*
 * Works on its own copy of the picture, so the source is never changed. For Y, Cb or Cr that copy
 * is first converted in place; then one byte of each pixel is spread over all three, with the rows
 * split among ranges that may run in parallel.
 */
#include "analysis/ChannelPlane.h"

#include <cstddef>

#include "platform/ParallelRows.h"

namespace {

// Where a channel's byte stands in a stored pixel (blue, green, red order); after the
// conversion Y, Cr and Cb stand in the red, green and blue bytes.
std::size_t ByteOf(PictureChannel channel) {
    switch (channel) {
        case PictureChannel::Red:
        case PictureChannel::Y: return 2;
        case PictureChannel::Green:
        case PictureChannel::Cr: return 1;
        case PictureChannel::Blue:
        case PictureChannel::Cb: return 0;
    }
    // Reached only by a value outside the enumerators, which is then treated as blue.
    return 0;
}

bool Converted(PictureChannel channel) {
    switch (channel) {
        case PictureChannel::Red:
        case PictureChannel::Green:
        case PictureChannel::Blue: return false;
        case PictureChannel::Y:
        case PictureChannel::Cb:
        case PictureChannel::Cr: return true;
    }
    return false;
}

}  // namespace

CRgbImage ChannelPlane(const CRgbImage& source, PictureChannel channel) {
    CRgbImage plane(source);
    // An empty picture goes back as the plain copy, before any conversion or splitting into
    // ranges.
    if (plane.GetWidth() == 0 || plane.GetHeight() == 0) return plane;
    if (Converted(channel)) plane.RgbToYCbCr();
    const std::size_t byte = ByteOf(channel);
    const std::size_t width = static_cast<std::size_t>(plane.GetWidth());
    const std::size_t stride = static_cast<std::size_t>(plane.GetStride());
    const std::size_t rows = static_cast<std::size_t>(plane.GetHeight());
    std::uint8_t* const pixels = plane.GetPixels();
    // Each range writes only its own rows, so the ranges need no lock.
    talo::ForEachRange(rows, talo::RangesFor(rows, stride), [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t row = begin; row < end; ++row) {
            std::uint8_t* p = pixels + row * stride;
            for (std::size_t x = 0; x < width; ++x, p += 3) {
                // Read before the writes, because p[byte] is itself one of the bytes overwritten:
                // stored bytes 10, 20, 30 under Green become 20, 20, 20.
                const std::uint8_t value = p[byte];
                p[0] = p[1] = p[2] = value;
            }
        }
    });
    return plane;
}
