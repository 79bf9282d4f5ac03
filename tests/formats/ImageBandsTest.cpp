// Reading in bands hands on every row of the picture exactly once, as a whole decode
// reads it: the counts of the bands equal the counts of the decoded picture for every
// BMP encoding and the other formats, at odd sizes, split over several workers and
// bands where the picture is large enough, and black where a file ends early. A band
// of a BMP or PNG file never holds more than about 1 MiB.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "analysis/Histogram.h"
#include "formats/ImageDispatch.h"
#include "image/RgbImage.h"
#include "platform/File.h"
#include "tests/formats/CodecFiles.h"
#include "tests/support/BmpBytes.h"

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
        if (c.compression != 1 && c.compression != 2) {
            EXPECT_LE(sink.largestBand, std::size_t{1} << 20);
            if (c.severalWorkers) {
                EXPECT_GT(sink.bands, 2u);
            }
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

TEST(ImageBands, OtherFormatsCountAsTheirDecodedPicture) {
    struct Case {
        ImageFormat format;
        std::int32_t width, height;
    };
    // PNG rows come a band at a time: 1203 x 1001 is four bands.
    const Case cases[] = {{ImageFormat::Png, 301, 203},
                          {ImageFormat::Png, 1203, 1001},
                          {ImageFormat::Jpeg, 301, 203},
                          {ImageFormat::Pnm, 301, 203}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(FormatWord(c.format)) + " " + std::to_string(c.width));
        CRgbImage sample = talo_test::Sample(c.width, c.height);
        const Bytes bytes = talo_test::EncodeBytes(sample, c.format);
        CRgbImage whole;
        ASSERT_TRUE(talo_test::DecodeBytes(bytes, whole).IsOk());
        CTallySink sink;
        ASSERT_TRUE(DecodeBandsOfBytes(bytes, sink).IsOk());
        EXPECT_EQ(sink.width, c.width);
        EXPECT_EQ(sink.height, c.height);
        EXPECT_EQ(sink.rows, std::size_t(c.height));
        ExpectSameCounts(sink.Counts(), CountChannels(whole));
        if (c.format == ImageFormat::Png) {
            EXPECT_LE(sink.largestBand, std::size_t{1} << 20);
        }
    }
}

}  // namespace
