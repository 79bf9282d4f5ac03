/*
 * Begin tries the replacement before encoding anything, and fills m_encoded only when that attempt
 * reports that it needs a length. Whether m_encoded is open then carries the choice to Write,
 * which copies those bytes or encodes straight into the target. Begin must therefore succeed
 * before Write is called.
 */
#include "formats/PictureOutput.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "formats/ImageDispatch.h"
#include "image/RgbImage.h"
#include "platform/FileReplacement.h"

namespace {

FormatResult SystemFailure(int error) {
    // strerror(0) would describe success, so an unset cause is reported as EIO.
    return FormatResult::Failure(FormatCode::WriteError, std::strerror(error != 0 ? error : EIO));
}

}  // namespace

CPictureOutput::CPictureOutput(CRgbImage& image, ImageFormat format, const EncodeOptions& options)
    : m_image(image), m_format(format), m_options(options) {}

FormatResult CPictureOutput::Begin(CFileReplacement& replacement, const char* path) {
    m_refused = false;
    std::optional<std::uint64_t> length;
    if (m_format == ImageFormat::Bmp) length = m_image.GetBmpFileLength();
    if (replacement.Begin(path, length)) return FormatResult::Success();
    // Only a missing length justifies a second attempt; other refusals end here, before the cost
    // of encoding.
    if (!replacement.NeedsLength()) return Refused();
    if (!m_encoded.OpenMemory(path)) return SystemFailure(errno);
    if (FormatResult written = EncodeImage(m_image, m_format, m_options, m_encoded); !written.IsOk()) return written;
    try {
        length = m_encoded.GetLength();
    } catch (const CFileException& error) {
        return SystemFailure(error.GetCause());
    }
    if (replacement.Begin(path, length)) return FormatResult::Success();
    return Refused();
}

FormatResult CPictureOutput::Refused() {
    // Building the result may change errno, so it is saved first and restored last.
    const int cause = errno;  // the replacement's, for the caller to word
    m_refused = true;
    FormatResult refused = FormatResult::Failure(FormatCode::WriteError, {});
    errno = cause;
    return refused;
}

FormatResult CPictureOutput::Write(CFileReplacement& replacement) {
    CFile& target = replacement.File();
    if (!m_encoded.IsOpen()) return EncodeImage(m_image, m_format, m_options, target);
    try {
        std::vector<std::uint8_t> chunk(std::size_t{1} << 20);
        // Encoding moved the file position, so the copy has to rewind first.
        m_encoded.SeekToBegin();
        for (std::size_t got; (got = m_encoded.Read(chunk.data(), chunk.size())) != 0;) target.Write(chunk.data(), got);
    } catch (const CFileException& error) {
        return SystemFailure(error.GetCause());
    }
    return FormatResult::Success();
}
