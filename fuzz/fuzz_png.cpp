// The PNG codec on arbitrary bytes. It accepts exactly what its header check accepts,
// never more; what it decodes has the declared size, survives the writer unchanged,
// and keeps the buffer's row padding blank (BMP files write it out).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "formats/Codecs.h"
#include "formats/ImageDispatch.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/LoadLimits.h"
#include "fuzz/RoundTrip.h"
#include "image/RgbImage.h"
#include "platform/File.h"

namespace {

bool SamePixels(const CRgbImage& a, const CRgbImage& b) {
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::memcmp(a.GetPixels(), b.GetPixels(), a.GetBufferSize()) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ImageFacts facts;
    CFile header;
    header.OpenBytes(data, size, "png");
    const FormatResult inspected = InspectImage(header, {}, ImageFormat::Png, {}, facts);
    // Large declarations are legal but only slow the search.
    if (inspected.IsOk() && *facts.width * *facts.height > kMaxFuzzPixels) return -1;

    CRgbImage image;
    CFile file;
    file.OpenBytes(data, size, "png");
    const FormatResult decoded = DecodeImage(file, {}, ImageFormat::Png, {}, image);
    TALO_FUZZ_CHECK(decoded.IsOk() || !decoded.cause.empty(), "a refusal says why");
    TALO_FUZZ_CHECK(!decoded.IsOk() || inspected.IsOk(), "only a file whose header passes is decoded");
    if (!decoded.IsOk()) return 0;
    TALO_FUZZ_CHECK(image.GetWidth() == *facts.width && image.GetHeight() == *facts.height,
                    "the picture has the declared size");
    TALO_FUZZ_CHECK(PaddingIsBlank(image), "row padding is blank");
    CRgbImage again;
    TALO_FUZZ_CHECK(RoundTrip(image, ImageFormat::Png, again), "a decoded picture can be written and read back");
    TALO_FUZZ_CHECK(SamePixels(image, again), "8-bit RGB survives the writer unchanged");
    return 0;
}
