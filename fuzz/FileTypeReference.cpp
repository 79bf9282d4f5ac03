/*
 * Lower-cases the text after the last dot, or the whole name without one, so "bmp" alone counts
 * and "bmp." is unknown.
 */
#include "fuzz/FileTypeReference.h"

#include <string>

#include "image/RgbImage.h"

std::uint8_t ExpectedFileType(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    std::string text(dot == std::string_view::npos ? name : name.substr(dot + 1));
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (text == "bmp") return IMAGE_TYPE_BMP;
    if (text == "raw") return IMAGE_TYPE_RAW;
    return IMAGE_TYPE_UNKNOWN;
}
