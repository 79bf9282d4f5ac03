#include "cli/ImageInput.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/core/File.h"
#include "image/ImageLimits.h"

std::optional<std::uint8_t> InputTypeOf(const std::string& path, const std::optional<std::string>& fromWord) {
    if (fromWord) {
        const std::uint8_t type = CRgbImage::GetFileType(fromWord->c_str());
        if (type == IMAGE_TYPE_UNKNOWN) return std::nullopt;
        return type;
    }
    const std::uint8_t type = CRgbImage::GetFileType(path.c_str());
    return type == IMAGE_TYPE_UNKNOWN ? IMAGE_TYPE_BMP : type;
}

std::string OpenFailureCause(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    struct stat st {};
    const bool isDirectory = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    ::close(fd);
    return isDirectory ? std::strerror(EISDIR) : std::string();
}

std::string BmpShortfall(const BmpHeaderInfo& header, std::uint64_t fileLength) {
    if (header.verdict != BmpVerdict::Accepted) return std::string();
    // Every depth pads its rows to whole 32-bit words. The verdict has bounded the
    // width and height, so these products stay far inside 64 bits.
    const std::uint64_t rowBytes = (std::uint64_t(header.width) * header.bitCount + 31) / 32 * 4;
    const std::uint64_t rows = header.height < 0 ? -std::int64_t{header.height} : header.height;
    const std::uint64_t needed = rowBytes * rows;
    const std::uint64_t present = fileLength > header.offBits ? fileLength - header.offBits : 0;
    if (present >= needed) return std::string();
    return "the pixel data ends early: " + std::to_string(present) + " of " + std::to_string(needed) + " bytes";
}

namespace {

std::string FileErrorCause(const CFileException& error) {
    return error.GetCause() != 0 ? std::strerror(error.GetCause()) : "read error";
}

constexpr const char* kOutOfMemory = "not enough memory for the picture";

// Runs the core's Load, turning the errors that pass through the reader into a cause.
template <typename LoadCall>
bool LoadWhole(LoadCall load, CRgbImage& image, std::string& cause, const char* refusal) {
    try {
        if (load(image)) return true;
        cause = refusal;
        return false;
    } catch (const CFileException& error) {
        cause = FileErrorCause(error);
    } catch (const std::bad_alloc&) {
        cause = kOutOfMemory;
    }
    return false;
}

bool ReadBmp(const std::string& path, CRgbImage& image, std::string& cause) {
    BmpHeaderInfo header;
    try {
        header = InspectBmpFile(path.c_str());
    } catch (const CFileException& error) {
        cause = FileErrorCause(error);
        return false;
    }
    if (header.verdict == BmpVerdict::CannotOpen) {
        cause = OpenFailureCause(path);
        if (cause.empty()) cause = DescribeBmpVerdict(header.verdict);
        return false;
    }
    if (header.verdict != BmpVerdict::Accepted) {
        cause = DescribeBmpVerdict(header.verdict);
        return false;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        cause = std::strerror(errno);
        return false;
    }
    cause = BmpShortfall(header, static_cast<std::uint64_t>(st.st_size));
    if (!cause.empty()) return false;
    return LoadWhole([&](CRgbImage& target) { return target.Load(path.c_str(), "bmp"); }, image, cause,
                     "the BMP reader refused the file");
}

bool ReadRaw(const std::string& path, const ImageSize& size, CRgbImage& image, std::string& cause) {
    cause = OpenFailureCause(path);
    if (!cause.empty()) return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        cause = std::strerror(errno);
        return false;
    }
    // The core's RAW reader repeats the last byte for a short file; a tool must not
    // turn a truncated file into a picture.
    const std::int64_t needed = std::int64_t{size.width} * size.height;
    if (st.st_size < needed) {
        cause = "the file holds " + std::to_string(st.st_size) + " bytes, " + std::to_string(size.width) + "x" +
                std::to_string(size.height) + " needs " + std::to_string(needed);
        return false;
    }
    if (!talo::Buffer24Bytes(size.width, size.height, talo::kMaxReaderImageBytes)) {
        cause = "a picture of " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                " is too large";
        return false;
    }
    return LoadWhole(
        [&](CRgbImage& target) { return target.Load(path.c_str(), "raw", size.width, size.height); }, image,
        cause, "the RAW reader refused the file");
}

}  // namespace

bool ReadImage(const std::string& path, const InputSpec& request, CRgbImage& image, std::string& cause) {
    if (request.type == IMAGE_TYPE_RAW) {
        if (!request.rawSize) {
            cause = "a RAW file needs a size (--size WxH)";
            return false;
        }
        return ReadRaw(path, *request.rawSize, image, cause);
    }
    return ReadBmp(path, image, cause);
}
