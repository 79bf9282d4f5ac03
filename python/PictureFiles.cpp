#include "python/PictureFiles.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "formats/ImageDispatch.h"
#include "formats/PictureOutput.h"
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
    // refuses new names, another owner) is written into, once its length is known.
    CFileReplacement replacement;
    CPictureOutput picture(image, format, options);
    if (FormatResult begun = picture.Begin(replacement, path.c_str()); !begun.IsOk())
        return picture.ReplacementRefused() ? FailureOf(replacement) : begun;
    if (FormatResult written = picture.Write(replacement); !written.IsOk()) return written;
    if (!replacement.Commit()) return FailureOf(replacement);
    return FormatResult::Success();
}
