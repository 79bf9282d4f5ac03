// Headerless 8-bit grey files: one byte per pixel, top row first, no padding; the
// caller supplies the size.

#include <algorithm>
#include <array>
#include <cstddef>

#include "image/ImageLimits.h"
#include "image/RgbImage.h"
#include "platform/File.h"

namespace {

// Bytes read per call; a row longer than this is read in several pieces.
constexpr std::size_t kReadChunkBytes = 16 * 1024;

}  // namespace

bool CRgbImage::LoadRaw(const char* path, std::int32_t width, std::int32_t height) {
    // -1 means no size; anything more negative is no size either. Both are refused
    // before the file is opened, as is a size the reader would not allocate.
    if (path == nullptr || width < 0 || height < 0) return false;
    if (!talo::Buffer24Bytes(width, height, talo::kMaxReaderImageBytes)) return false;
    // Only a regular file or a block device: a FIFO would block, a folder reads nothing.
    CFile file;
    if (!file.Open(path, CFile::modeRead)) return false;
    return LoadRaw(file, width, height);
}

bool CRgbImage::LoadRaw(CFile& file, std::int32_t width, std::int32_t height) {
    if (width < 0 || height < 0 || !file.IsOpen()) return false;
    if (!talo::Buffer24Bytes(width, height, talo::kMaxReaderImageBytes)) return false;
    Create(width, height);
    // Rows without pixels read nothing, however many there are.
    if (width == 0) return true;

    // Matches a byte-at-a-time reader whose reads past the end leave the last byte in
    // place: once the file runs short, every remaining pixel repeats the last byte
    // read, and a file that yields nothing gives black.
    std::array<std::uint8_t, kReadChunkBytes> chunk{};
    std::uint8_t last = 0;
    bool exhausted = false;
    const std::size_t rowPixels = static_cast<std::size_t>(width);
    const std::size_t stride = static_cast<std::size_t>(m_stride);
    for (std::int32_t y = 0; y < height; ++y) {
        // The file is top-down, the buffer bottom-up.
        std::uint8_t* out = m_pixels + stride * static_cast<std::size_t>(height - y - 1);
        std::size_t done = 0;
        while (done < rowPixels) {
            const std::size_t want = std::min(kReadChunkBytes, rowPixels - done);
            const std::size_t got = exhausted ? 0 : file.Read(chunk.data(), want);
            if (got < want) exhausted = true;
            for (std::size_t i = 0; i < want; ++i, out += 3) {
                if (i < got) last = chunk[i];
                out[0] = out[1] = out[2] = last;
            }
            done += want;
        }
        // The row's padding is written too, so no earlier bytes of the buffer reach a file.
        std::fill(out, m_pixels + stride * static_cast<std::size_t>(height - y), std::uint8_t{0});
    }
    return true;
}

bool CRgbImage::LoadRaw(const char* /*path*/) { return false; }

// No RAW writer exists: which channel a grey file written from a colour image would
// hold is not settled, so saving reports failure and touches no file.
bool CRgbImage::SaveRaw(const char* /*path*/) { return false; }
