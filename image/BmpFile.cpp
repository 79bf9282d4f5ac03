// LoadBmp and SaveBmp: 4-, 8- and 24-bit uncompressed BMP files in, 24-bit out.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "framework/File.h"
#include "image/BmpHeaderCheck.h"
#include "image/BmpRecords.h"
#include "image/FileReplacement.h"
#include "image/RgbImage.h"

namespace {

constexpr std::size_t kPaletteEntryBytes = 4;      // RGBQUAD: blue, green, red, unused
constexpr std::size_t kMaxPaletteEntries = 256;
constexpr std::size_t kScratchTargetBytes = 64 * 1024;  // palette files are read a few rows at a time
constexpr std::size_t kMaxScratchRows = 16;
constexpr std::uint64_t kSavedHeaderBytes = kFileHeaderBytes + kInfoHeaderBytes;  // 54

// Blue, green, red of every possible index; entries the file does not hold stay black.
using ColourTable = std::array<std::uint8_t, kMaxPaletteEntries * 3>;

ColourTable ReadPalette(CFile& file, const BmpHeaderInfo& header) {
    std::array<std::uint8_t, kMaxPaletteEntries * kPaletteEntryBytes> entries{};
    file.Seek(std::uint64_t{kFileHeaderBytes} + header.headerSize);
    // A short read leaves the missing entries zero, that is black.
    file.Read(entries.data(), std::size_t{header.paletteEntries} * kPaletteEntryBytes);
    ColourTable table{};
    for (std::size_t i = 0; i < header.paletteEntries; ++i) {
        std::memcpy(&table[i * 3], &entries[i * kPaletteEntryBytes], 3);
    }
    return table;
}

// 4-bit rows round up to whole 32-bit words, like every other depth.
std::size_t IndexedRowBytes(std::int32_t width, std::uint16_t bitCount) {
    const std::uint64_t bits = std::uint64_t(width) * bitCount;
    return static_cast<std::size_t>((bits + 31) / 32 * 4);
}

void Put(const ColourTable& table, unsigned index, std::uint8_t*& out) {
    const std::uint8_t* colour = &table[index * 3];
    out[0] = colour[0];
    out[1] = colour[1];
    out[2] = colour[2];
    out += 3;
}

// Expands the first `pixels` indices of a file row into BGR triples.
void Expand8(const std::uint8_t* row, std::size_t pixels, const ColourTable& table, std::uint8_t* out) {
    for (std::size_t x = 0; x < pixels; ++x) Put(table, row[x], out);
}

// The even column sits in the high nibble.
void Expand4(const std::uint8_t* row, std::size_t pixels, const ColourTable& table, std::uint8_t* out) {
    const std::size_t pairs = pixels / 2;
    for (std::size_t i = 0; i < pairs; ++i) {
        Put(table, row[i] >> 4, out);
        Put(table, row[i] & 0x0Fu, out);
    }
    if (pixels % 2 != 0) Put(table, row[pairs] >> 4, out);
}

}  // namespace

bool CRgbImage::LoadBmp(const char* path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead)) return false;
    const BmpHeaderInfo header = ReadBmpHeaders(file);
    if (header.verdict != BmpVerdict::Accepted) return false;

    const bool topDown = header.height < 0;
    const std::int32_t width = header.width;
    const std::int32_t height = topDown ? -header.height : header.height;

    if (header.bitCount == 24) {
        file.Seek(header.offBits);
        Create(width, height);
        const std::size_t size = GetBufferSize();
        const std::size_t got = file.Read(m_pixels, size);
        std::memset(m_pixels + got, 0, size - got);  // what the file did not supply is black
        if (topDown && size != 0) {
            const std::size_t stride = static_cast<std::size_t>(m_stride);
            for (std::size_t lo = 0, hi = std::size_t(height) - 1; lo < hi; ++lo, --hi) {
                std::swap_ranges(m_pixels + lo * stride, m_pixels + (lo + 1) * stride, m_pixels + hi * stride);
            }
        }
        file.Close();
        return true;
    }

    const ColourTable table = ReadPalette(file, header);
    Create(width, height);
    const std::size_t rowBytes = IndexedRowBytes(width, header.bitCount);
    if (rowBytes == 0 || height == 0) {
        file.Close();
        return true;
    }

    const std::size_t stride = static_cast<std::size_t>(m_stride);
    const std::size_t chunkRows = std::clamp<std::size_t>(kScratchTargetBytes / rowBytes, 1, kMaxScratchRows);
    std::vector<std::uint8_t> scratch(chunkRows * rowBytes);
    const auto expand = header.bitCount == 8 ? Expand8 : Expand4;
    const std::size_t pixelsPerByte = header.bitCount == 8 ? 1 : 2;

    file.Seek(header.offBits);
    bool ended = false;
    for (std::size_t first = 0; first < std::size_t(height); first += chunkRows) {
        const std::size_t rows = std::min(chunkRows, std::size_t(height) - first);
        const std::size_t want = rows * rowBytes;
        const std::size_t got = ended ? 0 : file.Read(scratch.data(), want);
        ended = got < want;
        for (std::size_t k = 0; k < rows; ++k) {
            const std::size_t fileRow = first + k;
            const std::size_t storedRow = topDown ? std::size_t(height) - 1 - fileRow : fileRow;
            std::uint8_t* out = m_pixels + storedRow * stride;
            const std::size_t rowStart = k * rowBytes;
            const std::size_t supplied = got > rowStart ? std::min(got - rowStart, rowBytes) : 0;
            const std::size_t pixels = std::min(std::size_t(width), supplied * pixelsPerByte);
            expand(scratch.data() + rowStart, pixels, table, out);
            // Padding, and every pixel the file did not supply, is black.
            std::memset(out + pixels * 3, 0, stride - pixels * 3);
        }
    }
    file.Close();
    return true;
}

bool CRgbImage::SaveBmp(const char* path) {
    const std::uint64_t fileBytes = kSavedHeaderBytes + GetBufferSize();
    if (fileBytes > UINT32_MAX) return false;  // bfSize could not state the length
    CFileReplacement replacement;
    if (!replacement.Begin(path)) return false;
    try {
        CFile file;
        if (!file.Open(replacement.TempPath().c_str(), CFile::modeCreate | CFile::modeWrite)) return false;
        // The first file header is a placeholder: the pixel offset is learned from the
        // position behind both headers, then the header is written again.
        const FileHeaderBytes placeholder = EncodeFileHeader(m_fileHeader);
        file.Write(placeholder.data(), placeholder.size());
        const InfoHeaderBytes info = EncodeInfoHeader(m_infoHeader);
        file.Write(info.data(), info.size());
        m_fileHeader.bfOffBits = static_cast<std::uint32_t>(file.GetPosition());
        m_fileHeader.bfSize = static_cast<std::uint32_t>(fileBytes);
        file.SeekToBegin();
        const FileHeaderBytes complete = EncodeFileHeader(m_fileHeader);
        file.Write(complete.data(), complete.size());
        file.Seek(m_fileHeader.bfOffBits);
        file.Write(m_pixels, GetBufferSize());
        file.Close();
    } catch (const CFileException&) {
        return false;
    }
    return replacement.Commit();
}
