/*
 * Works out each pixel's grey level straight from the file's bytes and compares it with all three
 * channels from GetPixel, printing the first mismatch before the check fails.
 */
#include "fuzz/RawReference.h"

#include "fuzz/FuzzCheck.h"

void CheckRawPicture(const std::uint8_t* data, std::size_t size, std::int32_t width, std::int32_t height,
                     const CRgbImage& image) {
    // An empty file gives no grey level at all; what such pixels hold is not settled.
    if (size == 0 || width == 0) return;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // Widened before multiplying: 50000 * 50000 would overflow 32 signed bits.
            const std::uint64_t at =
                static_cast<std::uint64_t>(y) * static_cast<std::uint64_t>(width) + static_cast<std::uint64_t>(x);
            // With width 4 and 6 bytes, pixel (1, 1) reads data[5]; pixel (2, 1), at 6, repeats
            // it.
            const std::uint8_t want = at < size ? data[at] : data[size - 1];
            std::uint8_t red = 0, green = 0, blue = 0;
            image.GetPixel(x, y, red, green, blue);
            if (red != want || green != want || blue != want) {
                std::fprintf(stderr, "pixel (%d, %d): got %u %u %u, want grey %u\n", x, y, red, green, blue, want);
                TALO_FUZZ_CHECK(false, "RAW pixels are the file's grey levels");
            }
        }
    }
}
