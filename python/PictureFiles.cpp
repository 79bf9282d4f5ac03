#include "python/PictureFiles.h"

#include <cerrno>
#include <cstring>

#include "formats/ImageDispatch.h"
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
    CFileReplacement replacement;
    if (!replacement.Begin(path.c_str())) return SystemFailure();
    if (FormatResult written = EncodeImage(image, format, options, replacement.File()); !written.IsOk()) {
        return written;
    }
    if (!replacement.Commit()) return SystemFailure();
    return FormatResult::Success();
}
