#include "cli/ImageInput.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/PixelLimit.h"
#include "cli/StandardStreams.h"
#include "formats/ImageDispatch.h"
#include "image/RgbImage.h"

namespace {

// Standard input is inspected after this much of it: enough for every header the
// readers know, and for the markers a JPEG usually carries before its frame header.
constexpr std::size_t kStandardInputHeadBytes = 256 * 1024;
// A header longer than the first block (a JPEG's profile and thumbnails) is kept whole
// up to this much, doubling, so that it can be read again from the stream.
constexpr std::size_t kStandardInputMostHeadBytes = 16 * 1024 * 1024;

}  // namespace

std::string_view InputNameFor(const std::string& path) {
    return path == kStandardStreamName ? std::string_view() : std::string_view(path);
}

std::optional<ImageFormat> InputTypeOf(const std::string& path, const std::optional<std::string>& fromWord) {
    if (fromWord) {
        const ImageFormat type = FormatOfName(*fromWord);
        if (type == ImageFormat::Unknown) return std::nullopt;
        return type;
    }
    if (path == kStandardStreamName) return ImageFormat::Unknown;
    return FormatOfName(path) == ImageFormat::Raw ? ImageFormat::Raw : ImageFormat::Unknown;
}

DecodeOptions DecodeOptionsFor(const InputSpec& request) {
    DecodeOptions options;
    options.wholeData = true;
    options.maxPixels = ToolPixelLimit();
    if (request.rawSize) options.rawSize = RawSize{request.rawSize->width, request.rawSize->height};
    return options;
}

FormatResult OpenInputSource(const std::string& path, const InputSpec& request, CFile& file,
                             std::vector<std::uint8_t>& standardInput) {
    if (path != kStandardStreamName) return OpenImageFile(path.c_str(), file);
    // A regular file redirected to standard input from its start is read where it
    // lies, as a named file is: no copy in memory.
    struct stat st {};
    if (::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode) && ::lseek(STDIN_FILENO, 0, SEEK_CUR) == 0) {
        const int fd = ::dup(STDIN_FILENO);
        if (fd >= 0 && file.Attach(fd, kStandardStreamName)) return FormatResult::Success();
        if (fd >= 0) ::close(fd);
    }
    std::string cause;
    bool ended = false;
    if (!ReadStandardInput(standardInput, kStandardInputHeadBytes, ended, cause))
        return FormatResult::Failure(FormatCode::ReadError, cause);
    for (;;) {
        // The header alone decides a refusal; only a header cut short by the block's
        // end waits for more.
        CFile head;
        head.OpenBytes(standardInput.data(), standardInput.size(), kStandardStreamName);
        DecodeOptions options = DecodeOptionsFor(request);
        options.wholeData = ended;
        ImageFacts facts;
        const FormatResult inspected = InspectImage(head, {}, request.type, options, facts);
        if (inspected.IsOk()) break;
        if (ended || inspected.code != FormatCode::Truncated) return inspected;
        // Longer still: the decoder reads the rest of the header from the stream.
        if (standardInput.size() >= kStandardInputMostHeadBytes) break;
        if (!ReadStandardInput(standardInput, standardInput.size() * 2, ended, cause))
            return FormatResult::Failure(FormatCode::ReadError, cause);
    }
    if (ended) {
        file.OpenBytes(standardInput.data(), standardInput.size(), kStandardStreamName);
        return FormatResult::Success();
    }
    // The rest goes straight from the stream into the decoder, in one pass.
    const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return FormatResult::Failure(FormatCode::ReadError, std::strerror(errno));
    if (!file.AttachStream(fd, standardInput.data(), standardInput.size(), kStandardStreamName)) {
        ::close(fd);
        return FormatResult::Failure(FormatCode::ReadError, "standard input cannot be read");
    }
    return FormatResult::Success();
}

FormatResult ReadImage(const std::string& path, const InputSpec& request, CRgbImage& image) {
    if (request.type == ImageFormat::Raw && !request.rawSize)
        return FormatResult::Failure(FormatCode::NeedsSize, "a RAW file needs a size (--size WxH)");
    std::vector<std::uint8_t> standardInput;
    CFile file;
    if (FormatResult opened = OpenInputSource(path, request, file, standardInput); !opened.IsOk()) return opened;
    return DecodeImage(file, InputNameFor(path), request.type, DecodeOptionsFor(request), image);
}

bool ReadImage(const std::string& path, const InputSpec& request, CRgbImage& image, std::string& cause) {
    const FormatResult result = ReadImage(path, request, image);
    cause = result.cause;
    return result.IsOk();
}
