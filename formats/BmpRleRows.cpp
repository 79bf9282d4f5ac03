// RLE8 and RLE4 decoding. The codes move a cursor (column, file row) that only ever
// moves right or on to later rows, so the decoding ends once it passes the last row;
// every write is clipped to the row it lands in.
#include <algorithm>
#include <memory>

#include "formats/BmpRowSources.h"
#include "formats/BmpRowStream.h"
#include "platform/File.h"

namespace {

constexpr std::uint8_t kEscape = 0;
constexpr std::uint8_t kEndOfLine = 0;
constexpr std::uint8_t kEndOfBitmap = 1;
constexpr std::uint8_t kDelta = 2;

// The compressed stream, a block at a time.
class CodeReader {
public:
    explicit CodeReader(CFile& file)
        : m_file(file), m_block(std::make_unique_for_overwrite<std::uint8_t[]>(kBmpReadBlockBytes)) {}
    // False at the end of the data.
    bool Next(std::uint8_t& byte) {
        if (m_at == m_end && !Refill()) return false;
        byte = m_block[m_at++];
        return true;
    }

private:
    bool Refill() {
        m_at = 0;
        m_end = m_file.Read(m_block.get(), kBmpReadBlockBytes);
        return m_end > 0;
    }
    CFile& m_file;
    std::unique_ptr<std::uint8_t[]> m_block;
    std::size_t m_at = 0;
    std::size_t m_end = 0;
};

class RleCanvas {
public:
    RleCanvas(const BmpRows& rows, const BmpColourTable& table) : m_rows(rows), m_table(table) {}

    bool PastLastRow() const { return m_row >= m_rows.count; }
    void EndLine() {
        ++m_row;
        m_x = 0;
    }
    void Move(std::uint8_t dx, std::uint8_t dy) {
        m_x += dx;
        m_row += dy;
    }
    // count pixels of index; RLE4 runs alternate a high and a low nibble.
    void Run(std::size_t count, std::uint8_t first, std::uint8_t second) {
        const std::size_t from = m_x;
        m_x += count;
        if (PastLastRow() || from >= m_rows.width) return;
        const std::size_t to = std::min(m_x, m_rows.width);
        std::uint8_t* out = m_rows.RowOf(m_row) + from * 3;
        const std::uint32_t colours[2] = {m_table[first], m_table[second]};
        // Word stores inside the run; its last pixel as three bytes, so the pixel behind
        // the run keeps what it shows.
        std::size_t x = from;
        for (; x + 1 < to; ++x, out += 3) StoreWhole(out, colours[(x - from) & 1]);
        StoreLow(out, colours[(x - from) & 1], 3);
    }
    // One literal pixel.
    void Literal(std::uint8_t index) {
        if (!PastLastRow() && m_x < m_rows.width) StoreLow(m_rows.RowOf(m_row) + m_x * 3, m_table[index], 3);
        ++m_x;
    }

private:
    const BmpRows& m_rows;
    const BmpColourTable& m_table;
    std::size_t m_x = 0;    // may run past the width: what lands there is dropped
    std::size_t m_row = 0;  // in file order
};

}  // namespace

void FillBmpRows(const BmpRows& rows, std::uint32_t colour) {
    if (rows.count == 0 || rows.width == 0) return;
    // One row pixel by pixel, the others copies of it.
    std::uint8_t* out = rows.pixels;
    for (std::size_t x = 0; x + 1 < rows.width; ++x, out += 3) StoreWhole(out, colour);
    StoreLow(out, colour, 3);
    std::memset(out + 3, 0, rows.stride - rows.width * 3);
    for (std::size_t r = 1; r < rows.count; ++r) std::memcpy(rows.pixels + r * rows.stride, rows.pixels, rows.stride);
}

void ReadRleRows(CFile& file, BmpEncoding encoding, const BmpColourTable& table, const BmpRows& rows) {
    const bool rle4 = encoding == BmpEncoding::Rle4;
    CodeReader codes(file);
    RleCanvas canvas(rows, table);
    std::uint8_t count = 0, value = 0;
    while (!canvas.PastLastRow() && codes.Next(count) && codes.Next(value)) {
        if (count != kEscape) {
            if (rle4) canvas.Run(count, value >> 4, value & 0x0F);
            else canvas.Run(count, value, value);
            continue;
        }
        if (value == kEndOfLine) {
            canvas.EndLine();
            continue;
        }
        if (value == kEndOfBitmap) return;
        if (value == kDelta) {
            std::uint8_t dx = 0, dy = 0;
            if (!codes.Next(dx) || !codes.Next(dy)) return;
            canvas.Move(dx, dy);
            continue;
        }
        // value literal indices, their bytes padded to an even count.
        const std::size_t bytes = rle4 ? (value + 1u) / 2 : value;
        std::uint8_t byte = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            if (!codes.Next(byte)) return;
            if (!rle4) {
                canvas.Literal(byte);
                continue;
            }
            canvas.Literal(byte >> 4);
            if (2 * i + 1 < value) canvas.Literal(byte & 0x0F);
        }
        if (bytes % 2 != 0 && !codes.Next(byte)) return;
    }
}
