// LoadBmp and SaveBmp: 4-, 8- and 24-bit uncompressed BMP files in, 24-bit out.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "framework/core/File.h"
#include "framework/core/FileReplacement.h"
#include "framework/core/ParallelRows.h"
#include "image/BmpHeaderCheck.h"
#include "image/BmpRecords.h"
#include "image/RgbImage.h"

namespace {

constexpr std::size_t kPaletteEntryBytes = 4;      // RGBQUAD: blue, green, red, unused
constexpr std::size_t kMaxPaletteEntries = 256;
constexpr std::size_t kScratchTargetBytes = 64 * 1024;  // palette files are read a few rows at a time
constexpr std::size_t kMaxScratchRows = 16;
constexpr std::size_t kTopDownBlockBytes = 1024 * 1024;  // top-down 24-bit files are read a block at a time
constexpr std::uint64_t kSavedHeaderBytes = kFileHeaderBytes + kInfoHeaderBytes;  // 54

// Blue, green, red of every possible index in the low three bytes of a word (read
// little-endian), so that one 4-byte store writes a pixel; entries the file does not
// hold stay black.
using ColourTable = std::array<std::uint32_t, kMaxPaletteEntries>;

ColourTable ReadPalette(CFile& file, const BmpHeaderInfo& header) {
    std::array<std::uint8_t, kMaxPaletteEntries * kPaletteEntryBytes> entries{};
    file.Seek(std::uint64_t{kFileHeaderBytes} + header.headerSize);
    // A short read leaves the missing entries zero, that is black.
    file.Read(entries.data(), std::size_t{header.paletteEntries} * kPaletteEntryBytes);
    ColourTable table{};
    for (std::size_t i = 0; i < header.paletteEntries; ++i) {
        const std::uint8_t* entry = &entries[i * kPaletteEntryBytes];
        table[i] = std::uint32_t{entry[0]} | std::uint32_t{entry[1]} << 8 | std::uint32_t{entry[2]} << 16;
    }
    return table;
}

// 4-bit rows round up to whole 32-bit words, like every other depth.
std::size_t IndexedRowBytes(std::int32_t width, std::uint16_t bitCount) {
    const std::uint64_t bits = std::uint64_t(width) * bitCount;
    return static_cast<std::size_t>((bits + 31) / 32 * 4);
}

// Stores the low `bytes` bytes of value at out, in little-endian order.
template <typename Word>
void StoreLow(std::uint8_t* out, Word value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

template <typename Word>
void StoreWhole(std::uint8_t* out, Word value) {
    // The host is little-endian (x86-64, AArch64): the word's bytes land in memory order.
    static_assert(std::endian::native == std::endian::little);
    std::memcpy(out, &value, sizeof value);
}

// Expands the first `pixels` indices of a file row into BGR triples. Each pixel is
// one 4-byte store whose fourth byte the next pixel overwrites; the last pixel is
// written as three bytes, so nothing lands past the row's pixels.
void Expand8(const std::uint8_t* row, std::size_t pixels, const ColourTable& table, std::uint8_t* out) {
    if (pixels == 0) return;
    for (std::size_t x = 0; x + 1 < pixels; ++x, out += 3) StoreWhole(out, table[row[x]]);
    StoreLow(out, table[row[pixels - 1]], 3);
}

// Both pixels of every possible 4-bit pair byte (the even column in the high nibble)
// as six bytes of a word.
using PairTable = std::array<std::uint64_t, 256>;

PairTable PairsOf(const ColourTable& table) {
    PairTable pairs{};
    for (std::size_t byte = 0; byte < 256; ++byte) {
        pairs[byte] = std::uint64_t{table[byte >> 4]} | std::uint64_t{table[byte & 0x0Fu]} << 24;
    }
    return pairs;
}

// As Expand8, a pair of pixels to one 8-byte store.
void Expand4(const std::uint8_t* row, std::size_t pixels, const PairTable& pairs, std::uint8_t* out) {
    const std::size_t wholePairs = pixels / 2;
    std::size_t i = 0;
    for (; i + 1 < wholePairs; ++i, out += 6) StoreWhole(out, pairs[row[i]]);
    if (i < wholePairs) {
        StoreLow(out, pairs[row[i]], 6);
        out += 6;
        ++i;
    }
    if (pixels % 2 != 0) StoreLow(out, pairs[row[i]], 3);
}

// The picture's geometry as the readers need it.
struct Rows {
    std::uint8_t* pixels;  // the image's buffer
    std::size_t stride;    // bytes per stored row
    std::size_t width;     // pixels per row
    std::size_t count;     // rows
    bool topDown;          // the file stores the top row first
};

// 24-bit rows have the image's own layout: bottom-up files are one read straight into
// the buffer. Returns the number of bytes the file supplied; the caller blackens the rest.
std::size_t ReadTrueColourRows(CFile& file, const Rows& rows) {
    return file.Read(rows.pixels, rows.stride * rows.count);
}

// Top-down files are read a block of rows at a time into the block's final place, then
// the block's rows are turned round, so no row is touched that the file does not reach.
// Returns the number of file rows that are final; the caller blackens the others.
std::size_t ReadTopDownTrueColourRows(CFile& file, const Rows& rows) {
    if (rows.stride == 0) return 0;
    const std::size_t blockRows = std::max<std::size_t>(1, kTopDownBlockBytes / rows.stride);
    for (std::size_t first = 0; first < rows.count; first += blockRows) {
        const std::size_t block = std::min(blockRows, rows.count - first);
        std::uint8_t* const start = rows.pixels + (rows.count - first - block) * rows.stride;
        const std::size_t want = block * rows.stride;
        const std::size_t got = file.Read(start, want);
        if (got == 0) return first;
        std::memset(start + got, 0, want - got);
        for (std::size_t lo = 0, hi = block - 1; lo < hi; ++lo, --hi) {
            std::swap_ranges(start + lo * rows.stride, start + (lo + 1) * rows.stride, start + hi * rows.stride);
        }
        if (got < want) return first + block;
    }
    return rows.count;
}

// Palette rows from firstRow up to endRow (file order) are read a few at a time, by
// read(buffer, count) from the file position of firstRow on, and expanded into their
// stored rows. Returns the file row past the last one written; from there on the file
// supplied nothing and the caller blackens the remaining rows.
template <typename Read>
std::size_t ReadIndexedRows(Read read, std::uint16_t bitCount, const ColourTable& table, const Rows& rows,
                            std::size_t firstRow, std::size_t endRow) {
    const std::size_t rowBytes = IndexedRowBytes(static_cast<std::int32_t>(rows.width), bitCount);
    if (rowBytes == 0 || firstRow >= endRow) return firstRow;
    const std::size_t chunkRows = std::clamp<std::size_t>(kScratchTargetBytes / rowBytes, 1, kMaxScratchRows);
    std::vector<std::uint8_t> scratch(chunkRows * rowBytes);
    const PairTable pairs = bitCount == 4 ? PairsOf(table) : PairTable{};
    const std::size_t pixelsPerByte = bitCount == 8 ? 1 : 2;

    for (std::size_t first = firstRow; first < endRow; first += chunkRows) {
        const std::size_t chunk = std::min(chunkRows, endRow - first);
        const std::size_t want = chunk * rowBytes;
        const std::size_t got = read(scratch.data(), want);
        // Rows the file reached at least in part; the caller blackens those it did not.
        const std::size_t reached = std::min(chunk, (got + rowBytes - 1) / rowBytes);
        for (std::size_t k = 0; k < reached; ++k) {
            const std::size_t fileRow = first + k;
            const std::size_t storedRow = rows.topDown ? rows.count - 1 - fileRow : fileRow;
            std::uint8_t* out = rows.pixels + storedRow * rows.stride;
            const std::size_t rowStart = k * rowBytes;
            const std::size_t supplied = got > rowStart ? std::min(got - rowStart, rowBytes) : 0;
            const std::size_t pixels = std::min(rows.width, supplied * pixelsPerByte);
            if (bitCount == 8) {
                Expand8(scratch.data() + rowStart, pixels, table, out);
            } else {
                Expand4(scratch.data() + rowStart, pixels, pairs, out);
            }
            // Padding, and every pixel the file did not supply, is black.
            std::memset(out + pixels * 3, 0, rows.stride - pixels * 3);
        }
        if (got < want) return first + reached;
    }
    return endRow;
}

// Each range of file rows is read at its own offset, on a thread of its own: most of a
// fresh load is the kernel's zeroing of new pages, which the faults of every thread
// share out. Returns, for each range, the byte span of the buffer that the file did not
// supply, to be blackened afterwards.
struct Span {
    std::size_t offset;
    std::size_t count;
};

std::vector<Span> ReadRowsInRanges(CFile& file, const BmpHeaderInfo& header, const ColourTable& table,
                                   const Rows& rows, std::size_t ranges) {
    const bool indexed = header.bitCount != 24;
    const std::size_t fileRowBytes =
        indexed ? IndexedRowBytes(static_cast<std::int32_t>(rows.width), header.bitCount) : rows.stride;
    std::vector<Span> missing(ranges);
    talo::ForEachRange(rows.count, ranges, [&](std::size_t index, std::size_t begin, std::size_t end) {
        std::uint64_t offset = header.offBits + std::uint64_t{begin} * fileRowBytes;
        if (!indexed) {
            const std::size_t want = (end - begin) * rows.stride;
            const std::size_t got = file.ReadAt(offset, rows.pixels + begin * rows.stride, want);
            missing[index] = {begin * rows.stride + got, want - got};
            return;
        }
        const auto read = [&file, &offset](void* buffer, std::size_t count) {
            const std::size_t got = file.ReadAt(offset, buffer, count);
            offset += got;
            return got;
        };
        const std::size_t written = ReadIndexedRows(read, header.bitCount, table, rows, begin, end);
        // Top-down, file rows written up to end are stored rows count - end to count - written.
        const std::size_t firstMissing = rows.topDown ? rows.count - end : written;
        missing[index] = {firstMissing * rows.stride, (end - written) * rows.stride};
    });
    return missing;
}

// Joins spans that meet, so that what a short file leaves out, which begins in one
// range and runs through all later ones, is blackened as one span.
std::vector<Span> Joined(std::vector<Span> spans) {
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.offset < b.offset; });
    std::vector<Span> joined;
    for (const Span& span : spans) {
        if (span.count == 0) continue;
        if (!joined.empty() && joined.back().offset + joined.back().count == span.offset) {
            joined.back().count += span.count;
        } else {
            joined.push_back(span);
        }
    }
    return joined;
}

}  // namespace

bool CRgbImage::LoadBmp(const char* path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead)) return false;
    if (!ReadBmp(file)) return false;
    file.Close();
    return true;
}

bool CRgbImage::LoadBmpFromMemory(const void* data, std::size_t size) {
    CFile file;
    if (!file.OpenBytes(data, size, "(memory)")) return false;
    return ReadBmp(file);
}

bool CRgbImage::LoadBmp(CFile& file) { return ReadBmp(file); }

bool CRgbImage::ReadBmp(CFile& file) {
    const BmpHeaderInfo header = ReadBmpHeaders(file);
    if (header.verdict != BmpVerdict::Accepted) return false;

    const bool topDown = header.height < 0;
    const std::int32_t height = topDown ? -header.height : header.height;
    const bool indexed = header.bitCount != 24;
    ColourTable table{};
    if (indexed) table = ReadPalette(file, header);
    file.Seek(header.offBits);
    Create(header.width, height);

    const Rows rows{m_pixels, static_cast<std::size_t>(m_stride), static_cast<std::size_t>(m_width),
                    static_cast<std::size_t>(m_height), topDown};
    // Whatever the file does not supply is black.
    const std::size_t ranges = topDown && !indexed ? 1 : talo::RangesFor(rows.count, rows.stride);
    if (ranges > 1) {
        for (const Span& span : Joined(ReadRowsInRanges(file, header, table, rows, ranges))) {
            ZeroRange(span.offset, span.count);
        }
    } else if (indexed) {
        const auto read = [&file](void* buffer, std::size_t count) { return file.Read(buffer, count); };
        const std::size_t written = ReadIndexedRows(read, header.bitCount, table, rows, 0, rows.count);
        const std::size_t missing = rows.count - written;
        ZeroRange(topDown ? 0 : written * rows.stride, missing * rows.stride);
    } else if (topDown) {
        const std::size_t written = ReadTopDownTrueColourRows(file, rows);
        ZeroRange(0, (rows.count - written) * rows.stride);
    } else {
        const std::size_t size = rows.stride * rows.count;
        const std::size_t got = ReadTrueColourRows(file, rows);
        ZeroRange(got, size - got);
    }
    return true;
}

bool CRgbImage::SaveBmp(const char* path) {
    CFileReplacement replacement;
    if (!replacement.Begin(path)) return false;
    try {
        if (!WriteBmp(replacement.File())) return false;
    } catch (const CFileException&) {
        return false;
    }
    return replacement.Commit();
}

bool CRgbImage::WriteBmp(CFile& file) {
    const std::uint64_t fileBytes = kSavedHeaderBytes + GetBufferSize();
    if (fileBytes > UINT32_MAX) return false;  // bfSize could not state the length
    const InfoHeaderBytes info = EncodeInfoHeader(m_infoHeader);
    if (file.IsSequential()) {
        // A pipe or device cannot seek back to a placeholder: the header goes out once,
        // with the offset that the two headers give the pixels.
        m_fileHeader.bfOffBits = static_cast<std::uint32_t>(kSavedHeaderBytes);
        m_fileHeader.bfSize = static_cast<std::uint32_t>(fileBytes);
        const FileHeaderBytes complete = EncodeFileHeader(m_fileHeader);
        file.Write(complete.data(), complete.size());
        file.Write(info.data(), info.size());
        file.Write(m_pixels, GetBufferSize());
        return true;
    }
    // The first file header is a placeholder: the pixel offset is learned from the
    // position behind both headers, then the header is written again.
    const FileHeaderBytes placeholder = EncodeFileHeader(m_fileHeader);
    file.Write(placeholder.data(), placeholder.size());
    file.Write(info.data(), info.size());
    m_fileHeader.bfOffBits = static_cast<std::uint32_t>(file.GetPosition());
    m_fileHeader.bfSize = static_cast<std::uint32_t>(fileBytes);
    file.SeekToBegin();
    const FileHeaderBytes complete = EncodeFileHeader(m_fileHeader);
    file.Write(complete.data(), complete.size());
    file.Seek(m_fileHeader.bfOffBits);
    file.Write(m_pixels, GetBufferSize());
    return true;
}
