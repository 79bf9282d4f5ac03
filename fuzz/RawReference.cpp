#include "fuzz/RawReference.h"

#include "fuzz/FuzzCheck.h"

void CheckRawPicture(const std::uint8_t* data, std::size_t size, std::int32_t width, std::int32_t height,
                     const CRgbImage& image) {
    // An empty file gives no grey level at all; what such pixels hold is not settled.
    if (size == 0 || width == 0) return;
    // Every pixel, straight from the buffer (bottom-up rows of blue, green, red): a
    // call per pixel would cost a run more than the reading it checks.
    const std::uint8_t* const pixels = image.GetPixels();
    const std::size_t stride = static_cast<std::size_t>(image.GetStride());
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* p = pixels + stride * static_cast<std::size_t>(height - 1 - y);
        for (std::int32_t x = 0; x < width; ++x, p += 3) {
            const std::uint64_t at =
                static_cast<std::uint64_t>(y) * static_cast<std::uint64_t>(width) + static_cast<std::uint64_t>(x);
            const std::uint8_t want = at < size ? data[at] : data[size - 1];
            if (p[0] != want || p[1] != want || p[2] != want) {
                std::fprintf(stderr, "pixel (%d, %d): got %u %u %u, want grey %u\n", x, y, p[2], p[1], p[0], want);
                TALO_FUZZ_CHECK(false, "RAW pixels are the file's grey levels");
            }
        }
    }
}
