#include "python/PictureFiles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "cli/PngCodec.h"
#include "image/BmpHeaderCheck.h"
#include "image/ImageLimits.h"
#include "platform/File.h"
#include "platform/FileReplacement.h"

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string FileErrorCause(const CFileException& error) {
    return error.GetCause() != 0 ? std::strerror(error.GetCause()) : "input/output error";
}

bool DecodeBmp(std::span<const std::uint8_t> bytes, CRgbImage& image, std::string& cause) {
    CFile file;
    file.OpenBytes(bytes.data(), bytes.size(), "");
    const BmpHeaderInfo header = ReadBmpHeaders(file);
    if (header.verdict != BmpVerdict::Accepted) {
        cause = DescribeBmpVerdict(header.verdict);
        return false;
    }
    const std::uint64_t present = bytes.size() > header.offBits ? bytes.size() - header.offBits : 0;
    if (present < header.pixelBytes) {
        cause = "the pixel data ends early: " + std::to_string(present) + " of " + std::to_string(header.pixelBytes) +
                " bytes";
        return false;
    }
    if (!image.LoadBmpFromMemory(bytes.data(), bytes.size())) {
        cause = "the BMP reader refused the file";
        return false;
    }
    return true;
}

}  // namespace

bool PictureTypeOfName(const std::string& nameOrWord, PictureType& type) {
    const std::size_t dot = nameOrWord.rfind('.');
    const std::string word = Lower(dot == std::string::npos ? nameOrWord : nameOrWord.substr(dot + 1));
    if (word == "bmp") {
        type = PictureType::Bmp;
        return true;
    }
    if (word == "png") {
        type = PictureType::Png;
        return true;
    }
    return false;
}

bool DecodePicture(std::span<const std::uint8_t> bytes, CRgbImage& image, std::string& cause) {
    try {
        if (HasPngSignature(bytes)) return DecodePng(bytes, image, cause);
        return DecodeBmp(bytes, image, cause);
    } catch (const CFileException& error) {
        cause = FileErrorCause(error);
    }
    return false;
}

bool ReadPicture(const std::string& path, CRgbImage& image, std::string& cause) {
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead)) {
        cause = errno == EINVAL ? "not a regular file" : std::strerror(errno);
        return false;
    }
    try {
        const std::uint64_t length = file.GetLength();
        if (length > talo::kMaxReaderImageBytes + (std::uint64_t{1} << 20)) {
            cause = "the file holds more than a picture may";
            return false;
        }
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
        if (file.Read(bytes.data(), bytes.size()) != bytes.size()) {
            cause = "the file was shortened while it was read";
            return false;
        }
        return DecodePicture(bytes, image, cause);
    } catch (const CFileException& error) {
        cause = FileErrorCause(error);
    }
    return false;
}

bool WritePicture(const std::string& path, CRgbImage& image, PictureType type, std::string& cause) {
    CFileReplacement replacement;
    const auto systemCause = [&] {
        cause = std::strerror(errno != 0 ? errno : EIO);
        return false;
    };
    if (!replacement.Begin(path.c_str())) return systemCause();
    try {
        if (type == PictureType::Png) {
            std::vector<std::uint8_t> png;
            if (!EncodePng(image, png, cause)) return false;
            replacement.File().Write(png.data(), png.size());
        } else if (!image.WriteBmp(replacement.File())) {
            cause = "the picture is too large for a BMP file";
            return false;
        }
    } catch (const CFileException& error) {
        cause = FileErrorCause(error);
        return false;
    }
    if (!replacement.Commit()) return systemCause();
    return true;
}
