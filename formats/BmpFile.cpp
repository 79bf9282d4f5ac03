// LoadBmp and SaveBmp: BMP files of every common encoding in, 24-bit out. The headers
// decide the encoding; one row source per encoding fills the picture.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "formats/BmpHeaderCheck.h"
#include "formats/BmpPalette.h"
#include "formats/BmpRowSources.h"
#include "image/BmpRecords.h"
#include "image/RgbImage.h"
#include "platform/File.h"
#include "platform/FileReplacement.h"
#include "platform/ParallelRows.h"

namespace {

constexpr std::size_t kTopDownBlockBytes = 1024 * 1024;  // top-down 24-bit files are read a block at a time
constexpr std::uint64_t kSavedHeaderBytes = kFileHeaderBytes + kInfoHeaderBytes;  // 54

using Rows = BmpRows;

// Of the first `got` bytes of 24-bit rows read into place, those up to the last whole
// pixel: a pixel the file holds only in part is black, like those it lacks.
std::size_t WholePixelBytes(std::size_t got, const Rows& rows) {
    const std::size_t inRow = got % rows.stride;
    return inRow < rows.width * 3 ? got - inRow % 3 : got;
}

// 24-bit rows have the image's own layout: bottom-up files are one read straight into
// the buffer. Returns the number of bytes the file supplied as whole pixels; the caller
// blackens the rest.
std::size_t ReadTrueColourRows(CFile& file, const Rows& rows) {
    if (rows.stride == 0) return 0;
    return WholePixelBytes(file.Read(rows.pixels, rows.stride * rows.count), rows);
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
        const std::size_t got = WholePixelBytes(file.Read(start, want), rows);
        if (got == 0) return first;
        std::memset(start + got, 0, want - got);
        for (std::size_t lo = 0, hi = block - 1; lo < hi; ++lo, --hi) {
            std::swap_ranges(start + lo * rows.stride, start + (lo + 1) * rows.stride, start + hi * rows.stride);
        }
        if (got < want) return first + block;
    }
    return rows.count;
}

// The file rows [begin, end) of a picture as rows of their own, for a row source to
// fill as it fills a whole picture.
Rows RangeOf(const Rows& rows, std::size_t begin, std::size_t end) {
    const std::size_t firstStored = rows.topDown ? rows.count - end : begin;
    return {rows.pixels + firstStored * rows.stride, rows.stride, rows.width, end - begin, rows.topDown};
}

// A span of the buffer, in bytes.
struct Span {
    std::size_t offset;
    std::size_t count;
};

// Reads the uncompressed rows of a large picture a range of file rows per thread, each
// through a view of the file at the range's own offset: most of a fresh load is the
// kernel's zeroing of new pages, which the faults of every thread share out. Each
// range is read by the row source that reads a whole picture. Returns the spans that
// the file did not supply, joined where they meet, for the caller to blacken.
template <typename Source>
std::vector<Span> ReadInRanges(const CFile& file, const BmpHeaderInfo& header, const Rows& rows, std::size_t ranges,
                               Source source) {
    const std::uint64_t fileRowBytes = BmpRowBytes(static_cast<std::uint32_t>(rows.width), header.bitCount);
    std::vector<Span> missing(ranges);
    talo::ForEachRange(rows.count, ranges, [&](std::size_t index, std::size_t begin, std::size_t end) {
        CFile view;
        if (!view.OpenView(file)) throw CFileException(file.GetFilePath(), EBADF, "cannot read in ranges");
        view.Seek(header.offBits + begin * fileRowBytes);
        const Rows range = RangeOf(rows, begin, end);
        missing[index] = source(view, range);
        missing[index].offset += static_cast<std::size_t>(range.pixels - rows.pixels);
    });
    std::sort(missing.begin(), missing.end(), [](const Span& a, const Span& b) { return a.offset < b.offset; });
    std::vector<Span> joined;
    for (const Span& span : missing) {
        if (span.count == 0) continue;
        if (!joined.empty() && joined.back().offset + joined.back().count == span.offset) {
            joined.back().count += span.count;
        } else {
            joined.push_back(span);
        }
    }
    return joined;
}

// What a row source that counts the rows it reached leaves out of a range, as a span
// of the range's own buffer.
Span RowsNotReached(const Rows& range, std::size_t reached) {
    const std::size_t missing = range.count - reached;
    return {range.topDown ? 0 : reached * range.stride, missing * range.stride};
}

// Uncompressed rows, read by the source of their encoding into a range of rows;
// returns what the file did not supply, which is black.
Span ReadUncompressedRange(CFile& from, const BmpHeaderInfo& header, const BmpColourTable& table, const Rows& range) {
    switch (header.encoding) {
        case BmpEncoding::Indexed: return RowsNotReached(range, ReadIndexedRows(from, header.bitCount, table, range));
        case BmpEncoding::BitMasks: return RowsNotReached(range, ReadMaskedRows(from, header, range));
        default: break;
    }
    if (range.topDown) return RowsNotReached(range, ReadTopDownTrueColourRows(from, range));
    const std::size_t got = ReadTrueColourRows(from, range);
    return {got, range.stride * range.count - got};
}

constexpr std::size_t kBandBytes = 1024 * 1024;

}  // namespace

bool CRgbImage::LoadBmp(const char* path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead)) return false;
    if (!LoadBmp(file)) return false;
    file.Close();
    return true;
}

bool CRgbImage::LoadBmpFromMemory(const void* data, std::size_t size) {
    CFile file;
    if (!file.OpenBytes(data, size, "(memory)")) return false;
    return LoadBmp(file);
}

bool CRgbImage::LoadBmp(CFile& file) {
    const BmpHeaderInfo header = ReadBmpHeaders(file);
    if (header.verdict != BmpVerdict::Accepted) return false;
    ReadBmpPixels(file, header);
    return true;
}

void CRgbImage::ReadBmpPixels(CFile& file, const BmpHeaderInfo& header) {
    const bool topDown = header.height < 0;
    const std::int32_t height = topDown ? -header.height : header.height;
    const BmpColourTable table = header.paletteEntries > 0 ? ReadBmpPalette(file, header) : BmpColourTable{};
    file.Seek(header.offBits);
    Create(header.width, height);

    const Rows rows{m_pixels, static_cast<std::size_t>(m_stride), static_cast<std::size_t>(m_width),
                    static_cast<std::size_t>(m_height), topDown};
    if (header.encoding == BmpEncoding::Rle8 || header.encoding == BmpEncoding::Rle4) {
        // Pixels the codes never write show palette entry 0.
        if (table[0] == 0) ZeroRange(0, GetBufferSize());
        else FillBmpRows(rows, table[0]);
        ReadRleRows(file, header.encoding, table, rows);
        return;
    }
    const auto source = [&](CFile& from, const Rows& range) {
        return ReadUncompressedRange(from, header, table, range);
    };
    const std::size_t ranges = file.IsSequential() ? 1 : talo::RangesFor(rows.count, rows.stride);
    if (ranges > 1) {
        for (const Span& span : ReadInRanges(file, header, rows, ranges, source)) ZeroRange(span.offset, span.count);
        return;
    }
    const Span missing = source(file, rows);
    ZeroRange(missing.offset, missing.count);
}

void ReadBmpBands(CFile& file, const BmpHeaderInfo& header, CBandSink& sink) {
    const bool topDown = header.height < 0;
    const std::int32_t height = topDown ? -header.height : header.height;
    const BmpColourTable table = header.paletteEntries > 0 ? ReadBmpPalette(file, header) : BmpColourTable{};
    const std::size_t width = static_cast<std::size_t>(header.width);
    const std::size_t rows = static_cast<std::size_t>(height);
    const std::size_t stride = (width * 3 + 3) / 4 * 4;  // the stored rows of a picture
    const std::uint64_t fileRowBytes = BmpRowBytes(static_cast<std::uint32_t>(width), header.bitCount);
    const std::size_t ranges = file.IsSequential() ? 1 : talo::RangesFor(rows, stride);
    const std::size_t bandRows = std::clamp<std::size_t>(kBandBytes / std::max<std::size_t>(stride, 1), 1, rows);
    sink.Start(header.width, height, ranges);
    if (rows == 0 || width == 0) return;
    // Counting needs no order, so every band is read as bottom-up rows in file order.
    const auto readRange = [&](CFile& from, std::size_t worker, std::size_t begin, std::size_t end) {
        const auto band = std::make_unique_for_overwrite<std::uint8_t[]>(bandRows * stride);
        for (std::size_t first = begin; first < end; first += bandRows) {
            const std::size_t count = std::min(bandRows, end - first);
            const Rows range{band.get(), stride, width, count, false};
            const Span missing = ReadUncompressedRange(from, header, table, range);
            std::memset(band.get() + missing.offset, 0, missing.count);
            sink.Band(worker, PictureBand{band.get(), stride, width, count});
        }
    };
    if (ranges == 1) {
        file.Seek(header.offBits);
        readRange(file, 0, 0, rows);
        return;
    }
    talo::ForEachRange(rows, ranges, [&](std::size_t index, std::size_t begin, std::size_t end) {
        CFile view;
        if (!view.OpenView(file)) throw CFileException(file.GetFilePath(), EBADF, "cannot read in ranges");
        view.Seek(header.offBits + begin * fileRowBytes);
        readRange(view, index, begin, end);
    });
}

bool CRgbImage::SaveBmp(const char* path) {
    CFileReplacement replacement;
    if (!replacement.Begin(path, GetBmpFileLength())) return false;
    try {
        if (!WriteBmp(replacement.File())) return false;
    } catch (const CFileException&) {
        return false;
    }
    return replacement.Commit();
}

std::uint64_t CRgbImage::GetBmpFileLength() const { return kSavedHeaderBytes + GetBufferSize(); }

bool CRgbImage::WriteBmp(CFile& file) {
    const std::uint64_t fileBytes = GetBmpFileLength();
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
