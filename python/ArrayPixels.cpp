/*
 * Copies pixels between a top-down array of three bytes per pixel and a bottom-up image with
 * padded rows, reversing both the row order and the channel order in each direction. Rows are
 * split into ranges that may run on several threads; each row writes only its own destination
 * bytes, so no lock is needed. A split copy under a cancelled job can throw JobCancelled and leave
 * the destination partly written.
 */
#include "python/ArrayPixels.h"

#include <cstring>

#include "platform/ParallelRows.h"

namespace {

// The common case, a C-ordered array, takes whole rows without per-element strides.
bool IsCOrdered(const ArrayView& array) {
    // Strides are in bytes: a width of 4 must give 12, 3 and 1, and anything else takes the
    // general loop.
    return array.strides[2] == 1 && array.strides[1] == 3 && array.strides[0] == 3 * array.width;
}

}  // namespace

void CopyArrayToImage(const ArrayView& array, CRgbImage& image) {
    const auto width = static_cast<std::int32_t>(array.width);
    const auto height = static_cast<std::int32_t>(array.height);
    image.Create(width, height);
    std::uint8_t* const pixels = image.GetPixels();
    const std::size_t stride = static_cast<std::size_t>(image.GetStride());
    const bool packed = IsCOrdered(array);
    // Large pictures are copied a range of rows per thread.
    const std::size_t rows = static_cast<std::size_t>(height);
    // With a stride of 3000, a range needs at least 2097152 / 3000 = 699 rows, so 1000 rows stay
    // on the calling thread and 1400 may use two.
    talo::ForEachRange(rows, talo::RangesFor(rows, stride), [&](std::size_t, std::size_t begin, std::size_t end) {
        for (auto y = static_cast<std::int64_t>(begin); y < static_cast<std::int64_t>(end); ++y) {
            // Stored rows run bottom-up.
            std::uint8_t* out = pixels + static_cast<std::size_t>(array.height - 1 - y) * stride;
            const std::uint8_t* row = array.data + y * array.strides[0];
            if (packed) {
                for (std::int64_t x = 0; x < array.width; ++x, row += 3, out += 3) {
                    out[0] = row[2];
                    out[1] = row[1];
                    out[2] = row[0];
                }
            } else {
                for (std::int64_t x = 0; x < array.width; ++x, out += 3) {
                    // Pixels lie strides[1] apart and their channels strides[2] apart, so neither
                    // may be assumed adjacent here.
                    const std::uint8_t* p = row + x * array.strides[1];
                    out[0] = p[2 * array.strides[2]];
                    out[1] = p[array.strides[2]];
                    out[2] = p[0];
                }
            }
            // The row's padding is part of the picture's bytes (a BMP file stores it).
            std::memset(out, 0, stride - static_cast<std::size_t>(width) * 3);
        }
    });
}

void CopyImageToArray(const CRgbImage& image, std::uint8_t* out) {
    const std::size_t width = static_cast<std::size_t>(image.GetWidth());
    const std::size_t height = static_cast<std::size_t>(image.GetHeight());
    const std::size_t stride = static_cast<std::size_t>(image.GetStride());
    const std::uint8_t* const pixels = image.GetPixels();
    talo::ForEachRange(height, talo::RangesFor(height, stride), [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t y = begin; y < end; ++y) {
            // With a height of 3, array row 0 comes from stored row 2.
            const std::uint8_t* in = pixels + (height - 1 - y) * stride;
            // Array rows carry no padding, so out must hold height * width * 3 bytes; with a width
            // of 5, row 2 starts at byte 30.
            std::uint8_t* row = out + y * width * 3;
            for (std::size_t x = 0; x < width; ++x, in += 3, row += 3) {
                row[0] = in[2];
                row[1] = in[1];
                row[2] = in[0];
            }
        }
    });
}
