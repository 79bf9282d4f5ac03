// GetFileType on arbitrary names: the code of the text after the last '.', compared
// without regard to ASCII letter case; the caller's string is never changed, and
// names of any length are safe.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FileTypeReference.h"
#include "fuzz/FuzzCheck.h"
#include "image/RgbImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size heap copy, so that any read past the terminator is caught.
    const std::string name(reinterpret_cast<const char*>(data), size);
    const std::string copy = name;
    const std::uint8_t code = CRgbImage::GetFileType(name.c_str());
    TALO_FUZZ_CHECK(code == ExpectedFileType(name.c_str()), "type code of the last extension");
    TALO_FUZZ_CHECK(std::memcmp(name.data(), copy.data(), size) == 0, "the name is left unchanged");
    return 0;
}
