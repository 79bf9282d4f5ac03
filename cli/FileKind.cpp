/*
 * Maps a file name or a bare type word to a FileKind, and a kind back to its word.
 * CRgbImage::GetFileType is asked first, and the PNG comparison runs only when it finds neither
 * BMP nor RAW.
 */
#include "cli/FileKind.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "image/RgbImage.h"

FileKind FileKindOfName(std::string_view nameOrWord) {
    const std::string name(nameOrWord);
    switch (CRgbImage::GetFileType(name.c_str())) {
        case IMAGE_TYPE_BMP: return FileKind::Bmp;
        case IMAGE_TYPE_RAW: return FileKind::Raw;
        default: break;
    }
    const std::size_t dot = nameOrWord.rfind('.');
    // "scan.PNG" leaves "PNG"; a plain "png" has no dot and is compared whole.
    const std::string_view text = dot == std::string_view::npos ? nameOrWord : nameOrWord.substr(dot + 1);
    const auto sameLetter = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
    };
    constexpr std::string_view kPng = "png";
    // Both ranges are given in full, so different lengths compare unequal: "pn" and "pngx" are not
    // PNG.
    if (std::equal(text.begin(), text.end(), kPng.begin(), kPng.end(), sameLetter)) return FileKind::Png;
    return FileKind::Unknown;
}

const char* FileKindWord(FileKind kind) {
    switch (kind) {
        case FileKind::Bmp: return "bmp";
        case FileKind::Raw: return "raw";
        case FileKind::Png: return "png";
        case FileKind::Unknown: break;
    }
    return "unknown";
}
