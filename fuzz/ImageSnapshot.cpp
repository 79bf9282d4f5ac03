/*
 * Lets a harness prove that a refused load left an image alone and that an accepted one has the
 * right shape. For a refusal, FillWithPattern prepares the image, Take copies its state before the
 * load and Matches compares afterwards. CheckGeometry serves the accepted case and aborts on the
 * first property that fails.
 */
#include "fuzz/ImageSnapshot.h"

#include <cstring>

#include "fuzz/FuzzCheck.h"
#include "image/ImageLimits.h"

ImageSnapshot ImageSnapshot::Take(const CRgbImage& image) {
    ImageSnapshot s;
    s.width = image.GetWidth();
    s.height = image.GetHeight();
    s.stride = image.GetStride();
    s.bytesPerPixel = image.GetBytesPerPixel();
    s.fileHeader = image.GetFileHeader();
    s.infoHeader = image.GetInfoHeader();
    s.pixels.assign(image.GetPixels(), image.GetPixels() + image.GetBufferSize());
    return s;
}

bool ImageSnapshot::Matches(const CRgbImage& image) const {
    // The buffer sizes are compared before the bytes, so memcmp stays within both buffers; an
    // empty buffer skips it, as its pointer may be null.
    return image.GetWidth() == width && image.GetHeight() == height && image.GetStride() == stride &&
           image.GetBytesPerPixel() == bytesPerPixel && image.GetBufferSize() == pixels.size() &&
           std::memcmp(&image.GetFileHeader(), &fileHeader, sizeof fileHeader) == 0 &&
           std::memcmp(&image.GetInfoHeader(), &infoHeader, sizeof infoHeader) == 0 &&
           (pixels.empty() || std::memcmp(image.GetPixels(), pixels.data(), pixels.size()) == 0);
}

void FillWithPattern(CRgbImage& image) {
    // 5 x 3: three padding bytes a row, so a refused load that touched them shows.
    image.Create(5, 3);
    std::uint8_t* p = image.GetPixels();
    // 37 is odd, so the values repeat only after 256 steps and all 48 bytes (3 rows of 16) differ.
    for (std::size_t i = 0; i < image.GetBufferSize(); ++i) p[i] = static_cast<std::uint8_t>(i * 37 + 11);
}

void CheckGeometry(const CRgbImage& image, std::int32_t width, std::int32_t height) {
    TALO_FUZZ_CHECK(image.GetWidth() == width, "loaded width is the declared width");
    TALO_FUZZ_CHECK(image.GetHeight() == height, "loaded height is the declared height");
    const auto stride = talo::Stride24(width);
    // Aborts when Stride24 gives no value, so the next check may dereference stride.
    TALO_FUZZ_CHECK(stride && image.GetStride() == *stride, "stride is width x 3 rounded up to 4");
    TALO_FUZZ_CHECK(image.GetBufferSize() == static_cast<std::size_t>(*stride) * static_cast<std::size_t>(height),
                    "buffer is stride x height");
    TALO_FUZZ_CHECK(image.GetBytesPerPixel() == 3, "three bytes per pixel");
    TALO_FUZZ_CHECK(image.GetPixels() != nullptr, "a loaded image has a buffer");
    const BITMAPINFOHEADER& info = image.GetInfoHeader();
    TALO_FUZZ_CHECK(info.biWidth == width && info.biHeight == height, "info header describes the buffer");
    TALO_FUZZ_CHECK(info.biBitCount == 24 && info.biSize == kBitmapInfoHeaderBytes && info.biPlanes == 1 &&
                        info.biCompression == BI_RGB,
                    "info header is the image's own 24-bit header, not the file's");
    TALO_FUZZ_CHECK(image.GetFileHeader().bfType == 0x4D42, "file header keeps the signature");
}
