/*
 * Works out from the raw bytes of a BMP which picture they define and holds a loaded image to it.
 * DeclareBmp reads the headers and gives the size and row direction, or an unacceptable
 * declaration. CheckBmpPicture takes that declaration with the same bytes, builds a Reference from
 * them and compares expected with loaded pixels. Small pictures are compared in full, larger ones
 * at their corners, near the places where codes or data end, and at scattered points. The first
 * wrong pixel is printed and fails the check.
 */
#include "fuzz/BmpReference.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "image/ImageLimits.h"

namespace {

// Builds the value byte by byte, so neither host byte order nor alignment matters: 28 00 00 00
// (hex) gives 40. The caller must have made sure that four bytes are there.
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

struct Colour {
    std::uint8_t red = 0, green = 0, blue = 0;
};

// Everything the headers say, by the rules.
struct Layout {
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t storedHeight = 0;
    std::uint32_t bits = 0;
    std::uint32_t compression = 0;
    std::uint64_t pixelOffset = 0;
    std::uint32_t masks[4] = {};  // red, green, blue, alpha
    bool valid = false;
};

// Strips the trailing zeros, then the ones above them; a bit left over means a second group.
// 0x7C00 ends at 0 and passes, 0x05 leaves 2 and fails. Zero is answered first because the first
// loop would never end on it.
bool Contiguous(std::uint32_t m) {
    if (m == 0) return true;
    while ((m & 1) == 0) m >>= 1;
    while ((m & 1) == 1) m >>= 1;
    return m == 0;
}

// Every early return leaves valid false, with the fields filled only as far as reading got, so
// they mean something only once valid is true.
Layout ReadLayout(const std::uint8_t* data, std::size_t size) {
    Layout l;
    // 18 bytes cover the 14-byte file header and the size field of the next one, which the two
    // reads below need.
    if (size < 18 || U16(data) != 0x4D42) return l;
    l.pixelOffset = U32(data + 10);
    l.headerSize = U32(data + 14);
    const std::uint32_t hs = l.headerSize;
    if (hs != 12 && hs != 16 && hs != 40 && hs != 52 && hs != 56 && hs != 64 && hs != 108 && hs != 124) return l;
    // A header longer than 40 bytes may be cut after its first 40; any other must be whole.
    const std::size_t headerBytes = std::min<std::size_t>(size - 14, hs);
    // From here on the fixed fields can be read without further size tests. A 124-byte header in a
    // 60-byte file has 46 bytes present and goes on; a 40-byte header with 39 present is refused.
    if (headerBytes < hs && (hs <= 40 || headerBytes < 40)) return l;
    // This header stores its dimensions as unsigned 16-bit numbers, so its height cannot be
    // negative and its rows are always bottom-up.
    if (hs == 12) {
        l.width = U16(data + 18);
        l.storedHeight = U16(data + 20);
        l.bits = U16(data + 24);
    } else {
        l.width = static_cast<std::int32_t>(U32(data + 18));
        l.storedHeight = static_cast<std::int32_t>(U32(data + 22));
        l.bits = U16(data + 28);
        // A 16-byte header ends at offset 30, just where the compression field would start, so it
        // counts as uncompressed.
        l.compression = hs == 16 ? 0 : U32(data + 30);
    }
    const std::uint32_t b = l.bits, c = l.compression;
    if (b != 1 && b != 2 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) return l;
    // In OS/2 headers compression 3 means Huffman coding, not bit masks, so it is not allowed for
    // them below.
    const bool os2v2 = hs == 16 || hs == 64;
    const bool direct = b == 16 || b == 32;
    const bool allowed =
        c == 0 || (c == 1 && b == 8) || (c == 2 && b == 4) || (c == 3 && direct && !os2v2) || (c == 6 && direct);
    if (!allowed) return l;
    // INT32_MIN has no positive counterpart in 32 bits, so the height could not be cast back after
    // llabs.
    if (l.width < 0 || l.storedHeight == INT32_MIN) return l;
    const std::int64_t height = std::llabs(l.storedHeight);
    if (!talo::Buffer24Bytes(static_cast<std::int32_t>(l.width), static_cast<std::int32_t>(height),
                             talo::kMaxReaderImageBytes)) {
        return l;
    }
    if (c == 3 || c == 6) {
        // Masks start at file offset 54 both behind a 40-byte header and inside a longer one.
        int count = hs == 40 ? (c == 6 ? 4 : 3) : (hs >= 56 ? 4 : 3);
        // Inside a cut header, only the masks that lie whole in it count; the colours' are needed.
        if (hs > 40) count = std::min<int>(count, static_cast<int>((headerBytes - 40) / 4));
        // Three masks need a file of at least 66 bytes, four need 70. In the 46-byte cut header
        // above only one mask lies whole, so it is refused here.
        if (count < 3 || size < 54 + 4 * std::size_t(count)) return l;
        for (int i = 0; i < count; ++i) l.masks[i] = U32(data + 54 + 4 * i);
        // An alpha mask that was not read is still 0, and a zero mask passes both tests.
        // Overlapping masks are refused.
        for (int i = 0; i < 4; ++i) {
            if (!Contiguous(l.masks[i])) return l;
            for (int j = 0; j < i; ++j) {
                if ((l.masks[i] & l.masks[j]) != 0) return l;
            }
        }
    } else if (b == 16) {
        // Without masks, 16-bit pixels hold five bits for each colour and the top bit is ignored.
        l.masks[0] = 0x7C00, l.masks[1] = 0x03E0, l.masks[2] = 0x001F;
    } else if (b == 32) {
        l.masks[0] = 0xFF0000, l.masks[1] = 0xFF00, l.masks[2] = 0xFF;
    }
    l.valid = true;
    return l;
}

// Bytes [offset, offset + count) of the file: all there, none there, or cut by its end.
enum class Span { Whole, Missing, Partial };
Span Locate(std::uint64_t offset, std::uint64_t count, std::size_t size) {
    if (offset + count <= size) return Span::Whole;
    if (offset >= size) return Span::Missing;
    return Span::Partial;
}

// The palette ends where the pixel data begins, whatever count the header gives. With a 40-byte
// header, 8 bits and pixel data at 70, entries start at 54, 58, 62 and 66, so four are read. The
// array has 256 entries and the rest stay black, so an 8-bit index is always in range.
std::array<Colour, 256> ReadPalette(const std::uint8_t* data, std::size_t size, const Layout& l) {
    std::array<Colour, 256> palette{};
    if (l.bits > 8) return palette;
    const std::uint64_t base = 14 + std::uint64_t{l.headerSize};
    const std::uint64_t entryBytes = l.headerSize == 12 ? 3 : 4;
    for (std::uint32_t i = 0; i < (1u << l.bits); ++i) {
        const std::uint64_t at = base + entryBytes * i;
        if (at + entryBytes > l.pixelOffset) break;  // from here on the bytes are not palette
        // An entry counts only when it lies whole in the file; a cut one is black.
        if (Locate(at, entryBytes, size) != Span::Whole) break;
        // Entries are stored blue, green, red; Colour takes red first.
        palette[i] = {data[at + 2], data[at + 1], data[at]};
    }
    return palette;
}

// Stretches an n-bit field to 0..255, rounding to nearest: 16 in a five-bit field gives (4080 +
// 15) / 31 = 132. The product is taken in 64 bits because a wide mask times 255 would overflow 32.
// A zero mask must return first, or the search for its lowest bit would not end.
std::uint8_t Scale(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const std::uint64_t field = (pixel & mask) >> shift;
    const std::uint64_t top = std::uint64_t{mask >> shift};  // 2^n - 1
    return static_cast<std::uint8_t>((field * 255 + top / 2) / top);
}

// One stretch of pixels an RLE code writes, on one row; stretches never overlap,
// since the codes only move right or on to later rows.
struct Stretch {
    std::uint64_t row = 0;           // in stream order
    std::uint64_t from = 0, to = 0;  // columns [from, to), already clipped to the width
    std::uint64_t start = 0;         // column of the code's first pixel
    bool literal = false;
    std::uint8_t value = 0;  // a run's byte
    std::size_t at = 0;      // a literal's first data byte
};

// Turns the code stream into stretches without filling a pixel buffer. They come out sorted by
// row, then column, which the binary search in ExpectedRle relies on. Pixels that no stretch
// covers, whether skipped or never reached, get palette entry 0 there.
std::vector<Stretch> DecodeRle(const std::uint8_t* data, std::size_t size, const Layout& l, std::uint64_t rows) {
    std::vector<Stretch> out;
    const bool four = l.compression == 2;
    const std::uint64_t width = static_cast<std::uint64_t>(l.width);
    std::uint64_t x = 0, row = 0;
    std::size_t p = l.pixelOffset;
    // The position moves by the full count even past the right edge, and nothing wraps to the next
    // row. At width 5, a run of 4 from column 3 gives the stretch [3, 5) and leaves x at 7, so
    // later codes on that row draw nothing.
    const auto add = [&](std::uint64_t count, bool literal, std::uint8_t value, std::size_t at) {
        if (row < rows && x < width) out.push_back({row, x, std::min(width, x + count), x, literal, value, at});
        x += count;
    };
    if (l.pixelOffset >= size) return out;
    while (row < rows && p + 2 <= size) {
        const std::uint8_t n = data[p], v = data[p + 1];
        p += 2;
        if (n > 0) {
            add(n, false, v, 0);
        } else if (v == 0) {
            ++row;
            x = 0;
        } else if (v == 1) {
            break;
        } else if (v == 2) {
            if (p + 2 > size) break;
            // The move is relative: x is kept and added to, unlike at an end of line, which sets
            // it to 0.
            x += data[p];
            row += data[p + 1];
            p += 2;
        } else {
            // Two 4-bit indices share a byte, so five of them take 3 bytes.
            const std::size_t bytes = four ? (v + 1) / 2 : v;
            // A literal cut by the file's end writes the indices that are there.
            const std::size_t have = std::min(bytes, size - p);
            // With only 2 of those 3 bytes in the file, four indices are written. In the 8-bit
            // form each byte is one index.
            const std::uint64_t count = four ? std::min<std::uint64_t>(v, 2 * have) : have;
            add(count, true, 0, p);
            if (have < bytes) break;
            // Literal data is padded to an even length: 3 bytes move p by 4.
            p += bytes + bytes % 2;
        }
    }
    return out;
}

// Answers what colour the file defines for a pixel. It keeps the data pointer and a reference to
// the declaration, so both must outlive it. Members are initialised in the order they are
// declared, and the palette and row size read m_layout, so m_layout must stay declared before
// them.
class Reference {
public:
    Reference(const std::uint8_t* data, std::size_t size, const BmpDeclaration& declared)
        : m_data(data),
          m_size(size),
          m_declared(declared),
          m_layout(ReadLayout(data, size)),
          m_palette(ReadPalette(data, size, m_layout)),
          m_rowBytes((static_cast<std::uint64_t>(m_layout.width) * m_layout.bits + 31) / 32 * 4) {
        if (IsRle()) m_stretches = DecodeRle(data, size, m_layout, static_cast<std::uint64_t>(declared.height));
    }

    bool IsRle() const { return m_layout.compression == 1 || m_layout.compression == 2; }
    const std::vector<Stretch>& Stretches() const { return m_stretches; }
    std::uint64_t RowBytes() const { return m_rowBytes; }
    const Layout& GetLayout() const { return m_layout; }

    // The stream row (file order) of image row y (top-down).
    std::uint64_t StreamRow(std::int64_t y) const {
        return static_cast<std::uint64_t>(m_declared.topDown ? y : m_declared.height - 1 - y);
    }

    Colour Expected(std::int64_t x, std::int64_t y) const {
        const std::uint64_t row = StreamRow(y);
        if (IsRle()) return ExpectedRle(static_cast<std::uint64_t>(x), row);
        const std::uint64_t rowStart = m_layout.pixelOffset + row * m_rowBytes;
        const std::uint32_t bits = m_layout.bits;
        if (bits <= 8) {
            const std::uint64_t bit = static_cast<std::uint64_t>(x) * bits;
            const std::uint64_t at = rowStart + bit / 8;
            // Missing data is black here, not palette entry 0 as in the run-length forms.
            if (at >= m_size) return {};
            // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12: byte
            // 1, shift 8 - 4 - 4 = 0, so the low half is taken.
            return m_palette[(m_data[at] >> (8 - bits - bit % 8)) & ((1u << bits) - 1)];
        }
        const std::uint64_t bytes = bits / 8;
        const std::uint64_t at = rowStart + static_cast<std::uint64_t>(x) * bytes;
        // A pixel the file holds only in part is black, like one it lacks.
        if (Locate(at, bytes, m_size) != Span::Whole) return {};
        if (bits == 24) return {m_data[at + 2], m_data[at + 1], m_data[at]};
        const std::uint32_t pixel = bits == 16 ? U16(m_data + at) : U32(m_data + at);
        return {Scale(pixel, m_layout.masks[0]), Scale(pixel, m_layout.masks[1]), Scale(pixel, m_layout.masks[2])};
    }

private:
    Colour ExpectedRle(std::uint64_t x, std::uint64_t row) const {
        // The last stretch that starts at or before (row, x).
        const auto after = std::upper_bound(m_stretches.begin(), m_stretches.end(), std::make_pair(row, x),
                                            [](const std::pair<std::uint64_t, std::uint64_t>& key, const Stretch& s) {
                                                return key.first < s.row || (key.first == s.row && key.second < s.from);
                                            });
        // No stretch starts at or before this place, so stepping back from the iterator would
        // leave the vector.
        if (after == m_stretches.begin()) return m_palette[0];
        const Stretch& s = *(after - 1);
        if (s.row != row || x >= s.to) return m_palette[0];
        // Counted from the code's first pixel, not from the row's start, so a 4-bit code begins
        // with its high half at any column. A run of byte 0x12 from column 3 gives index 1 there
        // and 2 at column 4.
        const std::uint64_t k = x - s.start;
        std::uint8_t index = 0;
        if (m_layout.compression == 1) {
            index = s.literal ? m_data[s.at + k] : s.value;
        } else {
            const std::uint8_t byte = s.literal ? m_data[s.at + k / 2] : s.value;
            index = k % 2 == 0 ? byte >> 4 : byte & 0x0F;
        }
        return m_palette[index];
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    const BmpDeclaration& m_declared;
    Layout m_layout;
    std::array<Colour, 256> m_palette;
    // Stored rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, and (120
    // + 31) / 32 * 4 = 16.
    std::uint64_t m_rowBytes;
    std::vector<Stretch> m_stretches;
};

void CheckPixel(const Reference& ref, const CRgbImage& image, std::int64_t x, std::int64_t y) {
    const Colour want = ref.Expected(x, y);
    std::uint8_t red = 0, green = 0, blue = 0;
    image.GetPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), red, green, blue);
    if (red != want.red || green != want.green || blue != want.blue) {
        std::fprintf(stderr, "pixel (%lld, %lld): got %u %u %u, want %u %u %u\n", static_cast<long long>(x),
                     static_cast<long long>(y), red, green, blue, want.red, want.green, want.blue);
        TALO_FUZZ_CHECK(false, "loaded pixels are those the file defines");
    }
}

}  // namespace

BmpDeclaration DeclareBmp(const std::uint8_t* data, std::size_t size) {
    BmpDeclaration d;
    const Layout l = ReadLayout(data, size);
    if (!l.valid) return d;
    const std::int64_t height = std::llabs(l.storedHeight);
    d.acceptable = true;
    d.width = static_cast<std::int32_t>(l.width);
    d.height = static_cast<std::int32_t>(height);
    d.topDown = l.storedHeight < 0;
    d.pixelCount = l.width * height;
    // The size of the decoded 24-bit buffer, whatever the file's own depth; a row of 5 pixels
    // takes 15 bytes, padded to 16.
    d.bufferBytes = (l.width * 3 + 3) / 4 * 4 * height;
    return d;
}

void CheckBmpPicture(const std::uint8_t* data, std::size_t size, const BmpDeclaration& declared, const CRgbImage& image,
                     std::int64_t maxFullPixels) {
    if (declared.width == 0 || declared.height == 0) return;  // no pixels, however many rows
    const Reference ref(data, size, declared);
    const std::int64_t width = declared.width, height = declared.height;
    if (declared.pixelCount <= maxFullPixels) {
        for (std::int64_t y = 0; y < height; ++y) {
            for (std::int64_t x = 0; x < width; ++x) CheckPixel(ref, image, x, y);
        }
        return;
    }
    // The image row of stream row r.
    const auto imageRow = [&](std::uint64_t r) {
        return declared.topDown ? static_cast<std::int64_t>(r) : height - 1 - static_cast<std::int64_t>(r);
    };
    const auto check = [&](std::int64_t x, std::int64_t y) {
        // Places outside the picture are dropped here, so the callers below can probe past edges
        // without testing first.
        if (x >= 0 && y >= 0 && x < width && y < height) CheckPixel(ref, image, x, y);
    };
    check(0, 0), check(width - 1, 0), check(0, height - 1), check(width - 1, height - 1);
    // Every index of count when it is small, else kSpread of them spread evenly.
    constexpr std::uint64_t kSpread = 1024;
    const auto spread = [](std::uint64_t count, auto visit) {
        // The step is rounded down, so a count above 1024 gives 1024 to 2047 visits: 5000 has step
        // 4 and 1250 visits.
        const std::uint64_t step = count <= kSpread ? 1 : count / kSpread;
        for (std::uint64_t i = 0; i < count; i += step) visit(i);
    };
    if (ref.IsRle()) {
        const std::vector<Stretch>& stretches = ref.Stretches();
        spread(stretches.size(), [&](std::uint64_t i) {
            const Stretch& s = stretches[i];
            const std::int64_t y = imageRow(s.row);
            // The first and last pixel of the stretch, and the one just behind it, where a wrong
            // length would show.
            for (const std::uint64_t x : {s.from, s.to - 1, s.to}) check(static_cast<std::int64_t>(x), y);
        });
    } else if (ref.GetLayout().pixelOffset < size && ref.RowBytes() > 0) {
        // Around the last pixel the data reaches, and all of the first row.
        const std::uint64_t reach = size - ref.GetLayout().pixelOffset;
        // The row in which the data ends; lastX is the pixel there. With 16-byte rows of 24-bit
        // pixels and 40 bytes of data, lastRow is 2 and lastX is 8 * 8 / 24 = 2, a pixel cut after
        // two bytes. With data to spare, lastRow lies past the picture and check drops it.
        const std::uint64_t lastRow = reach / ref.RowBytes();
        const std::int64_t lastX = static_cast<std::int64_t>((reach % ref.RowBytes()) * 8 / ref.GetLayout().bits);
        for (std::int64_t dx = -2; dx <= 2; ++dx) {
            check(lastX + dx, imageRow(lastRow));
            // When the data ends exactly on a row boundary, the last pixel it holds is at the end
            // of the row before.
            if (lastRow > 0) check(width - 1 + dx, imageRow(lastRow - 1));
        }
        spread(static_cast<std::uint64_t>(width),
               [&](std::uint64_t x) { check(static_cast<std::int64_t>(x), imageRow(0)); });
        // Both ends and the middle of the rows the data reaches.
        spread(std::min<std::uint64_t>(lastRow + 1, static_cast<std::uint64_t>(height)), [&](std::uint64_t r) {
            for (const std::int64_t x : {std::int64_t{0}, width / 2, width - 1}) check(x, imageRow(r));
        });
    }
    // A spread of places across the whole picture.
    std::uint64_t state = static_cast<std::uint64_t>(declared.pixelCount) * 2654435761u + size;
    // The seed depends only on the pixel count and file size, so the same input is checked at the
    // same places every time. The low 16 bits are shifted away because they repeat soonest in this
    // kind of generator.
    for (std::uint64_t i = 0; i < kSpread; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const std::uint64_t at = (state >> 16) % static_cast<std::uint64_t>(declared.pixelCount);
        check(static_cast<std::int64_t>(at % static_cast<std::uint64_t>(width)),
              static_cast<std::int64_t>(at / static_cast<std::uint64_t>(width)));
    }
}
