#include "python/PictureFiles.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "formats/ImageDispatch.h"
#include "image/RgbImage.h"
#include "platform/File.h"
#include "platform/FileReplacement.h"

namespace {

// Scripts get what the tool gets: no black rows standing in for missing data.
DecodeOptions WholeData(const std::optional<RawSize>& rawSize) {
    DecodeOptions options;
    options.wholeData = true;
    options.rawSize = rawSize;
    return options;
}

ImageFormat FormatFor(const std::optional<RawSize>& rawSize) {
    return rawSize ? ImageFormat::Raw : ImageFormat::Unknown;
}

FormatResult SystemFailure() {
    return FormatResult::Failure(FormatCode::WriteError, std::strerror(errno != 0 ? errno : EIO));
}

// The replacement's own words where it has them ("the folder ... cannot be written").
FormatResult FailureOf(const CFileReplacement& replacement) {
    if (replacement.Cause().empty()) return SystemFailure();
    return FormatResult::Failure(FormatCode::WriteError, replacement.Cause());
}

// Encodes the picture into an anonymous file in memory, to learn its length.
FormatResult EncodeIntoMemory(CRgbImage& image, ImageFormat format, const EncodeOptions& options, CFile& memory) {
    if (!memory.OpenMemory("")) return SystemFailure();
    return EncodeImage(image, format, options, memory);
}

FormatResult CopyFile(CFile& from, CFile& to) {
    try {
        std::vector<std::uint8_t> chunk(std::size_t{1} << 20);
        from.SeekToBegin();
        for (std::size_t got; (got = from.Read(chunk.data(), chunk.size())) != 0;) to.Write(chunk.data(), got);
    } catch (const CFileException& error) {
        errno = error.GetCause() != 0 ? error.GetCause() : EIO;
        return SystemFailure();
    }
    return FormatResult::Success();
}

}  // namespace

FormatResult DecodePicture(std::span<const std::uint8_t> bytes, CRgbImage& image,
                           const std::optional<RawSize>& rawSize) {
    CFile file;
    file.OpenBytes(bytes.data(), bytes.size(), "");
    return DecodeImage(file, "", FormatFor(rawSize), WholeData(rawSize), image);
}

FormatResult ReadPicture(const std::string& path, CRgbImage& image, const std::optional<RawSize>& rawSize) {
    CFile file;
    if (FormatResult opened = OpenImageFile(path.c_str(), file); !opened.IsOk()) return opened;
    return DecodeImage(file, path, FormatFor(rawSize), WholeData(rawSize), image);
}

FormatResult WritePicture(const std::string& path, CRgbImage& image, ImageFormat format, const EncodeOptions& options) {
    // Refused before the target is looked at, so nothing is staged for nothing.
    if (FormatResult fits = CheckEncodable(image, format); !fits.IsOk()) return fits;
    // A target that a new file cannot stand in for (other hard links, a folder that
    // refuses new names, another owner) is written into, which needs the length first:
    // BMP knows it beforehand, the others are encoded into memory to learn it.
    std::optional<std::uint64_t> length;
    if (format == ImageFormat::Bmp) length = image.GetBmpFileLength();
    CFileReplacement replacement;
    CFile encoded;
    if (!replacement.Begin(path.c_str(), length)) {
        if (!replacement.NeedsLength()) return FailureOf(replacement);
        if (FormatResult written = EncodeIntoMemory(image, format, options, encoded); !written.IsOk()) return written;
        try {
            length = encoded.GetLength();
        } catch (const CFileException& error) {
            errno = error.GetCause() != 0 ? error.GetCause() : EIO;
            return SystemFailure();
        }
        if (!replacement.Begin(path.c_str(), length)) return FailureOf(replacement);
    }
    if (encoded.IsOpen()) {
        if (FormatResult copied = CopyFile(encoded, replacement.File()); !copied.IsOk()) return copied;
    } else if (FormatResult written = EncodeImage(image, format, options, replacement.File()); !written.IsOk()) {
        return written;
    }
    if (!replacement.Commit()) return FailureOf(replacement);
    return FormatResult::Success();
}
