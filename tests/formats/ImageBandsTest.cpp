// Reading in bands hands on every row of the picture exactly once, as a whole decode
// reads it: the counts of the bands equal the counts of the decoded picture for every
// BMP encoding (RLE with its gaps and short files too) and every encoding of the other
// formats (interlaced PNG, progressive JPEG, PNM of both depths), at odd sizes, split
// over several workers and bands where the picture is large enough, and black where a
// file ends early. No band holds more than about 1 MiB.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "analysis/Histogram.h"
#include "formats/ImageDispatch.h"
#include "image/RgbImage.h"
#include "platform/File.h"
#include "tests/formats/CodecFiles.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/ScratchDir.h"

namespace {

using talo_test::Bmp;
using talo_test::Bytes;

class CTallySink final : public CBandSink {
public:
    void Start(std::int32_t pictureWidth, std::int32_t pictureHeight, std::size_t workers) override {
        ++starts;
        width = pictureWidth;
        height = pictureHeight;
        tallies.assign(workers, CChannelTally{});
    }
    void Band(std::size_t worker, const PictureBand& band) override {
        ASSERT_LT(worker, tallies.size());
        tallies[worker].AddRows(band.pixels, band.width, band.stride, band.rows);
        const std::lock_guard lock(mutex);
        rows += band.rows;
        largestBand = std::max(largestBand, band.rows * band.stride);
        ++bands;
    }
    ChannelCounts Counts() const {
        CChannelTally total;
        for (const CChannelTally& tally : tallies) total.Add(tally);
        return total.Counts();
    }

    int starts = 0;
    std::int32_t width = 0, height = 0;
    std::vector<CChannelTally> tallies;
    std::mutex mutex;
    std::size_t rows = 0, bands = 0, largestBand = 0;
};

FormatResult DecodeBandsOfBytes(const Bytes& bytes, CBandSink& sink, const DecodeOptions& options = {}) {
    CFile file;
    if (!file.OpenBytes(bytes.data(), bytes.size(), "(bytes)")) return FormatResult::Failure(FormatCode::ReadError, "");
    return DecodeImageBands(file, {}, ImageFormat::Unknown, options, sink);
}

std::uint32_t Next(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Rows of noise bytes padded to 4, as an uncompressed file of that depth stores them.
Bytes NoiseRows(std::int32_t width, std::int32_t height, int bits, std::uint32_t seed) {
    const std::size_t rowBytes = talo_test::BmpRowBytes(width, bits);
    Bytes out(rowBytes * std::size_t(height));
    for (auto& b : out) b = std::uint8_t(Next(seed));
    return out;
}

// RLE rows of runs of 1 to 9 pixels, each run's index (or RLE4 pair) from noise.
Bytes RleRows(std::int32_t width, std::int32_t height, std::uint32_t seed) {
    Bytes out;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width;) {
            const std::int32_t run = std::min<std::int32_t>(1 + std::int32_t(Next(seed) % 9), width - x);
            out.push_back(std::uint8_t(run));
            out.push_back(std::uint8_t(Next(seed)));
            x += run;
        }
        out.insert(out.end(), {0, 0});
    }
    out.insert(out.end(), {0, 1});
    return out;
}

std::vector<std::array<std::uint8_t, 3>> NoisePalette(unsigned entries, std::uint32_t seed) {
    std::vector<std::array<std::uint8_t, 3>> palette(entries);
    for (auto& e : palette) e = {std::uint8_t(Next(seed)), std::uint8_t(Next(seed)), std::uint8_t(Next(seed))};
    return palette;
}

void ExpectSameCounts(const ChannelCounts& a, const ChannelCounts& b) {
    EXPECT_EQ(a.red, b.red);
    EXPECT_EQ(a.green, b.green);
    EXPECT_EQ(a.blue, b.blue);
}

TEST(ImageBands, EveryEncodingCountsAsTheDecodedPicture) {
    struct Case {
        const char* name;
        std::uint16_t bits;
        std::uint32_t compression;   // 0, 1 RLE8, 2 RLE4, 3 bit fields
        std::int32_t width, height;  // height < 0: top-down
        bool severalWorkers;         // large enough to be split over threads
    };
    const Case cases[] = {
        {"1-bit", 1, 0, 1203, 1001, false},
        {"2-bit", 2, 0, 1203, 1001, false},
        {"4-bit", 4, 0, 1203, 1001, false},
        {"8-bit", 8, 0, 1203, 1001, false},
        {"8-bit, 2001 x 1501, top-down", 8, 0, 2001, -1501, true},
        {"16-bit 5-6-5", 16, 3, 1203, 1001, false},
        {"24-bit, 1501 x 1203", 24, 0, 1501, 1203, true},
        {"24-bit, 1501 x 1203, top-down", 24, 0, 1501, -1203, true},
        {"24-bit, 7 x 3", 24, 0, 7, 3, false},
        {"32-bit", 32, 0, 1203, 1001, true},
        {"RLE8", 8, 1, 1203, 1001, false},
        {"RLE4", 4, 2, 1203, 1001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bmp b;
        b.bitCount = c.bits;
        b.width = c.width;
        b.height = c.height;
        b.compression = c.compression;
        const std::int32_t rows = c.height < 0 ? -c.height : c.height;
        if (c.bits <= 8) b.palette = NoisePalette(1u << c.bits, 99);
        if (c.compression == 3) b.masks = {0xF800, 0x07E0, 0x001F};
        b.pixels =
            c.compression == 1 || c.compression == 2 ? RleRows(c.width, rows, 7) : NoiseRows(c.width, rows, c.bits, 7);
        const Bytes file = talo_test::BuildBmp(b);

        CRgbImage whole;
        ASSERT_TRUE(talo_test::DecodeBytes(file, whole).IsOk());
        CTallySink sink;
        const FormatResult read = DecodeBandsOfBytes(file, sink);
        ASSERT_TRUE(read.IsOk()) << read.cause;
        EXPECT_EQ(sink.starts, 1);
        EXPECT_EQ(sink.width, c.width);
        EXPECT_EQ(sink.height, rows);
        EXPECT_EQ(sink.rows, std::size_t(rows));
        ExpectSameCounts(sink.Counts(), CountChannels(whole));
        EXPECT_LE(sink.largestBand, std::size_t{1} << 20);
        if (c.severalWorkers || c.compression == 1 || c.compression == 2) {
            EXPECT_GT(sink.bands, 2u);
        }
    }
}

TEST(ImageBands, KnownPixelsGiveTheirCountsAndAShortFileIsBlackOrRefused) {
    // 5 x 3, 24-bit: every pixel (10, 20, 30) but one (200, 100, 0).
    std::vector<talo_test::Rgb> pixels(15, {10, 20, 30});
    pixels[7] = {200, 100, 0};
    Bytes file = talo_test::Bmp24(5, 3, pixels);
    {
        CTallySink sink;
        ASSERT_TRUE(DecodeBandsOfBytes(file, sink).IsOk());
        const ChannelCounts counts = sink.Counts();
        EXPECT_EQ(counts.red[10], 14);
        EXPECT_EQ(counts.red[200], 1);
        EXPECT_EQ(counts.green[20], 14);
        EXPECT_EQ(counts.green[100], 1);
        EXPECT_EQ(counts.blue[30], 14);
        EXPECT_EQ(counts.blue[0], 1);
    }
    // Without the last stored row (the top one, 16 bytes a row): its five pixels are
    // black, as a whole load shows them, unless whole data is asked for.
    file.resize(file.size() - 16);
    {
        CTallySink sink;
        ASSERT_TRUE(DecodeBandsOfBytes(file, sink).IsOk());
        const ChannelCounts counts = sink.Counts();
        EXPECT_EQ(counts.red[0], 5);
        EXPECT_EQ(counts.red[10] + counts.red[200], 10);
    }
    DecodeOptions whole;
    whole.wholeData = true;
    CTallySink sink;
    EXPECT_EQ(DecodeBandsOfBytes(file, sink, whole).code, FormatCode::Truncated);
    EXPECT_EQ(sink.starts, 0);
}

// The counts of the bands of bytes, checked against those of the whole decode.
void ExpectBandsCountAsWhole(const Bytes& bytes, std::int32_t width, std::int32_t height) {
    CRgbImage whole;
    const FormatResult decoded = talo_test::DecodeBytes(bytes, whole);
    ASSERT_TRUE(decoded.IsOk()) << decoded.cause;
    CTallySink sink;
    const FormatResult read = DecodeBandsOfBytes(bytes, sink);
    ASSERT_TRUE(read.IsOk()) << read.cause;
    EXPECT_EQ(sink.starts, 1);
    EXPECT_EQ(sink.width, width);
    EXPECT_EQ(sink.height, height);
    EXPECT_EQ(std::int64_t(sink.width) * sink.height, std::int64_t(whole.GetWidth()) * whole.GetHeight());
    ExpectSameCounts(sink.Counts(), CountChannels(whole));
    EXPECT_LE(sink.largestBand, std::size_t{1} << 20);
}

TEST(ImageBands, OtherFormatsCountAsTheirDecodedPicture) {
    struct Case {
        ImageFormat format;
        std::int32_t width, height;
        bool progressive;  // JPEG
    };
    // 1203 x 1001 is four bands of about 1 MiB.
    const Case cases[] = {{ImageFormat::Png, 301, 203, false},    {ImageFormat::Png, 1203, 1001, false},
                          {ImageFormat::Png, 1, 1, false},        {ImageFormat::Jpeg, 301, 203, false},
                          {ImageFormat::Jpeg, 1203, 1001, false}, {ImageFormat::Jpeg, 1203, 1001, true},
                          {ImageFormat::Jpeg, 7, 3, true},        {ImageFormat::Pnm, 301, 203, false},
                          {ImageFormat::Pnm, 1203, 1001, false},  {ImageFormat::Pnm, 1, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(FormatWord(c.format)) + " " + std::to_string(c.width) +
                     (c.progressive ? ", progressive" : ""));
        CRgbImage sample = talo_test::Sample(c.width, c.height);
        EncodeOptions options;
        options.progressive = c.progressive;
        ExpectBandsCountAsWhole(talo_test::EncodeBytes(sample, c.format, options), c.width, c.height);
    }
}

// PNM samples of both depths and an odd maxval, grey and colour, from noise.
TEST(ImageBands, PnmOfEveryDepthCountsAsItsDecodedPicture) {
    struct Case {
        const char* magic;
        int channels;
        std::uint32_t maxval;
        std::int32_t width, height;
    };
    const Case cases[] = {
        {"P5", 1, 255, 1203, 1001}, {"P6", 3, 65535, 1203, 1001}, {"P5", 1, 1000, 333, 221}, {"P6", 3, 15, 17, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.magic) + " maxval " + std::to_string(c.maxval));
        const std::string header = std::string(c.magic) + "\n" + std::to_string(c.width) + " " +
                                   std::to_string(c.height) + "\n" + std::to_string(c.maxval) + "\n";
        Bytes bytes(header.begin(), header.end());
        std::uint32_t seed = 5;
        for (std::int64_t i = 0; i < std::int64_t(c.width) * c.height * c.channels; ++i) {
            const std::uint32_t sample = Next(seed) % (c.maxval + 1);
            if (c.maxval > 255) bytes.push_back(std::uint8_t(sample >> 8));
            bytes.push_back(std::uint8_t(sample));
        }
        ExpectBandsCountAsWhole(bytes, c.width, c.height);
    }
}

// Interlaced PNG, written by ImageMagick: each of the seven passes' pixels counted once,
// at sizes where some passes are empty and where a pass spans several bands.
TEST(ImageBands, InterlacedPngCountsAsItsDecodedPicture) {
    const char* tool = std::system("command -v magick >/dev/null 2>&1") == 0 ? "magick" : "convert";
    if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "ImageMagick is not installed";
    const talo_test::ScratchDir dir;
    struct Case {
        std::int32_t width, height;
        const char* depth;  // PNG24: 8-bit RGB, PNG48: 16-bit, PNG8: a palette
    };
    const Case cases[] = {{1, 1, "PNG24"},   {3, 2, "PNG24"},       {9, 9, "PNG24"},
                          {61, 37, "PNG48"}, {2403, 1601, "PNG24"}, {301, 203, "PNG8"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " " + c.depth);
        CRgbImage sample = talo_test::Sample(c.width, c.height);
        const Bytes ppm = talo_test::EncodeBytes(sample, ImageFormat::Pnm);
        const std::string in = dir.File("in.ppm"), out = dir.File("out.png");
        {
            CFile file;
            ASSERT_TRUE(file.Open(in.c_str(), CFile::modeCreate | CFile::modeWrite));
            file.Write(ppm.data(), ppm.size());
        }
        const std::string command = std::string(tool) + " '" + in + "' -interlace PNG " +
                                    (std::string(c.depth) == "PNG8" ? "-colors 50 " : "") + c.depth + ":'" + out + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const Bytes png = talo_test::ReadAll(out);
        ExpectBandsCountAsWhole(png, c.width, c.height);
    }
}

// RLE codes that jump over band boundaries with deltas, end the bitmap early, or are
// cut off: every pixel they do not write counts as palette entry 0, as in the whole
// picture.
TEST(ImageBands, RleGapsAndShortFilesCountAsTheirDecodedPicture) {
    const std::int32_t width = 1203, height = 1001;  // bands of 290 rows
    const auto delta = [](Bytes& out, std::uint8_t dx, std::uint8_t dy) { out.insert(out.end(), {0, 2, dx, dy}); };
    Bytes gaps;
    gaps.insert(gaps.end(), {200, 3, 0, 0});            // a run on the first row, then the next
    delta(gaps, 10, 255);                               // into the second band
    delta(gaps, 0, 255);                                // over the rest of it and into the fourth
    gaps.insert(gaps.end(), {0, 5, 1, 2, 3, 4, 5, 0});  // a literal, padded
    delta(gaps, 250, 0);
    gaps.insert(gaps.end(), {255, 7, 255, 9, 0, 0, 9, 4});
    gaps.insert(gaps.end(), {0, 1});  // the rows after it are never written
    struct Case {
        const char* name;
        std::uint32_t compression;
        Bytes pixels;
        std::size_t keep;  // bytes of the codes kept
    };
    const Bytes noise = RleRows(width, height, 3);
    const Case cases[] = {
        {"RLE8 deltas and an early end", 1, gaps, gaps.size()},
        {"RLE4 deltas and an early end", 2, gaps, gaps.size()},
        {"RLE8 cut in the second band", 1, noise, noise.size() / 3},
        {"RLE4 cut inside a literal", 2, gaps, 17},
        {"RLE8 no codes at all", 1, gaps, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bmp b;
        b.bitCount = c.compression == 1 ? 8 : 4;
        b.width = width;
        b.height = height;
        b.compression = c.compression;
        b.palette = NoisePalette(1u << b.bitCount, 11);
        b.pixels.assign(c.pixels.begin(), c.pixels.begin() + std::ptrdiff_t(c.keep));
        const Bytes file = talo_test::BuildBmp(b);
        ExpectBandsCountAsWhole(file, width, height);
        CTallySink sink;
        ASSERT_TRUE(DecodeBandsOfBytes(file, sink).IsOk());
        if (c.keep == 0) {
            EXPECT_EQ(sink.Counts().red[b.palette[0][2]], std::uint64_t(width) * height);
        }
    }
}

// A picture of no pixels is handed on as no rows, at once, with no row of its declared
// width allocated: a wide picture of no rows, a narrow one of very many.
TEST(ImageBands, PicturesOfNoPixelsHaveNoBands) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::int32_t width, height;
    };
    Bmp wide;
    wide.bitCount = 4;
    wide.compression = 2;
    wide.width = 150994949;  // a row of 453 MB
    wide.height = 0;
    wide.palette = NoisePalette(16, 1);
    wide.pixels = {2, 6, 0, 0, 0, 1};
    const std::string tall = "P5 0 1444444415 255\n";
    const std::string flat = "P6 150994949 0 255\n";
    const Case cases[] = {
        {"RLE4, 150994949 x 0", talo_test::BuildBmp(wide), 150994949, 0},
        {"P5, 0 x 1444444415", Bytes(tall.begin(), tall.end()), 0, 1444444415},
        {"P6, 150994949 x 0", Bytes(flat.begin(), flat.end()), 150994949, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTallySink sink;
        const FormatResult read = DecodeBandsOfBytes(c.bytes, sink);
        ASSERT_TRUE(read.IsOk()) << read.cause;
        EXPECT_EQ(sink.starts, 1);
        EXPECT_EQ(sink.width, c.width);
        EXPECT_EQ(sink.height, c.height);
        EXPECT_EQ(sink.bands, 0u);
    }
}

}  // namespace
