// LoadBmp on arbitrary bytes. A refusal must leave the image exactly as it was; an
// acceptance must give the declared size (absolute height for top-down files) and
// the pixels that the file's bytes define, and read in bands the same counts.

#include <cstddef>
#include <cstdint>

#include "fuzz/BandCounts.h"
#include "fuzz/BmpReference.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/ImageSnapshot.h"
#include "fuzz/InputFile.h"
#include "fuzz/LoadLimits.h"
#include "image/RgbImage.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    LimitFuzzThreads();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CInputFile file;
    const BmpDeclaration declared = DeclareBmp(data, size);
    if (declared.acceptable && !WorthDecoding(declared.bufferBytes)) return -1;
    file.Write(data, size);

    CRgbImage image;
    FillWithPattern(image);
    const ImageSnapshot before = ImageSnapshot::Take(image);
    const bool loaded = image.LoadBmp(file.Path());
    TALO_FUZZ_CHECK(loaded == declared.acceptable, "LoadBmp accepts exactly the files it supports");
    if (!loaded) {
        TALO_FUZZ_CHECK(before.Matches(image), "a refused file leaves the image as it was");
        return 0;
    }
    CheckGeometry(image, declared.width, declared.height);
    CheckBmpPicture(data, size, declared, image, kFullCheckPixels);
    TALO_FUZZ_CHECK(BandsCountAsPicture(data, size, ImageFormat::Bmp, 0, image),
                    "counted in bands, the file gives the loaded picture's counts");
    return 0;
}
