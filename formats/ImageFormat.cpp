#include "formats/ImageFormat.h"

#include <algorithm>
#include <array>

namespace {

struct NamedFormat {
    std::string_view word;
    ImageFormat format;
};

constexpr std::array kNames{
    NamedFormat{"bmp", ImageFormat::Bmp},   NamedFormat{"raw", ImageFormat::Raw},
    NamedFormat{"png", ImageFormat::Png},   NamedFormat{"jpg", ImageFormat::Jpeg},
    NamedFormat{"jpeg", ImageFormat::Jpeg}, NamedFormat{"jpe", ImageFormat::Jpeg},
    NamedFormat{"pnm", ImageFormat::Pnm},   NamedFormat{"ppm", ImageFormat::Pnm},
    NamedFormat{"pgm", ImageFormat::Pnm},
};

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool SameLetters(std::string_view text, std::string_view lowerWord) {
    return std::equal(text.begin(), text.end(), lowerWord.begin(), lowerWord.end(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

bool IsPnmSpace(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

ImageFormat FormatOfName(std::string_view nameOrWord) {
    // The text after the last '.', wherever it stands (a folder's dot counts too).
    const std::size_t dot = nameOrWord.rfind('.');
    const std::string_view text = dot == std::string_view::npos ? nameOrWord : nameOrWord.substr(dot + 1);
    for (const NamedFormat& named : kNames) {
        if (SameLetters(text, named.word)) return named.format;
    }
    return ImageFormat::Unknown;
}

ImageFormat FormatOfContent(std::span<const std::uint8_t> head) {
    if (head.size() >= 2 && head[0] == 'B' && head[1] == 'M') return ImageFormat::Bmp;
    if (head.size() >= sizeof kPngSignature &&
        std::equal(std::begin(kPngSignature), std::end(kPngSignature), head.begin()))
        return ImageFormat::Png;
    // Start of image, then the first marker's 0xFF.
    if (head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return ImageFormat::Jpeg;
    // P1 to P6 are all PNM; the reader itself says which it decodes. The magic is
    // followed by white space (or a comment) in every valid file.
    if (head.size() >= 3 && head[0] == 'P' && head[1] >= '1' && head[1] <= '6' &&
        (IsPnmSpace(head[2]) || head[2] == '#'))
        return ImageFormat::Pnm;
    return ImageFormat::Unknown;
}

const char* FormatWord(ImageFormat format) {
    switch (format) {
        case ImageFormat::Bmp: return "bmp";
        case ImageFormat::Raw: return "raw";
        case ImageFormat::Png: return "png";
        case ImageFormat::Jpeg: return "jpeg";
        case ImageFormat::Pnm: return "pnm";
        case ImageFormat::Unknown: break;
    }
    return "unknown";
}
