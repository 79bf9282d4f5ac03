#include "cli/ImageInput.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <span>

#include "cli/PngCodec.h"
#include "cli/StandardStreams.h"
#include "platform/File.h"
#include "image/ImageLimits.h"

std::optional<FileKind> InputTypeOf(const std::string& path, const std::optional<std::string>& fromWord) {
    if (fromWord) {
        const FileKind type = FileKindOfName(*fromWord);
        if (type == FileKind::Unknown) return std::nullopt;
        return type;
    }
    if (path == kStandardStreamName) return FileKind::Unknown;
    return FileKindOfName(path);
}

bool OpenInput(const std::string& path, CFile& file, std::string& cause) {
    if (file.Open(path.c_str(), CFile::modeRead)) return true;
    // CFile refuses the kinds that could block or never end with EINVAL.
    cause = errno == EINVAL ? "not a regular file (a FIFO, terminal or socket is not read)" : std::strerror(errno);
    return false;
}

bool OpenInputSource(const std::string& path, CFile& file, std::vector<std::uint8_t>& standardInput,
                     std::string& cause) {
    if (path != kStandardStreamName) return OpenInput(path, file, cause);
    if (!ReadStandardInput(standardInput, cause)) return false;
    return file.OpenBytes(standardInput.data(), standardInput.size(), kStandardStreamName);
}

std::string BmpShortfall(const BmpHeaderInfo& header, std::uint64_t fileLength) {
    if (header.verdict != BmpVerdict::Accepted) return std::string();
    // The core knows how many bytes the pixel data takes; RLE data states none.
    const std::uint64_t needed = header.pixelBytes;
    const std::uint64_t present = fileLength > header.offBits ? fileLength - header.offBits : 0;
    if (present >= needed) return std::string();
    return "the pixel data ends early: " + std::to_string(present) + " of " + std::to_string(needed) + " bytes";
}

namespace {

std::string FileErrorCause(const CFileException& error) {
    return error.GetCause() != 0 ? std::strerror(error.GetCause()) : "read error";
}

constexpr const char* kOutOfMemory = "not enough memory for the picture";

std::string RawShortfall(const ImageSize& size, std::uint64_t fileLength) {
    const std::uint64_t needed = std::uint64_t(size.width) * std::uint64_t(size.height);
    if (fileLength >= needed) return std::string();
    return "the file holds " + std::to_string(fileLength) + " bytes, " + std::to_string(size.width) + "x" +
           std::to_string(size.height) + " needs " + std::to_string(needed);
}

constexpr const char* kShrank = "the file was shortened while it was read";

bool ReadBmp(CFile& file, CRgbImage& image, std::string& cause) {
    const BmpHeaderInfo header = ReadBmpHeaders(file);
    if (header.verdict != BmpVerdict::Accepted) {
        cause = DescribeBmpVerdict(header.verdict);
        return false;
    }
    cause = BmpShortfall(header, file.GetLength());
    if (!cause.empty()) return false;
    file.SeekToBegin();
    if (!image.LoadBmp(file)) {
        cause = "the BMP reader refused the file";
        return false;
    }
    if (!BmpShortfall(header, file.GetLength()).empty()) {
        cause = kShrank;
        return false;
    }
    return true;
}

bool ReadRaw(CFile& file, const ImageSize& size, CRgbImage& image, std::string& cause) {
    // The core's RAW reader repeats the last byte for a short file; a tool must not
    // turn a truncated file into a picture.
    cause = RawShortfall(size, file.GetLength());
    if (!cause.empty()) return false;
    if (!talo::Buffer24Bytes(size.width, size.height, talo::kMaxReaderImageBytes)) {
        cause = "a picture of " + std::to_string(size.width) + "x" + std::to_string(size.height) + " is too large";
        return false;
    }
    if (!image.LoadRaw(file, size.width, size.height)) {
        cause = "the RAW reader refused the file";
        return false;
    }
    if (!RawShortfall(size, file.GetLength()).empty()) {
        cause = kShrank;
        return false;
    }
    return true;
}

// The whole file for libspng, which decodes from memory.
bool ReadPng(CFile& file, CRgbImage& image, std::string& cause) {
    const std::uint64_t length = file.GetLength();
    if (length > kMaxInputFileBytes) {
        cause = "the file holds more than a picture may";
        return false;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    if (file.Read(bytes.data(), bytes.size()) != bytes.size()) {
        cause = kShrank;
        return false;
    }
    return DecodePng(bytes, image, cause);
}

bool StartsWithPngSignature(CFile& file) {
    std::uint8_t head[8] = {};
    const std::size_t got = file.Read(head, sizeof head);
    file.SeekToBegin();
    return HasPngSignature(std::span<const std::uint8_t>(head, got));
}

}  // namespace

bool ReadImage(const std::string& path, const InputSpec& request, CRgbImage& image, std::string& cause) {
    if (request.type == FileKind::Raw && !request.rawSize) {
        cause = "a RAW file needs a size (--size WxH)";
        return false;
    }
    std::vector<std::uint8_t> standardInput;
    CFile file;
    if (!OpenInputSource(path, file, standardInput, cause)) return false;
    try {
        if (request.type == FileKind::Raw) return ReadRaw(file, *request.rawSize, image, cause);
        const FileKind type = request.type != FileKind::Unknown ? request.type
                              : StartsWithPngSignature(file)    ? FileKind::Png
                                                                : FileKind::Bmp;
        if (type == FileKind::Png) return ReadPng(file, image, cause);
        return ReadBmp(file, image, cause);
    } catch (const CFileException& error) {
        cause = FileErrorCause(error);
    } catch (const std::bad_alloc&) {
        cause = kOutOfMemory;
    }
    return false;
}
