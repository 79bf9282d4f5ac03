#include "python/PictureFiles.h"

#include <cerrno>
#include <cstring>

#include "formats/ImageDispatch.h"
#include "platform/File.h"
#include "platform/FileReplacement.h"

namespace {

// Scripts get what the tool gets: no black rows standing in for missing data.
DecodeOptions WholeData() {
    DecodeOptions options;
    options.wholeData = true;
    return options;
}

FormatResult SystemFailure() {
    return FormatResult::Failure(FormatCode::WriteError, std::strerror(errno != 0 ? errno : EIO));
}

}  // namespace

FormatResult DecodePicture(std::span<const std::uint8_t> bytes, CRgbImage& image) {
    CFile file;
    file.OpenBytes(bytes.data(), bytes.size(), "");
    return DecodeImage(file, "", ImageFormat::Unknown, WholeData(), image);
}

FormatResult ReadPicture(const std::string& path, CRgbImage& image) {
    CFile file;
    if (FormatResult opened = OpenImageFile(path.c_str(), file); !opened.IsOk()) return opened;
    return DecodeImage(file, path, ImageFormat::Unknown, WholeData(), image);
}

FormatResult WritePicture(const std::string& path, CRgbImage& image, ImageFormat format) {
    // Refused before the target is looked at, so nothing is staged for nothing.
    if (FormatResult fits = CheckEncodable(image, format); !fits.IsOk()) return fits;
    CFileReplacement replacement;
    if (!replacement.Begin(path.c_str())) return SystemFailure();
    if (FormatResult written = EncodeImage(image, format, EncodeOptions{}, replacement.File()); !written.IsOk()) {
        return written;
    }
    if (!replacement.Commit()) return SystemFailure();
    return FormatResult::Success();
}
