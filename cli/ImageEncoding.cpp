#include "cli/ImageEncoding.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

#include "cli/PngCodec.h"
#include "platform/File.h"

namespace {

bool EncodeBmp(CRgbImage& image, std::vector<std::uint8_t>& bytes, std::string& cause) {
    // The writer seeks back to finish its header, which standard output may not allow
    // (or would allow over what stands before it): it writes into memory instead.
    const int fd = ::memfd_create("talo-image-bmp", MFD_CLOEXEC);
    CFile file;
    if (fd < 0 || !file.Attach(fd, "-")) {
        cause = std::strerror(fd < 0 ? errno : EBADF);
        if (fd >= 0) ::close(fd);
        return false;
    }
    if (!image.WriteBmp(file)) {
        cause = "the picture is too large for a BMP file";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    return true;
}

}  // namespace

bool EncodeImage(CRgbImage& image, FileKind kind, std::vector<std::uint8_t>& bytes, std::string& cause) {
    try {
        if (kind == FileKind::Png) return EncodePng(image, bytes, cause);
        return EncodeBmp(image, bytes, cause);
    } catch (const CFileException& error) {
        cause = error.GetCause() != 0 ? std::strerror(error.GetCause()) : "write error";
    } catch (const std::bad_alloc&) {
        cause = "not enough memory";
    }
    return false;
}
