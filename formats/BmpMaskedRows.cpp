// 16- and 32-bit rows whose channels bit masks cut out. A field of n bits with value v
// becomes (v * 255 + (2^n - 1) / 2) / (2^n - 1): the nearest 8-bit level, halves up.
#include <algorithm>
#include <bit>
#include <memory>
#include <vector>

#include "formats/BmpRowSources.h"
#include "formats/BmpRowStream.h"

namespace {

constexpr unsigned kMaxTabledBits = 16;                      // wider fields are scaled by arithmetic
constexpr std::size_t kWholePixelTableMinPixels = 1u << 14;  // below this a 16-bit table costs more than it saves
constexpr BmpMasks kBgrxMasks{0x00FF0000, 0x0000FF00, 0x000000FF, 0};

std::uint8_t ScaleField(std::uint64_t value, unsigned bits) {
    if (bits == 0) return 0;
    const std::uint64_t top = (std::uint64_t{1} << bits) - 1;
    return static_cast<std::uint8_t>((value * 255 + top / 2) / top);
}

// One channel: where its field lies and its 8-bit levels.
class Channel {
public:
    explicit Channel(std::uint32_t mask)
        : m_mask(mask),
          m_shift(mask == 0 ? 0 : unsigned(std::countr_zero(mask))),
          m_bits(unsigned(std::popcount(mask))) {
        if (m_bits > kMaxTabledBits) return;
        m_levels.resize(std::size_t{1} << m_bits);
        for (std::size_t v = 0; v < m_levels.size(); ++v) m_levels[v] = ScaleField(v, m_bits);
    }
    std::uint32_t Of(std::uint32_t pixel) const {
        const std::uint32_t field = (pixel & m_mask) >> m_shift;
        return m_bits <= kMaxTabledBits ? m_levels[field] : ScaleField(field, m_bits);
    }
    // Adds this channel's level of every pixel value below count to table[value],
    // shifted to bit at: one loop with the choice of scaling made once.
    void AddTo(std::uint32_t* table, std::size_t count, unsigned at) const {
        if (m_bits > kMaxTabledBits) {
            for (std::size_t v = 0; v < count; ++v) table[v] |= Of(static_cast<std::uint32_t>(v)) << at;
            return;
        }
        for (std::size_t v = 0; v < count; ++v) table[v] |= std::uint32_t{m_levels[(v & m_mask) >> m_shift]} << at;
    }

private:
    std::uint32_t m_mask;
    unsigned m_shift;
    unsigned m_bits;
    std::vector<std::uint8_t> m_levels;
};

class MaskedPixels {
public:
    explicit MaskedPixels(const BmpMasks& masks) : m_red(masks.red), m_green(masks.green), m_blue(masks.blue) {}
    // Blue, green, red in the low three bytes.
    std::uint32_t Bgr(std::uint32_t pixel) const {
        return m_blue.Of(pixel) | m_green.Of(pixel) << 8 | m_red.Of(pixel) << 16;
    }
    // Bgr of every value below count, channel by channel.
    void Fill(std::uint32_t* table, std::size_t count) const {
        std::fill_n(table, count, 0u);
        m_blue.AddTo(table, count, 0);
        m_green.AddTo(table, count, 8);
        m_red.AddTo(table, count, 16);
    }

private:
    Channel m_red, m_green, m_blue;
};

std::uint32_t U16At(const std::uint8_t* p) { return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8; }
std::uint32_t U32At(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// Pixel by pixel through a lookup; the last pixel of a run as three bytes.
template <typename Lookup>
void ExpandWords(const std::uint8_t* data, std::size_t pixels, std::size_t pixelBytes, Lookup lookup,
                 std::uint8_t* out) {
    for (std::size_t x = 0; x + 1 < pixels; ++x, out += 3, data += pixelBytes) StoreWhole(out, lookup(data));
    StoreLow(out, lookup(data), 3);
}

bool SameColourMasks(const BmpMasks& a, const BmpMasks& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// The pixels of rows that the file still holds from its position: what a table of
// every pixel value would serve. A short file's missing pixels cost no table.
std::size_t PixelsInFile(const CFile& file, const BmpRows& rows, std::size_t pixelBytes) {
    const std::size_t wanted = rows.width * rows.count;
    if (file.IsSequential()) return wanted;
    const std::uint64_t length = file.GetLength();
    const std::uint64_t at = file.GetPosition();
    return static_cast<std::size_t>(std::min<std::uint64_t>(wanted, length > at ? (length - at) / pixelBytes : 0));
}

}  // namespace

std::size_t ReadMaskedRows(CFile& file, const BmpHeaderInfo& header, const BmpRows& rows) {
    const std::uint64_t rowBytes = BmpRowBytes(static_cast<std::uint32_t>(rows.width), header.bitCount);
    if (header.bitCount == 32 && SameColourMasks(header.masks, kBgrxMasks)) {
        // Blue, green, red already lie in the low three bytes of each pixel.
        return StreamBmpRows(file, rowBytes, 32, rows, [](std::uint8_t* out, const std::uint8_t* data, std::size_t n) {
            ExpandWords(
                data, n, 4, [](const std::uint8_t* p) { return U32At(p); }, out);
        });
    }
    const MaskedPixels masked(header.masks);
    if (header.bitCount == 32) {
        return StreamBmpRows(file, rowBytes, 32, rows, [&](std::uint8_t* out, const std::uint8_t* data, std::size_t n) {
            ExpandWords(
                data, n, 4, [&](const std::uint8_t* p) { return masked.Bgr(U32At(p)); }, out);
        });
    }
    if (PixelsInFile(file, rows, 2) < kWholePixelTableMinPixels) {
        return StreamBmpRows(file, rowBytes, 16, rows, [&](std::uint8_t* out, const std::uint8_t* data, std::size_t n) {
            ExpandWords(
                data, n, 2, [&](const std::uint8_t* p) { return masked.Bgr(U16At(p)); }, out);
        });
    }
    // Every 16-bit pixel value's colour, so that a pixel costs one lookup.
    const auto table = std::make_unique_for_overwrite<std::uint32_t[]>(std::size_t{1} << 16);
    masked.Fill(table.get(), std::size_t{1} << 16);
    return StreamBmpRows(file, rowBytes, 16, rows, [&](std::uint8_t* out, const std::uint8_t* data, std::size_t n) {
        ExpandWords(
            data, n, 2, [&](const std::uint8_t* p) { return table[U16At(p)]; }, out);
    });
}
