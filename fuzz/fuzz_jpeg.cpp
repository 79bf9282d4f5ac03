// The JPEG codec on arbitrary bytes (see fuzz/CodecHarness.h for what is checked).

#include "fuzz/CodecHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return CheckCodecInput(ImageFormat::Jpeg, false, data, size);
}
