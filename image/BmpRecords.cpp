/*
 * Converts the two header structs to and from their little-endian file bytes. Each function moves
 * a byte cursor over a fixed array, and the order of its calls alone decides which bytes a field
 * gets, so an encoder and its decoder must list the same fields in the same widths. Field values
 * pass through unchecked.
 */
#include "image/BmpRecords.h"

#include <cstddef>

namespace {

// Field widths in file order; their sums pin the record sizes independently of the
// in-memory structs.
constexpr std::size_t kFileFieldSizes[] = {2, 4, 2, 2, 4};
constexpr std::size_t kInfoFieldSizes[] = {4, 4, 4, 2, 2, 4, 4, 4, 4, 4, 4};

constexpr std::size_t Sum(const auto& sizes) {
    std::size_t total = 0;
    for (const std::size_t s : sizes) total += s;
    return total;
}
// 2 + 4 + 2 + 2 + 4 = 14. The width lists are not tied to the calls below, so a changed field
// needs both edited.
static_assert(Sum(kFileFieldSizes) == kFileHeaderBytes);
static_assert(Sum(kInfoFieldSizes) == kInfoHeaderBytes);

// Sequential little-endian writer over a fixed record.
template <std::size_t N>
class Writer {
public:
    explicit Writer(std::array<std::uint8_t, N>& out) : m_out(out) {}
    void U16(std::uint16_t v) { Put(v, 2); }
    void U32(std::uint32_t v) { Put(v, 4); }
    void I32(std::int32_t v) { Put(static_cast<std::uint32_t>(v), 4); }

private:
    void Put(std::uint32_t v, std::size_t bytes) {
        // Lowest byte first: 0x4D42 goes out as 42 4D. The cursor is not compared with N, so one
        // record's calls may add up to N bytes at most.
        for (std::size_t i = 0; i < bytes; ++i) m_out[m_at++] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    std::array<std::uint8_t, N>& m_out;
    std::size_t m_at = 0;
};

template <std::size_t N>
class Reader {
public:
    explicit Reader(const std::array<std::uint8_t, N>& in) : m_in(in) {}
    std::uint16_t U16() { return static_cast<std::uint16_t>(Get(2)); }
    std::uint32_t U32() { return Get(4); }
    // Goes through the unsigned word, so FE FF FF FF comes back as -2.
    std::int32_t I32() { return static_cast<std::int32_t>(Get(4)); }

private:
    std::uint32_t Get(std::size_t bytes) {
        std::uint32_t v = 0;
        // Widened before the shift, because a byte promoted to int could reach the sign bit when
        // shifted by 24.
        for (std::size_t i = 0; i < bytes; ++i) v |= std::uint32_t{m_in[m_at++]} << (8 * i);
        return v;
    }
    const std::array<std::uint8_t, N>& m_in;
    std::size_t m_at = 0;
};

}  // namespace

FileHeaderBytes EncodeFileHeader(const BITMAPFILEHEADER& header) {
    FileHeaderBytes bytes{};
    Writer w(bytes);
    w.U16(header.bfType);
    w.U32(header.bfSize);
    w.U16(header.bfReserved1);
    w.U16(header.bfReserved2);
    w.U32(header.bfOffBits);
    return bytes;
}

BITMAPFILEHEADER DecodeFileHeader(const FileHeaderBytes& bytes) {
    Reader r(bytes);
    BITMAPFILEHEADER header;
    header.bfType = r.U16();
    header.bfSize = r.U32();
    header.bfReserved1 = r.U16();
    header.bfReserved2 = r.U16();
    header.bfOffBits = r.U32();
    return header;
}

InfoHeaderBytes EncodeInfoHeader(const BITMAPINFOHEADER& header) {
    InfoHeaderBytes bytes{};
    Writer w(bytes);
    w.U32(header.biSize);
    w.I32(header.biWidth);
    w.I32(header.biHeight);
    w.U16(header.biPlanes);
    w.U16(header.biBitCount);
    w.U32(header.biCompression);
    w.U32(header.biSizeImage);
    w.I32(header.biXPelsPerMeter);
    w.I32(header.biYPelsPerMeter);
    w.U32(header.biClrUsed);
    w.U32(header.biClrImportant);
    return bytes;
}

// biSize is returned as stored, whether or not it equals the 40 bytes decoded here.
BITMAPINFOHEADER DecodeInfoHeader(const InfoHeaderBytes& bytes) {
    Reader r(bytes);
    BITMAPINFOHEADER header;
    header.biSize = r.U32();
    header.biWidth = r.I32();
    header.biHeight = r.I32();
    header.biPlanes = r.U16();
    header.biBitCount = r.U16();
    header.biCompression = r.U32();
    header.biSizeImage = r.U32();
    header.biXPelsPerMeter = r.I32();
    header.biYPelsPerMeter = r.I32();
    header.biClrUsed = r.U32();
    header.biClrImportant = r.U32();
    return header;
}
