/*
 * Helpers that move pictures between memory, encoded bytes and raw RGB references, so that format
 * tests can compare them. Encoding and decoding both go through a CFile held in memory and the
 * shared dispatch, and failures come back as a result, an empty vector or -1 rather than as a test
 * failure, so callers must check them.
 */
#include "tests/formats/CodecFiles.h"

#include <fstream>
#include <iterator>

#include "platform/File.h"

namespace talo_test {

std::int64_t CountWrongPixels(const CRgbImage& image, const std::vector<std::uint8_t>& reference, std::int32_t width,
                              std::int32_t height) {
    if (image.GetWidth() != width || image.GetHeight() != height) return -1;
    // Without this check a short reference would be read past its end below. Widening before
    // multiplying keeps the product from overflowing 32 bits.
    if (reference.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) return -1;
    std::int64_t wrong = 0;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint8_t r = 0, g = 0, b = 0;
            image.GetPixel(x, y, r, g, b);
            // In a picture 5 wide, pixel x = 2, y = 1 starts at byte (1 * 5 + 2) * 3 = 21; the
            // reference has no row padding.
            const std::uint8_t* want = reference.data() + (static_cast<std::size_t>(y) * width + x) * 3;
            if (r != want[0] || g != want[1] || b != want[2]) ++wrong;
        }
    }
    return wrong;
}

bool PaddingIsBlank(const CRgbImage& image) {
    const std::size_t rowBytes = static_cast<std::size_t>(image.GetWidth()) * 3;
    const std::size_t stride = static_cast<std::size_t>(image.GetStride());
    for (std::int32_t row = 0; row < image.GetHeight(); ++row) {
        const std::uint8_t* p = image.GetPixels() + static_cast<std::size_t>(row) * stride;
        // With a width of 5 and a stride of 16, only byte 15 of each row is looked at.
        for (std::size_t i = rowBytes; i < stride; ++i) {
            if (p[i] != 0) return false;
        }
    }
    return true;
}

FormatResult DecodeBytes(const std::vector<std::uint8_t>& bytes, CRgbImage& image, const DecodeOptions& options,
                         const std::string& name) {
    CFile file;
    file.OpenBytes(bytes.data(), bytes.size(), name.c_str());
    return DecodeImage(file, name, ImageFormat::Unknown, options, image);
}

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    // A file that cannot be opened gives an empty vector, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

CRgbImage Sample(std::int32_t width, std::int32_t height) {
    CRgbImage image(width, height);
    image.Clear();
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // The casts wrap modulo 256: x = 7, y = 0 gives red 259 - 256 = 3.
            image.SetPixel(x, y, static_cast<std::uint8_t>(x * 37 + y), static_cast<std::uint8_t>(y * 53 + 7),
                           static_cast<std::uint8_t>((x ^ y) * 29));
        }
    }
    return image;
}

std::vector<std::uint8_t> EncodeBytes(CRgbImage& image, ImageFormat format, const EncodeOptions& options) {
    CFile file;
    if (!file.OpenMemory("encoded")) return {};
    if (!EncodeImage(image, format, options, file).IsOk()) return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    // Shrinks the result to what was really read, so a short read leaves no zero bytes at the end.
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    return bytes;
}

}  // namespace talo_test
