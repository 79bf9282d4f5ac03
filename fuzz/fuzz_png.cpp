// talo-image's PNG reader on arbitrary bytes. It accepts exactly what its header check
// accepts, never more; what it decodes has the declared size, survives the writer
// unchanged, and keeps the buffer's row padding blank (BMP files write it out).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "cli/PngCodec.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/LoadLimits.h"
#include "image/RgbImage.h"

namespace {

bool SamePixels(const CRgbImage& a, const CRgbImage& b) {
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::memcmp(a.GetPixels(), b.GetPixels(), a.GetBufferSize()) == 0;
}

bool PaddingIsBlank(const CRgbImage& image) {
    const std::size_t rowBytes = static_cast<std::size_t>(image.GetWidth()) * 3;
    const std::size_t stride = static_cast<std::size_t>(image.GetStride());
    for (std::int32_t row = 0; row < image.GetHeight(); ++row) {
        const std::uint8_t* p = image.GetPixels() + static_cast<std::size_t>(row) * stride;
        for (std::size_t i = rowBytes; i < stride; ++i) {
            if (p[i] != 0) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const PngHeaderInfo header = InspectPng(bytes);
    // Large declarations are legal but only slow the search.
    if (header.valid && std::int64_t{header.width} * header.height > kMaxFuzzPixels) return -1;

    CRgbImage image;
    std::string cause;
    const bool decoded = DecodePng(bytes, image, cause);
    TALO_FUZZ_CHECK(!decoded || header.valid, "only a file whose header passes is decoded");
    TALO_FUZZ_CHECK(decoded || !cause.empty(), "a refusal says why");
    if (!decoded) return 0;
    TALO_FUZZ_CHECK(image.GetWidth() == static_cast<std::int32_t>(header.width) &&
                        image.GetHeight() == static_cast<std::int32_t>(header.height),
                    "the picture has the declared size");
    TALO_FUZZ_CHECK(PaddingIsBlank(image), "row padding is blank");

    std::vector<std::uint8_t> png;
    TALO_FUZZ_CHECK(EncodePng(image, png, cause), "a decoded picture can be written");
    CRgbImage again;
    TALO_FUZZ_CHECK(DecodePng(png, again, cause), "what the writer wrote reads back");
    TALO_FUZZ_CHECK(SamePixels(image, again), "8-bit RGB survives the writer unchanged");
    return 0;
}
