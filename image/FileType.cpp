// Picking a reader or writer from a file name's extension, or from a type name given
// instead of it.

#include <cstddef>
#include <cstring>

#include "image/RgbImage.h"

namespace {

// The compared text lives in a buffer of this size, so it holds at most 255 characters.
constexpr std::size_t kTypeTextBytes = 256;

constexpr std::int32_t kNoSize = -1;

}  // namespace

std::uint8_t CRgbImage::GetFileType(const char* name) {
    if (name == nullptr) return IMAGE_TYPE_UNKNOWN;

    // The text after the last '.', wherever it stands (a directory's dot counts too);
    // the whole name when there is none.
    const char* const dot = std::strrchr(name, '.');
    const char* const text = dot != nullptr ? dot + 1 : name;
    const std::size_t length = std::strlen(text);
    // Too long for the buffer: it cannot be "bmp" or "raw" anyway.
    if (length >= kTypeTextBytes) return IMAGE_TYPE_UNKNOWN;

    char lowered[kTypeTextBytes];
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        lowered[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    lowered[length] = '\0';

    if (std::strcmp(lowered, "bmp") == 0) return IMAGE_TYPE_BMP;
    if (std::strcmp(lowered, "raw") == 0) return IMAGE_TYPE_RAW;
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
