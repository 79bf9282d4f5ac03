// Picking the BMP or RAW reader or writer from a file name's extension, or from a type
// name given instead of it: the functions of CRgbImage, whose results callers rely on.
// The content dispatch of every format is formats/ImageDispatch.h.

#include "formats/ImageFormat.h"
#include "image/RgbImage.h"

namespace {

constexpr std::int32_t kNoSize = -1;

}  // namespace

std::uint8_t CRgbImage::GetFileType(const char* name) {
    if (name == nullptr) return IMAGE_TYPE_UNKNOWN;
    // The one name rule of the formats; these functions know BMP and RAW only.
    switch (FormatOfName(name)) {
        case ImageFormat::Bmp: return IMAGE_TYPE_BMP;
        case ImageFormat::Raw: return IMAGE_TYPE_RAW;
        case ImageFormat::Png:
        case ImageFormat::Jpeg:
        case ImageFormat::Pnm:
        case ImageFormat::Unknown: break;
    }
    return IMAGE_TYPE_UNKNOWN;
}

bool CRgbImage::Load(const char* path) { return Load(path, nullptr, kNoSize, kNoSize); }

bool CRgbImage::Load(const char* path, const char* typeName) { return Load(path, typeName, kNoSize, kNoSize); }

bool CRgbImage::Load(const char* path, std::int32_t width, std::int32_t height) {
    return Load(path, nullptr, width, height);
}

bool CRgbImage::Load(const char* path, const char* typeName, std::int32_t width, std::int32_t height) {
    if (path == nullptr) return false;
    // Sizes below -1 mean nothing; refuse them before any file is opened.
    if (width < kNoSize || height < kNoSize) return false;

    // A type name, even an empty one, overrides the path's own extension.
    switch (GetFileType(typeName != nullptr ? typeName : path)) {
        case IMAGE_TYPE_BMP: return LoadBmp(path);
        case IMAGE_TYPE_RAW:
            if (width == kNoSize || height == kNoSize) return LoadRaw(path);
            return LoadRaw(path, width, height);
        default: return false;
    }
}

bool CRgbImage::Save(const char* path) { return Save(path, nullptr); }

bool CRgbImage::Save(const char* path, const char* typeName) {
    if (path == nullptr) return false;
    switch (GetFileType(typeName != nullptr ? typeName : path)) {
        case IMAGE_TYPE_BMP: return SaveBmp(path);
        case IMAGE_TYPE_RAW: return SaveRaw(path);
        default: return false;
    }
}
