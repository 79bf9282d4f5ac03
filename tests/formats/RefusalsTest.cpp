// Every refusal has its code and a cause, for each format: files cut short, damaged,
// of kinds no reader decodes, or larger than the caller allows. Small files, damaged
// by hand from a valid one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "formats/ImageDispatch.h"
#include "image/RgbImage.h"
#include "platform/File.h"
#include "tests/formats/CodecFiles.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/Pixels.h"

namespace {

using talo_test::Bytes;

Bytes Cut(Bytes bytes, std::size_t keep) {
    bytes.resize(keep);
    return bytes;
}

std::size_t Find(const Bytes& bytes, const std::string& text) {
    return static_cast<std::size_t>(std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) - bytes.begin());
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A PNG whose IHDR declares width x height, with its checksum put right, and the rest
// of a small file behind it.
Bytes WithDeclaredSize(Bytes png, std::uint32_t width, std::uint32_t height) {
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
    std::uint32_t crc = 0xFFFFFFFF;  // CRC-32 of the chunk type and data, as PNG defines it
    for (std::size_t i = 12; i < 29; ++i) {
        crc ^= png[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    crc ^= 0xFFFFFFFF;
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return png;
}

// The scans of a progressive JPEG (from its first table or scan to its end marker),
// repeated so that the file holds times as many; each scan still decodes. Every scan
// walks all the picture's blocks, so their number, not the file's length, sets the time.
Bytes RepeatedScans(const Bytes& jpeg, int times) {
    std::size_t at = 2, first = 0;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        const std::uint8_t marker = jpeg[at + 1];
        if (marker == 0xD9) break;
        if ((marker == 0xC4 || marker == 0xDA) && first == 0) first = at;
        at += 2 + (std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3]);
        if (marker != 0xDA) continue;
        // The entropy-coded data runs to the next marker that is neither a stuffed 0xFF nor a restart.
        while (at + 1 < jpeg.size() &&
               !(jpeg[at] == 0xFF && jpeg[at + 1] != 0 && (jpeg[at + 1] < 0xD0 || jpeg[at + 1] > 0xD7)))
            ++at;
    }
    Bytes out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(first));
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(first),
                   jpeg.begin() + static_cast<std::ptrdiff_t>(at));
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

TEST(Refusals, EachDamageHasItsCodeAndACause) {
    CRgbImage sample = talo_test::Sample(40, 30);
    const Bytes png = talo_test::EncodeBytes(sample, ImageFormat::Png);
    const Bytes jpeg = talo_test::EncodeBytes(sample, ImageFormat::Jpeg);
    const Bytes bmp = talo_test::Bmp24(3, 2, std::vector<talo_test::Rgb>(6));
    Bytes badCrc = png;
    badCrc[29] ^= 0xFF;  // IHDR's checksum
    Bytes hugeChunk = Cut(png, 33);
    for (const std::uint8_t b : Bytes{0x7F, 0xFF, 0xFF, 0xF0, 't', 'E', 'X', 't', 'x', 'y'}) hugeChunk.push_back(b);
    Bytes junkJpeg = Cut(jpeg, 2);
    for (const std::uint8_t b : Bytes{0xFF, 0xC0, 0x00, 0x02}) junkJpeg.push_back(b);
    junkJpeg.resize(junkJpeg.size() + 64, 'j');  // a frame header too short for its fields, data behind it
    Bytes bitCount7 = bmp;
    bitCount7[28] = 7;
    Bytes jpeg65535Wide = jpeg;  // the frame header's width field at its largest, beyond libjpeg's 65500
    const std::uint8_t startOfFrame[] = {0xFF, 0xC0};
    const auto frame = static_cast<std::size_t>(
        std::search(jpeg.begin(), jpeg.end(), std::begin(startOfFrame), std::end(startOfFrame)) - jpeg.begin());
    ASSERT_LT(frame + 8, jpeg.size());
    jpeg65535Wide[frame + 7] = jpeg65535Wide[frame + 8] = 0xFF;
    EncodeOptions progressive;
    progressive.progressive = true;
    const Bytes progressiveJpeg = talo_test::EncodeBytes(sample, ImageFormat::Jpeg, progressive);
    Bytes fast = png;  // the header passes, then IDAT's data is overwritten with noise
    for (std::size_t i = Find(png, "IDAT") + 6; i < Find(png, "IDAT") + 30; ++i) fast[i] ^= 0x5A;

    struct Case {
        const char* name;
        Bytes bytes;
        FormatCode code;
        std::int64_t maxPixels = 0;
    };
    const Case cases[] = {
        {"PNG cut inside IDAT", Cut(png, Find(png, "IDAT") + 20), FormatCode::Truncated},
        {"PNG cut inside its header", Cut(png, 20), FormatCode::Truncated},
        {"PNG with a bad IHDR checksum", badCrc, FormatCode::Corrupt},
        {"PNG with a chunk length past the end", hugeChunk, FormatCode::Truncated},
        {"PNG with noise for data", fast, FormatCode::Corrupt},
        {"PNG declaring 26500 x 26500 under a limit", WithDeclaredSize(png, 26500, 26500), FormatCode::TooLarge,
         10'000'000},
        {"PNG declaring more than the buffer holds", WithDeclaredSize(png, 30000, 30000), FormatCode::TooLarge},
        {"PNG over the caller's limit", png, FormatCode::TooLarge, 40 * 30 - 1},
        {"JPEG cut in half", Cut(jpeg, jpeg.size() / 2), FormatCode::Truncated},
        {"JPEG cut after its start marker", Cut(jpeg, 3), FormatCode::Truncated},
        {"JPEG with a broken frame header", junkJpeg, FormatCode::Corrupt},
        {"JPEG over the caller's limit", jpeg, FormatCode::TooLarge, 100},
        {"JPEG declaring 65535 pixels across", jpeg65535Wide, FormatCode::TooLarge},
        // Ten scans a round: a thousand scans, where a photo has at most a few dozen.
        {"progressive JPEG with its scans repeated 100 times", RepeatedScans(progressiveJpeg, 100),
         FormatCode::Corrupt},
        {"PNM in plain text (P3)", Text("P3\n1 1\n255\n1 2 3\n"), FormatCode::Unsupported},
        {"PNM bitmap (P4)", Text("P4\n8 1\n\x55"), FormatCode::Unsupported},
        {"PNM with maxval 0", Text("P6\n1 1\n0\nabc"), FormatCode::Corrupt},
        {"PNM with maxval 65536", Text("P5\n1 1\n65536\nab"), FormatCode::Corrupt},
        {"PNM with a letter for its width", Text("P6\nx 1\n255\nabc"), FormatCode::Corrupt},
        {"PNM cut inside its header", Text("P6\n1 1"), FormatCode::Truncated},
        {"PNM whose samples end early", Text("P6\n2 1\n255\nabc"), FormatCode::Truncated},
        {"PNM with a sample above maxval", Text("P5\n1 1\n10\n\x0b"), FormatCode::Corrupt},
        {"PNM over the caller's limit", Text("P5\n3 3\n255\n123456789"), FormatCode::TooLarge, 8},
        {"BMP with bit count 7", bitCount7, FormatCode::Unsupported},
        {"BMP cut inside its rows", Cut(bmp, bmp.size() - 3), FormatCode::Truncated},
        {"BMP cut inside its info header", Cut(bmp, 20), FormatCode::Truncated},
        {"BMP over the caller's limit", bmp, FormatCode::TooLarge, 5},
        {"text", Text("just words\n"), FormatCode::UnknownFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeOptions options;
        options.wholeData = true;
        options.maxPixels = c.maxPixels;
        CRgbImage image;
        const FormatResult result = talo_test::DecodeBytes(c.bytes, image, options);
        EXPECT_EQ(FormatCodeName(result.code), std::string(FormatCodeName(c.code))) << result.cause;
        EXPECT_FALSE(result.cause.empty());
        // info's verdict, which keeps only a row, is the same.
        DecodeOptions verify = options;
        verify.verifyOnly = true;
        CRgbImage row;
        EXPECT_EQ(talo_test::DecodeBytes(c.bytes, row, verify).code, result.code);
        // What Inspect sees from the header agrees, or leaves the judgement to Decode.
        CFile file;
        file.OpenBytes(c.bytes.data(), c.bytes.size(), "");
        ImageFacts facts;
        const FormatResult inspected = InspectImage(file, {}, ImageFormat::Unknown, options, facts);
        EXPECT_TRUE(inspected.IsOk() || inspected.code == c.code) << inspected.cause;
    }
}

TEST(Refusals, WithoutWholeDataAShortFileKeepsTheCoresRules) {
    // The window's reading: what a short BMP, PNM or JPEG lacks is filled in, not refused.
    CRgbImage sample = talo_test::Sample(40, 30);
    const Bytes jpeg = talo_test::EncodeBytes(sample, ImageFormat::Jpeg);
    const Bytes bmp = talo_test::Bmp24(3, 2, std::vector<talo_test::Rgb>(6, {9, 9, 9}));
    const Bytes pnm = Text("P6\n2 2\n255\nabcdef");
    for (const Bytes& bytes : {Cut(jpeg, jpeg.size() / 2), Cut(bmp, bmp.size() - 3), pnm}) {
        CRgbImage image;
        EXPECT_TRUE(talo_test::DecodeBytes(bytes, image).IsOk());
    }
    CRgbImage image;
    ASSERT_TRUE(talo_test::DecodeBytes(pnm, image).IsOk());
    EXPECT_EQ(talo_test::PixelAt(image, 1, 0), (talo_test::Rgb{'d', 'e', 'f'}));
    EXPECT_EQ(talo_test::PixelAt(image, 0, 1), (talo_test::Rgb{0, 0, 0}));
}

TEST(Refusals, APnmWithoutPixelsIsReadWithoutWalkingItsEmptyRows) {
    // 666,636,202 rows of no pixels: read at once, not row by empty row.
    CRgbImage image;
    ASSERT_TRUE(talo_test::DecodeBytes(Text("P6 0 666636202 255\n"), image).IsOk());
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 666636202);
}

TEST(Refusals, WritersRefuseWhatTheirFormatCannotHold) {
    CRgbImage empty;
    CRgbImage wide(70000, 1);
    wide.Clear();
    // libjpeg's largest side is 65500, short of the 65535 the format's fields hold.
    CRgbImage justWider(65501, 1), justTaller(1, 65501);
    justWider.Clear();
    justTaller.Clear();
    struct Case {
        const char* name;
        CRgbImage* image;
        ImageFormat format;
        FormatCode code;
    };
    const Case cases[] = {
        {"an empty PNG", &empty, ImageFormat::Png, FormatCode::EmptyPicture},
        {"an empty JPEG", &empty, ImageFormat::Jpeg, FormatCode::EmptyPicture},
        {"an empty PNM", &empty, ImageFormat::Pnm, FormatCode::EmptyPicture},
        {"a JPEG wider than 65535", &wide, ImageFormat::Jpeg, FormatCode::TooLarge},
        {"a JPEG 65501 wide", &justWider, ImageFormat::Jpeg, FormatCode::TooLarge},
        {"a JPEG 65501 tall", &justTaller, ImageFormat::Jpeg, FormatCode::TooLarge},
        {"RAW", &wide, ImageFormat::Raw, FormatCode::Unsupported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFile file;
        ASSERT_TRUE(file.OpenBytes("", 0, "target"));
        const FormatResult result = EncodeImage(*c.image, c.format, {}, file);
        EXPECT_EQ(result.code, c.code) << result.cause;
        EXPECT_EQ(CheckEncodable(*c.image, c.format).code, c.code);
    }
    // The largest side libjpeg writes is written.
    CRgbImage widest(65500, 1);
    widest.Clear();
    CRgbImage read;
    ASSERT_TRUE(talo_test::DecodeBytes(talo_test::EncodeBytes(widest, ImageFormat::Jpeg), read).IsOk());
    EXPECT_EQ(read.GetWidth(), 65500);
}

}  // namespace
