// RLE8 and RLE4 decoding. The codes move a cursor (column, file row) that only ever
// moves right or on to later rows, so the decoding ends once it passes the last row;
// every write is clipped to the row it lands in. For the same reason one forward pass
// can draw into a band of rows and hand it on once the cursor has left it.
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

    // Up to `want` of the next bytes where they lie, at least one unless the data has
    // ended; `got` says how many.
    const std::uint8_t* Take(std::size_t want, std::size_t& got) {
        got = 0;
        if (m_at == m_end && !Refill()) return nullptr;
        got = std::min(want, m_end - m_at);
        const std::uint8_t* bytes = m_block.get() + m_at;
        m_at += got;
        return bytes;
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

// Two pixels' six bytes in the low bytes of a word.
std::uint64_t PixelPair(std::uint32_t a, std::uint32_t b) {
    return (a & 0xFFFFFFu) | (std::uint64_t(b & 0xFFFFFFu) << 24);
}

// Eight pixels, the pair four times over, as three word stores.
[[gnu::always_inline]] inline void StoreEight(std::uint8_t* out, std::uint64_t pair) {
    StoreWhole(out, pair | (pair << 48));
    StoreWhole(out + 8, (pair >> 16) | (pair << 32));
    StoreWhole(out + 16, (pair >> 32) | (pair << 16));
}

// pixels (at least one) of colour(i) as word stores, the last as three bytes, so the
// pixel behind them keeps what it shows.
template <class Colour>
void StorePixels(std::uint8_t* out, std::size_t pixels, Colour colour) {
    std::size_t i = 0;
    for (; i + 1 < pixels; ++i, out += 3) StoreWhole(out, colour(i));
    StoreLow(out, colour(i), 3);
}

// Where the codes draw: every row of the picture, or a window of rows that the
// cursor moves on through the picture, a band at a time.
class RleCanvas {
public:
    // Called when the cursor leaves the window for a later row; moves the window so
    // that it holds that row (or lies past the last one) and answers its first row.
    class Mover {
    public:
        virtual std::size_t MoveTo(std::size_t row) = 0;

    protected:
        ~Mover() = default;
    };

    RleCanvas(const BmpRows& window, std::size_t pictureRows, const BmpColourTable& table, Mover* mover = nullptr)
        : m_window(window), m_pictureRows(pictureRows), m_table(table), m_mover(mover) {}

    bool PastLastRow() const { return m_row >= m_pictureRows; }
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
        const std::uint32_t colours[2] = {m_table[first], m_table[second]};
        Draw(count, [&](std::uint8_t* out, std::size_t pixels) {
            if (pixels < 8) return StorePixels(out, pixels, [&](std::size_t i) { return colours[i & 1]; });
            // Eight pixels (three words) a step; the last step ends where the run ends,
            // over part of the one before it, so nothing behind the run is touched.
            const std::uint64_t even = PixelPair(colours[0], colours[1]);
            const std::uint64_t odd = PixelPair(colours[1], colours[0]);
            for (std::size_t x = 0; x + 8 < pixels; x += 8) StoreEight(out + 3 * x, even);
            const std::size_t last = pixels - 8;
            StoreEight(out + 3 * last, last % 2 == 0 ? even : odd);
        });
    }
    // count literal pixels, the i-th of index(i).
    template <class Index>
    void Literals(std::size_t count, Index index) {
        Draw(count, [&](std::uint8_t* out, std::size_t pixels) {
            StorePixels(out, pixels, [&](std::size_t i) { return m_table[index(i)]; });
        });
    }

private:
    // The cursor's row, inside the picture, in the window.
    std::uint8_t* Row() {
        if (m_row - m_first >= m_window.count) [[unlikely]]
            m_first = MoveWindow(*m_mover, m_row);
        return m_window.RowOf(m_row - m_first);
    }
    // Out of line and without the canvas, which the codes' loop keeps in registers.
    [[gnu::noinline]] static std::size_t MoveWindow(Mover& mover, std::size_t row) { return mover.MoveTo(row); }
    // Moves the cursor count pixels on and has store(out, pixels) draw the part of them
    // that lies in the row and the picture, if any.
    template <class Store>
    void Draw(std::size_t count, Store store) {
        const std::size_t from = m_x;
        m_x += count;
        if (PastLastRow() || from >= m_window.width) return;
        store(Row() + from * 3, std::min(m_x, m_window.width) - from);
    }

    const BmpRows m_window;
    const std::size_t m_pictureRows;
    const BmpColourTable& m_table;
    Mover* const m_mover;     // null when the window holds every row
    std::size_t m_first = 0;  // the file row at the window's start
    std::size_t m_x = 0;      // may run past the width: what lands there is dropped
    std::size_t m_row = 0;    // in file order
};

// The codes drawn over a canvas of the window until the end of the bitmap, the end of the data, or
// a move past the last row.
void DrawRleCodes(CFile& file, BmpEncoding encoding, const BmpColourTable& table, const BmpRows& window,
                  std::size_t pictureRows, RleCanvas::Mover* mover = nullptr) {
    const bool rle4 = encoding == BmpEncoding::Rle4;
    RleCanvas canvas(window, pictureRows, table, mover);
    CodeReader codes(file);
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
        // value literal indices, their bytes padded to an even count; taken where they
        // lie in the block, a piece at a time where they cross into the next one.
        const std::size_t bytes = rle4 ? (value + 1u) / 2 : value;
        std::size_t pixelsLeft = value;
        for (std::size_t left = bytes; left > 0;) {
            std::size_t got = 0;
            const std::uint8_t* piece = codes.Take(left, got);
            if (got == 0) return;
            left -= got;
            if (rle4) {
                const std::size_t pixels = std::min(2 * got, pixelsLeft);
                canvas.Literals(pixels,
                                [piece](std::size_t i) { return (piece[i / 2] >> (i % 2 == 0 ? 4 : 0)) & 0x0F; });
                pixelsLeft -= pixels;
            } else {
                canvas.Literals(got, [piece](std::size_t i) { return piece[i]; });
            }
        }
        std::uint8_t pad = 0;
        if (bytes % 2 != 0 && !codes.Next(pad)) return;
    }
}

// A band of rows handed on to a sink as the cursor leaves it, then shown again as
// palette entry 0 for the rows that follow; rows the codes skip or never reach are
// handed on as that colour.
class BandMover final : public RleCanvas::Mover {
public:
    BandMover(const BmpRows& band, std::size_t pictureRows, std::uint32_t background, CBandSink& sink)
        : m_band(band), m_pictureRows(pictureRows), m_background(background), m_sink(sink) {
        FillBmpRows(m_band, m_background);
    }

    std::size_t MoveTo(std::size_t row) override {
        HandOn();
        m_first += m_band.count;
        FillBmpRows(m_band, m_background);
        // Bands the cursor jumps over hold nothing but the background.
        for (; m_first < m_pictureRows && row - m_first >= m_band.count; m_first += m_band.count) HandOn();
        return m_first;
    }
    // Hands on the band and every row after it.
    void Finish() {
        HandOn();
        m_first += m_band.count;
        if (m_first < m_pictureRows) FillBmpRows(m_band, m_background);
        for (; m_first < m_pictureRows; m_first += m_band.count) HandOn();
    }

private:
    void HandOn() {
        const std::size_t rows = std::min(m_band.count, m_pictureRows - m_first);
        if (rows > 0) m_sink.Band(0, PictureBand{m_band.pixels, m_band.stride, m_band.width, rows});
    }

    const BmpRows& m_band;
    const std::size_t m_pictureRows;
    const std::uint32_t m_background;
    CBandSink& m_sink;
    std::size_t m_first = 0;
};

}  // namespace

void FillBmpRows(const BmpRows& rows, std::uint32_t colour) {
    if (rows.count == 0 || rows.width == 0) return;
    // One row pixel by pixel, the others copies of it.
    StorePixels(rows.pixels, rows.width, [colour](std::size_t) { return colour; });
    std::memset(rows.pixels + rows.width * 3, 0, rows.stride - rows.width * 3);
    for (std::size_t r = 1; r < rows.count; ++r) std::memcpy(rows.pixels + r * rows.stride, rows.pixels, rows.stride);
}

void ReadRleRows(CFile& file, BmpEncoding encoding, const BmpColourTable& table, const BmpRows& rows) {
    DrawRleCodes(file, encoding, table, rows, rows.count);
}

void ReadRleBands(CFile& file, BmpEncoding encoding, const BmpColourTable& table, std::size_t width, std::size_t height,
                  CBandSink& sink) {
    if (width == 0 || height == 0) return;
    const std::size_t stride = (width * 3 + 3) / 4 * 4;
    const std::size_t bandRows =
        std::clamp<std::size_t>(kBmpBandBytes / std::max<std::size_t>(stride, 1), 1, std::max<std::size_t>(height, 1));
    const auto pixels = std::make_unique_for_overwrite<std::uint8_t[]>(bandRows * stride);
    // Counting needs no order: the band's rows are in file order.
    const BmpRows band{pixels.get(), stride, width, bandRows, false};
    BandMover mover(band, height, table[0], sink);
    DrawRleCodes(file, encoding, table, band, height, &mover);
    mover.Finish();
}
