// Load with every overload, a type name and a size taken from the input, so that the
// dispatch reaches LoadBmp and LoadRaw.
//
// Input: a selector byte (bits 0-1 the path's suffix .bmp/.raw/.txt/none, bits 2-3
// the overload), for the overloads with a type name a length byte and that many
// bytes of name, then width and height as little-endian 32-bit integers (missing
// bytes read as 0xFF, so a short input means -1), then the file's content.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/BmpReference.h"
#include "fuzz/FileTypeReference.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/ImageSnapshot.h"
#include "fuzz/InputFile.h"
#include "fuzz/LoadLimits.h"
#include "fuzz/RawReference.h"
#include "image/ImageLimits.h"
#include "image/RgbImage.h"

namespace {

enum class Overload { PathOnly, PathType, PathSize, PathTypeSize };

struct Request {
    const char* suffix = "";
    Overload overload = Overload::PathTypeSize;
    bool hasTypeName = false;
    std::string typeName;
    std::int32_t width = -1;
    std::int32_t height = -1;
    const std::uint8_t* content = nullptr;
    std::size_t contentSize = 0;
};

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint8_t Byte(std::uint8_t fallback) { return m_at < m_size ? m_data[m_at++] : fallback; }
    std::int32_t Int32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t{Byte(0xFF)} << (8 * i);
        return static_cast<std::int32_t>(v);
    }
    const std::uint8_t* Rest() const { return m_data + m_at; }
    std::size_t RestSize() const { return m_size - m_at; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

Request Parse(const std::uint8_t* data, std::size_t size) {
    static const char* const kSuffixes[] = {".bmp", ".raw", ".txt", ""};
    Reader in(data, size);
    const std::uint8_t selector = in.Byte(0);
    Request r;
    r.suffix = kSuffixes[selector & 3];
    r.overload = static_cast<Overload>((selector >> 2) & 3);
    r.hasTypeName = r.overload == Overload::PathType || r.overload == Overload::PathTypeSize;
    if (r.hasTypeName) {
        const std::size_t length = in.Byte(0) % 32;
        for (std::size_t i = 0; i < length && in.RestSize() > 0; ++i)
            r.typeName.push_back(static_cast<char>(in.Byte(0)));
    }
    const bool hasSize = r.overload == Overload::PathSize || r.overload == Overload::PathTypeSize;
    if (hasSize) {
        r.width = in.Int32();
        r.height = in.Int32();
    }
    r.content = in.Rest();
    r.contentSize = in.RestSize();
    return r;
}

bool Call(CRgbImage& image, const Request& r, const char* path) {
    const char* typeName = r.typeName.c_str();
    switch (r.overload) {
        case Overload::PathOnly: return image.Load(path);
        case Overload::PathType: return image.Load(path, typeName);
        case Overload::PathSize: return image.Load(path, r.width, r.height);
        case Overload::PathTypeSize: return image.Load(path, typeName, r.width, r.height);
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    LimitFuzzThreads();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CInputFile file;
    const Request r = Parse(data, size);
    const std::string path = file.PathWithSuffix(r.suffix);
    // The type name ends at its first NUL, as a C string does.
    const std::uint8_t code = ExpectedFileType(r.hasTypeName ? r.typeName.c_str() : path.c_str());
    TALO_FUZZ_CHECK(CRgbImage::GetFileType(r.hasTypeName ? r.typeName.c_str() : path.c_str()) == code,
                    "dispatch code of the type name, or of the path when none is given");

    BmpDeclaration bmp;
    bool expectLoaded = false;
    // A size below -1 means nothing, so Load refuses it whatever the type.
    const bool meaninglessSize = r.width < -1 || r.height < -1;
    if (meaninglessSize) {
        expectLoaded = false;
    } else if (code == IMAGE_TYPE_BMP) {
        bmp = DeclareBmp(r.content, r.contentSize);
        if (bmp.acceptable && !WorthDecoding(bmp.bufferBytes)) return -1;
        expectLoaded = bmp.acceptable;
    } else if (code == IMAGE_TYPE_RAW) {
        // No size (-1), a negative one, or one past the readers' limit is refused.
        const auto bytes = talo::Buffer24Bytes(r.width, r.height, talo::kMaxReaderImageBytes);
        if (bytes && std::int64_t{r.width} * r.height > kMaxFuzzRawPixels) return -1;
        expectLoaded = bytes.has_value();
    }
    file.Write(r.content, r.contentSize);

    CRgbImage image;
    FillWithPattern(image);
    const ImageSnapshot before = ImageSnapshot::Take(image);
    const bool loaded = Call(image, r, path.c_str());
    TALO_FUZZ_CHECK(loaded == expectLoaded, "Load succeeds exactly for a known type with a readable file");
    if (!loaded) {
        TALO_FUZZ_CHECK(before.Matches(image), "a refused load leaves the image as it was");
        return 0;
    }
    if (code == IMAGE_TYPE_BMP) {
        CheckGeometry(image, bmp.width, bmp.height);
        CheckBmpPicture(r.content, r.contentSize, bmp, image, kFullCheckPixels);
        return 0;
    }
    CheckGeometry(image, r.width, r.height);
    CheckRawPicture(r.content, r.contentSize, r.width, r.height, image);
    return 0;
}
