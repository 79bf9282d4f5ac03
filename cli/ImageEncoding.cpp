#include "cli/ImageEncoding.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <unistd.h>

#include "cli/PngCodec.h"
#include "framework/core/File.h"

namespace {

// A folder only this process can enter, removed with its content on destruction.
class CPrivateFolder {
public:
    CPrivateFolder() {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "talo-image-XXXXXX").string();
        if (!error && ::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
    }
    ~CPrivateFolder() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    CPrivateFolder(const CPrivateFolder&) = delete;
    CPrivateFolder& operator=(const CPrivateFolder&) = delete;

    const std::string& GetPath() const { return m_path; }

private:
    std::string m_path;
};

bool EncodeBmp(CRgbImage& image, std::vector<std::uint8_t>& bytes, std::string& cause) {
    const CPrivateFolder folder;
    if (folder.GetPath().empty()) {
        cause = std::string("no temporary folder: ") + std::strerror(errno);
        return false;
    }
    const std::string path = folder.GetPath() + "/picture.bmp";
    if (!image.Save(path.c_str(), "bmp")) {
        cause = "the BMP writer could not write the picture";
        return false;
    }
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead)) {
        cause = "the written picture cannot be read back";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(file.GetLength()));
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
