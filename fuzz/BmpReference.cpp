#include "fuzz/BmpReference.h"

#include <array>
#include <cstdlib>

#include "fuzz/FuzzCheck.h"
#include "image/ImageLimits.h"

namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kInfoHeaderBytes = 40;

std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

struct Colour {
    std::uint8_t red = 0, green = 0, blue = 0;
    bool known = true;
};

struct Layout {
    std::uint32_t headerSize = 0;
    std::uint16_t bitCount = 0;
    std::uint64_t pixelOffset = 0;
};

Layout ReadLayout(const std::uint8_t* data) {
    return {U32(data + 14), U16(data + 28), U32(data + 10)};
}

// Bytes [offset, offset + count) of the file: all there, none there, or cut by its end.
enum class Span { Whole, Missing, Partial };
Span Locate(std::uint64_t offset, std::uint64_t count, std::size_t size) {
    if (offset + count <= size) return Span::Whole;
    if (offset >= size) return Span::Missing;
    return Span::Partial;
}

std::array<Colour, 256> ReadPalette(const std::uint8_t* data, std::size_t size, const Layout& layout) {
    std::array<Colour, 256> palette{};
    const std::uint64_t base = kFileHeaderBytes + std::uint64_t{layout.headerSize};
    const int entries = layout.bitCount == 4 ? 16 : 256;
    for (int i = 0; i < entries; ++i) {
        const std::uint64_t at = base + 4u * static_cast<std::uint64_t>(i);
        if (at + 4 > layout.pixelOffset) break;  // from here on the entries are pixel data, not palette
        const Span span = Locate(at, 4, size);
        if (span == Span::Missing) break;
        if (span == Span::Partial) {
            palette[i].known = false;
            break;
        }
        palette[i] = {data[at + 2], data[at + 1], data[at], true};
    }
    return palette;
}

}  // namespace

BmpDeclaration DeclareBmp(const std::uint8_t* data, std::size_t size) {
    BmpDeclaration d;
    if (size < kFileHeaderBytes + kInfoHeaderBytes || U16(data) != 0x4D42) return d;
    const Layout layout = ReadLayout(data);
    switch (layout.headerSize) {
        case 40: case 52: case 56: case 64: case 108: case 124: break;
        default: return d;
    }
    if (layout.bitCount != 4 && layout.bitCount != 8 && layout.bitCount != 24) return d;
    if (U32(data + 30) != 0) return d;
    const auto width = static_cast<std::int32_t>(U32(data + 18));
    const auto storedHeight = static_cast<std::int32_t>(U32(data + 22));
    const std::int64_t height = std::llabs(std::int64_t{storedHeight});
    if (width < 0 || height > INT32_MAX) return d;
    if (!talo::Buffer24Bytes(width, static_cast<std::int32_t>(height), talo::kMaxReaderImageBytes)) return d;
    d.acceptable = true;
    d.width = width;
    d.height = static_cast<std::int32_t>(height);
    d.topDown = storedHeight < 0;
    d.pixelCount = std::int64_t{width} * height;
    return d;
}

void CheckBmpPicture(const std::uint8_t* data, std::size_t size, const BmpDeclaration& declared,
                     const CRgbImage& image) {
    const Layout layout = ReadLayout(data);
    const std::array<Colour, 256> palette = layout.bitCount == 24 ? std::array<Colour, 256>{}
                                                                  : ReadPalette(data, size, layout);
    const std::int64_t width = declared.width;
    const std::uint64_t rowBytes = layout.bitCount == 4   ? static_cast<std::uint64_t>((width + 7) / 8) * 4
                                   : layout.bitCount == 8 ? static_cast<std::uint64_t>((width + 3) / 4) * 4
                                                          : static_cast<std::uint64_t>((width * 3 + 3) / 4) * 4;
    const int entries = layout.bitCount == 4 ? 16 : 256;
    if (declared.width == 0) return;  // rows without pixels, however many
    for (std::int32_t y = 0; y < declared.height; ++y) {
        const std::int64_t fileRow = declared.topDown ? y : declared.height - 1 - y;
        const std::uint64_t rowStart = layout.pixelOffset + static_cast<std::uint64_t>(fileRow) * rowBytes;
        for (std::int32_t x = 0; x < declared.width; ++x) {
            Colour want;
            if (layout.bitCount == 24) {
                const std::uint64_t at = rowStart + static_cast<std::uint64_t>(x) * 3;
                const Span span = Locate(at, 3, size);
                if (span == Span::Partial) continue;
                if (span == Span::Whole) want = {data[at + 2], data[at + 1], data[at], true};
            } else {
                const std::uint64_t at = rowStart + (layout.bitCount == 4 ? static_cast<std::uint64_t>(x) / 2
                                                                          : static_cast<std::uint64_t>(x));
                if (at < size) {
                    const std::uint8_t byte = data[at];
                    const int index = layout.bitCount == 8 ? byte : (x % 2 == 0 ? byte >> 4 : byte & 0x0F);
                    if (index < entries) want = palette[index];
                }
            }
            if (!want.known) continue;
            std::uint8_t red = 0, green = 0, blue = 0;
            image.GetPixel(x, y, red, green, blue);
            if (red != want.red || green != want.green || blue != want.blue) {
                std::fprintf(stderr, "pixel (%d, %d): got %u %u %u, want %u %u %u\n", x, y, red, green, blue,
                             want.red, want.green, want.blue);
                TALO_FUZZ_CHECK(false, "loaded pixels are those the file defines");
            }
        }
    }
}
