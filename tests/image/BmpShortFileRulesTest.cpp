// The rules for a file that ends early, on every path into the BMP reader: a palette
// entry counts only when the file holds it whole (also the entry 0 that RLE's unwritten
// pixels show); a pixel the file holds only in part is black; an info header longer
// than 40 bytes that the file cuts after its first 40 loads when what its encoding
// needs lies there, its missing pixels black.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "formats/ImageDispatch.h"
#include "image/RgbImage.h"
#include "platform/File.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Pixels.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ThreadsOverride.h"

namespace {

using namespace talo_test;

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kA{0x30, 0x20, 0x10};
constexpr Rgb kB{0x60, 0x50, 0x40};
constexpr Rgb kC{0x90, 0x80, 0x70};

Bytes Cut(Bytes bytes, std::size_t length) {
    bytes.resize(length);
    return bytes;
}

// Pixels of a 24-bit row as stored: blue, green, red, padded to whole words.
Bytes Row24(const std::vector<Rgb>& pixels) {
    Bytes row;
    for (const Rgb& p : pixels) row.insert(row.end(), {p.blue, p.green, p.red});
    row.resize(BmpRowBytes(static_cast<std::int32_t>(pixels.size()), 24), 0);
    return row;
}

// An RLE8 picture 4 x 2 whose codes write only the bottom row's first two pixels
// (palette index 1), with palette entry 0 = kC and entry 1 = kA.
Bytes Rle8TwoPixels() {
    Bmp bmp;
    bmp.width = 4;
    bmp.height = 2;
    bmp.bitCount = 8;
    bmp.compression = 1;
    bmp.palette.assign(256, {0, 0, 0});
    bmp.palette[0] = {kC.blue, kC.green, kC.red};
    bmp.palette[1] = {kA.blue, kA.green, kA.red};
    bmp.pixels = {2, 1, 0, 1};  // two of index 1, end of bitmap
    return BuildBmp(bmp);
}

// A 24-bit picture 3 x 1 (kA, kB, kC) under an OS/2 2.x header of 16 bytes.
Bytes Os2v2Picture() {
    Bmp bmp;
    bmp.width = 3;
    bmp.height = 1;
    bmp.headerSize = 16;
    bmp.offBits = 14 + 40;  // behind the bytes the builder always writes
    bmp.pixels = Row24({kA, kB, kC});
    return BuildBmp(bmp);
}

Bytes Bmp24Picture(std::int32_t height) {
    Bmp bmp;
    bmp.width = 3;
    bmp.height = height;
    bmp.pixels = Row24({kA, kB, kC});
    if (height == -2) {
        const Bytes second = Row24({kC, kB, kA});
        bmp.pixels.insert(bmp.pixels.end(), second.begin(), second.end());
    }
    return BuildBmp(bmp);
}

// A picture 2 x 1 under an info header of headerSize bytes, its pixels far behind.
Bytes LongHeader(std::uint32_t headerSize, std::uint16_t bitCount, std::uint32_t compression,
                 std::vector<std::uint32_t> masks = {}) {
    Bmp bmp;
    bmp.width = 2;
    bmp.height = 1;
    bmp.bitCount = bitCount;
    bmp.headerSize = headerSize;
    bmp.compression = compression;
    bmp.masks = std::move(masks);
    bmp.offBits = 14 + headerSize;
    bmp.pixels = Bytes(8, 0x77);
    return BuildBmp(bmp);
}

// One way into the reader; empty when it refuses the file.
using Path = std::function<std::optional<CRgbImage>(const Bytes&, const ScratchDir&)>;

struct NamedPath {
    const char* name;
    Path load;
};

std::optional<CRgbImage> Loaded(bool ok, CRgbImage&& image) {
    if (!ok) return std::nullopt;
    return std::move(image);
}

const std::vector<NamedPath>& Paths() {
    static const std::vector<NamedPath> paths = {
        {"LoadBmp(path)",
         [](const Bytes& bytes, const ScratchDir& dir) {
             CRgbImage image;
             const bool ok = image.LoadBmp(dir.Write("f.bmp", bytes).c_str());
             return Loaded(ok, std::move(image));
         }},
        {"LoadBmpFromMemory",
         [](const Bytes& bytes, const ScratchDir&) {
             CRgbImage image;
             const bool ok = image.LoadBmpFromMemory(bytes.data(), bytes.size());
             return Loaded(ok, std::move(image));
         }},
        {"DecodeImageFile, the formats' dispatch",
         [](const Bytes& bytes, const ScratchDir& dir) {
             CRgbImage image;
             const bool ok = DecodeImageFile(dir.Write("f.bmp", bytes).c_str(), image).IsOk();
             return Loaded(ok, std::move(image));
         }},
        {"a stream, read once without seeking back",
         [](const Bytes& bytes, const ScratchDir&) {
             const int fd = ::memfd_create("short-file", MFD_CLOEXEC);
             EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
             ::lseek(fd, 0, SEEK_SET);
             CFile file;
             EXPECT_TRUE(file.Attach(fd, "stream", true));
             CRgbImage image;
             const bool ok = image.LoadBmp(file);
             return Loaded(ok, std::move(image));
         }},
    };
    return paths;
}

TEST(BmpShortFileRules, EveryPathGivesTheSameAnswer) {
    struct Case {
        const char* name;
        Bytes file;
        bool loads;
        std::int32_t y;           // the row to look at, counted from the top
        std::vector<Rgb> pixels;  // that row, left to right
    };
    const Bytes rle = Rle8TwoPixels();
    const std::size_t paletteStart = 14 + 40;
    const Bytes os2 = Os2v2Picture();
    const Bytes bottomUp = Bmp24Picture(1);
    const Bytes topDown = Bmp24Picture(-2);
    const Case cases[] = {
        {"RLE8, whole: unwritten pixels show entry 0", rle, true, 1, {kA, kA, kC, kC}},
        {"RLE8, entry 0 whole, no codes: every pixel shows entry 0",
         Cut(rle, paletteStart + 4),
         true,
         1,
         {kC, kC, kC, kC}},
        {"RLE8, entry 0 cut after 3 of its 4 bytes: black",
         Cut(rle, paletteStart + 3),
         true,
         1,
         {kBlack, kBlack, kBlack, kBlack}},
        {"RLE8, entry 0 cut after 1 byte: black",
         Cut(rle, paletteStart + 1),
         true,
         0,
         {kBlack, kBlack, kBlack, kBlack}},
        {"RLE8, cut inside entry 1: entry 0 still counts", Cut(rle, paletteStart + 6), true, 0, {kC, kC, kC, kC}},
        {"24-bit, 40-byte header, cut inside the second pixel", Cut(bottomUp, 54 + 4), true, 0, {kA, kBlack, kBlack}},
        {"24-bit, 40-byte header, cut inside the last pixel", Cut(bottomUp, 54 + 8), true, 0, {kA, kB, kBlack}},
        {"24-bit, 40-byte header, cut in the padding", Cut(bottomUp, 54 + 10), true, 0, {kA, kB, kC}},
        {"24-bit top-down, cut inside the first row's last pixel", Cut(topDown, 54 + 7), true, 0, {kA, kB, kBlack}},
        {"24-bit top-down, the row after it missing", Cut(topDown, 54 + 7), true, 1, {kBlack, kBlack, kBlack}},
        {"24-bit, OS/2 16-byte header, cut inside the second pixel", Cut(os2, 54 + 5), true, 0, {kA, kBlack, kBlack}},
        {"24-bit, OS/2 16-byte header, cut inside the last pixel", Cut(os2, 54 + 7), true, 0, {kA, kB, kBlack}},
    };
    for (const Case& c : cases) {
        for (const NamedPath& path : Paths()) {
            SCOPED_TRACE(std::string(c.name) + " through " + path.name);
            const ScratchDir dir;
            const auto image = path.load(c.file, dir);
            ASSERT_EQ(image.has_value(), c.loads);
            if (!image) continue;
            ASSERT_EQ(image->GetWidth(), static_cast<std::int32_t>(c.pixels.size()));
            for (std::size_t x = 0; x < c.pixels.size(); ++x) {
                EXPECT_EQ(PixelAt(*image, static_cast<std::int32_t>(x), c.y), c.pixels[x]) << "x " << x;
            }
        }
    }
}

TEST(BmpShortFileRules, ALongInfoHeaderCutAfterItsFirst40BytesLoadsWhenItsEncodingNeedsNoMore) {
    struct Case {
        const char* name;
        Bytes file;
        std::size_t infoBytes;  // of the info header that the file keeps
        bool loads;
    };
    const std::vector<std::uint32_t> masks565 = {0xF800, 0x07E0, 0x001F};
    const Case cases[] = {
        {"52 bytes, uncompressed, cut at 40", LongHeader(52, 24, 0), 40, true},
        {"56 bytes, uncompressed, cut at 44", LongHeader(56, 24, 0), 44, true},
        {"108 bytes, uncompressed, cut at 40", LongHeader(108, 24, 0), 40, true},
        {"124 bytes, 8-bit palette, cut at 100", LongHeader(124, 8, 0), 100, true},
        {"124 bytes, uncompressed, cut at 39: fewer than 40 bytes", LongHeader(124, 24, 0), 39, false},
        {"108 bytes, BITFIELDS, cut at 52: the masks are there", LongHeader(108, 16, 3, masks565), 52, true},
        {"108 bytes, BITFIELDS, cut at 51: the blue mask is cut", LongHeader(108, 16, 3, masks565), 51, false},
        {"52 bytes, BITFIELDS, cut at 40: no masks", LongHeader(52, 16, 3, masks565), 40, false},
        {"40 bytes, uncompressed, cut at 39: a 40-byte header must be whole", LongHeader(40, 24, 0), 39, false},
        {"16 bytes, OS/2, cut at 15", LongHeader(16, 24, 0), 15, false},
    };
    for (const Case& c : cases) {
        for (const NamedPath& path : Paths()) {
            SCOPED_TRACE(std::string(c.name) + " through " + path.name);
            const ScratchDir dir;
            const auto image = path.load(Cut(c.file, 14 + c.infoBytes), dir);
            ASSERT_EQ(image.has_value(), c.loads);
            if (!image) continue;
            ASSERT_EQ(image->GetWidth(), 2);
            ASSERT_EQ(image->GetHeight(), 1);
            EXPECT_EQ(PixelAt(*image, 0, 0), kBlack);
            EXPECT_EQ(PixelAt(*image, 1, 0), kBlack);
        }
    }
}

TEST(BmpShortFileRules, APixelCutInALargePictureIsBlackWhenItsRowsAreReadInRanges) {
    // Large enough to be read a range of rows per thread; the file ends inside a pixel
    // of a row in the middle, which one of the later ranges reads.
    const ThreadsOverride threads("4");
    const std::int32_t width = 1000, height = 1600;
    const std::size_t rowBytes = BmpRowBytes(width, 24);
    Bmp bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.pixels.assign(rowBytes * height, 0xAB);
    const std::size_t cutRow = 900;  // in file order, bottom-up
    const std::size_t cutPixel = 400;
    const Bytes file = Cut(BuildBmp(bmp), 54 + cutRow * rowBytes + cutPixel * 3 + 2);
    const Rgb grey{0xAB, 0xAB, 0xAB};
    for (const NamedPath& path : Paths()) {
        SCOPED_TRACE(path.name);
        const ScratchDir dir;
        const auto image = path.load(file, dir);
        ASSERT_TRUE(image.has_value());
        const std::int32_t y = height - 1 - static_cast<std::int32_t>(cutRow);
        EXPECT_EQ(PixelAt(*image, cutPixel - 1, y), grey);
        EXPECT_EQ(PixelAt(*image, cutPixel, y), kBlack);
        EXPECT_EQ(PixelAt(*image, cutPixel + 1, y), kBlack);
        EXPECT_EQ(PixelAt(*image, 0, y - 1), kBlack);
        EXPECT_EQ(PixelAt(*image, width - 1, y + 1), grey);
    }
}

}  // namespace
