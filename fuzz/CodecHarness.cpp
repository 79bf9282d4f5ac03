/*
 * Puts one input through the header check, then through two decodes, one strict about short data
 * and one filling it in, and sends the filled-in picture through the writer and back. The order
 * matters: the size limit comes before any decoding, and facts and lenient are read only once
 * their own results are known to be good.
 */
#include "fuzz/CodecHarness.h"

#include <cstring>

#include "formats/ImageDispatch.h"
#include "fuzz/BandCounts.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/LoadLimits.h"
#include "fuzz/RoundTrip.h"
#include "image/RgbImage.h"
#include "platform/File.h"

namespace {

bool SamePixels(const CRgbImage& a, const CRgbImage& b) {
    // Sizes come first because memcmp takes its length from a alone and would otherwise overrun a
    // smaller b.
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::memcmp(a.GetPixels(), b.GetPixels(), a.GetBufferSize()) == 0;
}

FormatResult Decode(ImageFormat format, const std::uint8_t* data, std::size_t size, bool wholeData, CRgbImage& image) {
    CFile file;
    file.OpenBytes(data, size, "input");
    DecodeOptions options;
    options.wholeData = wholeData;
    options.maxPixels = kMaxFuzzPixels;
    return DecodeImage(file, {}, format, options, image);
}

}  // namespace

int CheckCodecInput(ImageFormat format, bool lossless, const std::uint8_t* data, std::size_t size) {
    ImageFacts facts;
    CFile header;
    header.OpenBytes(data, size, "input");
    const FormatResult inspected = InspectImage(header, {}, format, {}, facts);
    // Large declarations are legal but only slow the search.
    if (inspected.IsOk() && *facts.width * *facts.height > kMaxFuzzPixels) return -1;

    CRgbImage strict;
    const FormatResult whole = Decode(format, data, size, true, strict);
    TALO_FUZZ_CHECK(whole.IsOk() == whole.cause.empty(), "a refusal says why, an acceptance has no cause");
    CRgbImage lenient;
    const FormatResult filled = Decode(format, data, size, false, lenient);
    TALO_FUZZ_CHECK(!whole.IsOk() || filled.IsOk(), "what whole data accepts, filling in accepts too");
    // Strict decoding has refused as well here, by the check above, so no picture is left to
    // compare.
    if (!filled.IsOk()) return 0;
    TALO_FUZZ_CHECK(inspected.IsOk(), "only a file whose header passes is decoded");
    TALO_FUZZ_CHECK(lenient.GetWidth() == *facts.width && lenient.GetHeight() == *facts.height,
                    "the picture has the declared size");
    TALO_FUZZ_CHECK(PaddingIsBlank(lenient), "row padding is blank");
    if (whole.IsOk()) TALO_FUZZ_CHECK(SamePixels(strict, lenient), "both ways give the same pixels");
    TALO_FUZZ_CHECK(BandsCountAsPicture(data, size, format, kMaxFuzzPixels, lenient),
                    "counted in bands, the file gives the decoded picture's counts");
    if (lenient.GetWidth() == 0 || lenient.GetHeight() == 0) return 0;
    CRgbImage again;
    TALO_FUZZ_CHECK(RoundTrip(lenient, format, again), "a decoded picture can be written and read back");
    TALO_FUZZ_CHECK(again.GetWidth() == lenient.GetWidth() && again.GetHeight() == lenient.GetHeight(),
                    "the writer keeps the size");
    // Lossy formats are held to the size alone.
    if (lossless) TALO_FUZZ_CHECK(SamePixels(lenient, again), "the writer keeps every pixel");
    return 0;
}
