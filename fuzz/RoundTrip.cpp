/*
 * Helpers that scan a picture's row padding and pass a picture through encoder and decoder in
 * memory.
 */
#include "fuzz/RoundTrip.h"

#include "formats/ImageDispatch.h"
#include "platform/File.h"

bool PaddingIsBlank(const CRgbImage& image) {
    const std::size_t rowBytes = static_cast<std::size_t>(image.GetWidth()) * 3;
    const std::size_t stride = static_cast<std::size_t>(image.GetStride());
    for (std::int32_t row = 0; row < image.GetHeight(); ++row) {
        const std::uint8_t* p = image.GetPixels() + static_cast<std::size_t>(row) * stride;
        // A width of 5 with a stride of 16 leaves only byte 15 to test.
        for (std::size_t i = rowBytes; i < stride; ++i) {
            if (p[i] != 0) return false;
        }
    }
    return true;
}

bool RoundTrip(CRgbImage& image, ImageFormat format, CRgbImage& decoded) {
    CFile file;
    if (!file.OpenMemory("roundtrip")) return false;
    if (!EncodeImage(image, format, {}, file).IsOk()) return false;
    // Decoding must start at the first byte written, not where the encoder stopped.
    file.SeekToBegin();
    return DecodeImage(file, {}, format, {}, decoded).IsOk();
}
