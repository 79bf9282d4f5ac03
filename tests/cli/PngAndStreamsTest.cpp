// talo-image with PNG files and with standard input and output ("-"). PNG files are
// written and decoded here with libspng directly, not through the tool's code.

#include <gtest/gtest.h>

#include <spng.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "image/RgbImage.h"
#include "tests/cli/JsonValue.h"
#include "tests/cli/ToolRun.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace talo_test;

// Each test fills its own scratch directory with small inputs, runs the tool as a separate process
// and checks its exit status together with the files or text it leaves. RunTool starts it with an
// argument list, while RunShell is used where a test needs pipes or redirection. EncodePng builds
// the PNG inputs and DecodePngFile reads PNG results back as RGB. BMP results go through BmpPixels
// or are compared byte for byte with a second conversion. Expected pixels are listed top row
// first, so they compare directly with what both readers return.
struct ContextDeleter {
    // unique_ptr calls this only for a pointer that is not null, and it runs on each early return
    // of the helpers below.
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

// colourType is what the file's header states, whereas pixels are expanded to 8-bit RGB whatever
// that type is. A test can therefore check the stored kind and the picture separately.
struct DecodedPng {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t colourType = 0;
    std::vector<Rgb> pixels;  // top row first
};

// Gives nullopt when the header, the size or the image data cannot be read, so a test must check
// has_value() before it looks at the picture.
std::optional<DecodedPng> DecodePngFile(const std::filesystem::path& path) {
    // libspng keeps a pointer into this buffer and does not copy it. Declared before the context,
    // the buffer is destroyed after it and stays valid through the decoding.
    const Bytes bytes = ReadBytes(path);
    Context context(spng_ctx_new(0));
    spng_set_png_buffer(context.get(), bytes.data(), bytes.size());
    spng_ihdr header{};
    if (spng_get_ihdr(context.get(), &header) != 0) return std::nullopt;
    std::size_t size = 0;
    // The size is that of the output format and not of the stored samples: a 3 x 2 picture needs 3
    // * 2 * 3 = 18 bytes, even if the file is grey or 16-bit.
    if (spng_decoded_image_size(context.get(), SPNG_FMT_RGB8, &size) != 0) return std::nullopt;
    std::vector<std::uint8_t> rgb(size);
    if (spng_decode_image(context.get(), rgb.data(), rgb.size(), SPNG_FMT_RGB8, 0) != 0) return std::nullopt;
    DecodedPng png{header.width, header.height, header.color_type, {}};
    // Testing i + 2 keeps the last index inside the buffer and also holds for an empty one, where
    // size() - 2 would wrap round. With 18 bytes, i runs 0, 3, ... 15 and gives six pixels.
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) png.pixels.push_back({rgb[i], rgb[i + 1], rgb[i + 2]});
    return png;
}

// A PNG of the given kind from raw sample bytes, rows top first.
Bytes EncodePng(std::uint32_t width, std::uint32_t height, std::uint8_t colourType, std::uint8_t bitDepth,
                const Bytes& samples, const std::vector<Rgb>& palette = {}) {
    Context context(spng_ctx_new(SPNG_CTX_ENCODER));
    // Has the encoder collect the file in memory. spng_get_png_buffer below depends on this
    // option, which must be set before encoding starts.
    spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1);
    // The three zeros are the compression method, the filter method and the interlace method; the
    // last one means no interlacing.
    spng_ihdr header{width, height, bitDepth, colourType, 0, 0, 0};
    spng_set_ihdr(context.get(), &header);
    // Needed for indexed pictures, which must have their palette set before the image is encoded.
    // The entries array of spng_plte has room for 256 colours, so a caller must not pass more.
    if (!palette.empty()) {
        spng_plte plte{};
        plte.n_entries = static_cast<std::uint32_t>(palette.size());
        for (std::size_t i = 0; i < palette.size(); ++i) {
            plte.entries[i] = {palette[i].red, palette[i].green, palette[i].blue, 0};
        }
        spng_set_plte(context.get(), &plte);
    }
    // SPNG_FMT_PNG takes the samples in the layout that the header states, so their length must
    // match it: 2 x 1 RGBA at 16 bits is 2 * 4 * 2 = 16 bytes. SPNG_ENCODE_FINALIZE also writes
    // the closing chunk. A failure gives an empty result, which no valid PNG can be.
    if (spng_encode_image(context.get(), samples.data(), samples.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0) {
        return {};
    }
    std::size_t size = 0;
    int error = 0;
    // The call hands the buffer over to the caller, who must release it with free. It is a
    // separate allocation from the context, hence the second owner.
    std::unique_ptr<void, decltype(&std::free)> buffer(spng_get_png_buffer(context.get(), &size, &error), &std::free);
    const auto* begin = static_cast<const std::uint8_t*>(buffer.get());
    return Bytes(begin, begin + size);
}

// 16-bit samples as the encoder takes them: in the host's byte order.
Bytes Samples16(std::initializer_list<std::uint16_t> samples) {
    Bytes bytes;
    for (const std::uint16_t sample : samples) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&sample);
        // On a little-endian host 0x12FF is appended as FF 12; libspng swaps the bytes to the
        // order PNG stores.
        bytes.insert(bytes.end(), p, p + 2);
    }
    return bytes;
}

// Reads with CRgbImage, not with an independent decoder. A file that does not load gives an empty
// list, which fails the comparison with a picture that has pixels.
std::vector<Rgb> BmpPixels(const std::filesystem::path& path) {
    CRgbImage image;
    if (!image.LoadBmp(path.c_str())) return {};
    std::vector<Rgb> pixels;
    for (std::int32_t y = 0; y < image.GetHeight(); ++y) {
        for (std::int32_t x = 0; x < image.GetWidth(); ++x) {
            Rgb p;
            image.GetPixel(x, y, p.red, p.green, p.blue);
            pixels.push_back(p);
        }
    }
    return pixels;
}

// Runs a shell command line in dir, with the tool's path as $T; its exit status.
int RunShell(const std::string& line, const std::filesystem::path& dir) {
    // The && chain stops before the line if the directory cannot be entered. Single quotes keep
    // spaces in both paths intact, but a path must not itself hold a single quote.
    const std::string command = "cd '" + dir.string() + "' && T='" TALO_IMAGE_EXE "' && " + line;
    const int status = std::system(command.c_str());
    // For a pipeline the shell reports the status of its last command, so a failure in an earlier
    // stage has to show in the output. A shell ended by a signal gives -1, which no exit status
    // equals.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A 3 x 2 picture in a palette file: odd rows of 9 bytes, padded to 12 in the BMP.
const std::vector<Rgb> kPalette{{255, 0, 0}, {0, 128, 255}, {7, 8, 9}};
// Rows are 0 1 2 and 2 1 0, top first. The second differs from the first, so a picture turned
// upside down would not compare equal.
const std::vector<std::uint8_t> kIndices{0, 1, 2, 2, 1, 0};
std::vector<Rgb> PalettePicture() {
    std::vector<Rgb> pixels;
    for (const std::uint8_t index : kIndices) pixels.push_back(kPalette[index]);
    return pixels;
}

TEST(PngAndStreams, APipeOfConversionsKeepsEveryPixel) {
    const ScratchDir dir;
    WriteBytes(dir / "in.bmp", Bmp8(3, 2, kPalette, kIndices));
    // BMP to standard output, then PNG through a pipe, then PNG from standard input.
    ASSERT_EQ(RunShell("$T convert in.bmp - | $T convert - - --to png | $T convert - out.png --from png", dir.Path()),
              0);
    const auto png = DecodePngFile(dir / "out.png");
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->width, 3u);
    EXPECT_EQ(png->height, 2u);
    // The source has a palette, yet the PNG is expected to be truecolour.
    EXPECT_EQ(png->colourType, SPNG_COLOR_TYPE_TRUECOLOR);
    EXPECT_EQ(png->pixels, PalettePicture());
    // And back to a BMP file, byte for byte the one a direct conversion writes.
    ASSERT_EQ(RunShell("cat out.png | $T convert - back.bmp && $T convert in.bmp direct.bmp", dir.Path()), 0);
    // Comparing whole files covers the headers and the row padding as well as the pixels.
    EXPECT_EQ(ReadBytes(dir / "back.bmp"), ReadBytes(dir / "direct.bmp"));
}

// Every --png-level writes the same pixels; the picture mixes flat runs, a gradient and
// noise so that every row filter has rows it suits. An unknown level writes nothing.
TEST(PngAndStreams, EveryPngLevelReadsBackAsTheSamePicture) {
    const ScratchDir dir;
    constexpr std::int32_t kWidth = 67, kHeight = 41;
    std::vector<Rgb> pixels;
    // A fixed seed gives the same picture on each run, so a failure can be repeated.
    std::uint32_t state = 12345u;
    for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
            // Unsigned arithmetic wraps modulo 2^32, as the generator needs. It takes the top byte
            // next because the low bits of such a generator repeat after short periods.
            state = state * 1103515245u + 12345u;
            const std::uint8_t noise = std::uint8_t(state >> 24);
            // Rows 0 to 9 are flat, 10 to 24 a gradient and 25 to 40 noise. No sum overflows a
            // byte: x * 3 reaches 198, y * 5 reaches 120, and 198 + 255 / 8 is 229.
            if (y < 10) pixels.push_back({200, 30, 90});
            else if (y < 25) pixels.push_back({std::uint8_t(x * 3), std::uint8_t(y * 5), std::uint8_t(x + y)});
            else pixels.push_back({noise, std::uint8_t(noise ^ 0x5A), std::uint8_t(x * 3 + noise / 8)});
        }
    }
    WriteBytes(dir / "in.bmp", Bmp24(kWidth, kHeight, pixels));
    for (const char* level : {"fast", "default", "small"}) {
        SCOPED_TRACE(level);
        const std::string out = std::string(level) + ".png";
        const ToolResult run = RunTool({"convert", "in.bmp", out, "--png-level", level}, dir.Path());
        ASSERT_EQ(run.status, 0) << run.err;
        const auto png = DecodePngFile(dir / out);
        ASSERT_TRUE(png.has_value());
        EXPECT_EQ(png->width, std::uint32_t(kWidth));
        EXPECT_EQ(png->height, std::uint32_t(kHeight));
        EXPECT_EQ(png->pixels, pixels);
    }
    const ToolResult ycbcr = RunTool({"ycbcr", "in.bmp", "ycc.png", "--png-level", "small"}, dir.Path());
    EXPECT_EQ(ycbcr.status, 0) << ycbcr.err;
    const ToolResult wrong = RunTool({"convert", "in.bmp", "wrong.png", "--png-level", "9"}, dir.Path());
    // A level is given by name, so a number is refused with status 2, apart from the status 1 that
    // unreadable input gives in a later test.
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("unknown PNG level '9'"), std::string::npos) << wrong.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "wrong.png"));
}

TEST(PngAndStreams, StandardStreamsCarryRawInputAndKeepWhatStandsBefore) {
    const ScratchDir dir;
    WriteBytes(dir / "in.bmp", Bmp8(3, 2, kPalette, kIndices));
    // A RAW picture from a pipe, read as RAW files are: 3 x 2 grey levels, top row first.
    ASSERT_EQ(RunShell("printf 'ABCDEF' | $T convert - grey.bmp --from raw --size 3x2", dir.Path()), 0);
    // The letters A to F are the bytes 65 to 70, and each becomes a grey pixel with three equal
    // components.
    EXPECT_EQ(BmpPixels(dir / "grey.bmp"),
              (std::vector<Rgb>{{65, 65, 65}, {66, 66, 66}, {67, 67, 67}, {68, 68, 68}, {69, 69, 69}, {70, 70, 70}}));
    // A file behind standard output that already holds a line keeps it: the picture
    // follows it, and is never written over it from the file's start.
    ASSERT_EQ(RunShell("{ echo first; $T convert in.bmp -; } > both.out && $T convert in.bmp alone.bmp", dir.Path()),
              0);
    // The braces give echo and the tool one shared file offset. It stands at 6 after this line, so
    // the picture has to begin there.
    Bytes expected{'f', 'i', 'r', 's', 't', '\n'};
    const Bytes alone = ReadBytes(dir / "alone.bmp");
    expected.insert(expected.end(), alone.begin(), alone.end());
    EXPECT_EQ(ReadBytes(dir / "both.out"), expected);
}

TEST(PngAndStreams, EveryKindOfPngIsReadAsItsRgbPicture) {
    const ScratchDir dir;
    struct Case {
        const char* name;
        Bytes png;
        std::vector<Rgb> expected;  // 2 x 1
    };
    // The RGBA case drops alpha without blending: the pixel with alpha 0 stays 1, 2, 3. In the
    // 16-bit case 0x12FF must give 0x12, where scaling with rounding would give 0x13. The palette
    // case uses index 1 first, so its colours come out in reverse order of the palette.
    const Case cases[] = {
        {"grey.png", EncodePng(2, 1, SPNG_COLOR_TYPE_GRAYSCALE, 8, {0, 200}), {{0, 0, 0}, {200, 200, 200}}},
        {"rgba.png",
         EncodePng(2, 1, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 8, {1, 2, 3, 0, 250, 251, 252, 128}),
         {{1, 2, 3}, {250, 251, 252}}},
        // 16-bit samples keep their high byte.
        {"deep.png",
         EncodePng(2, 1, SPNG_COLOR_TYPE_TRUECOLOR, 16, Samples16({0x12FF, 0x3400, 0x5680, 0xFFFF, 0x0001, 0x807F})),
         {{0x12, 0x34, 0x56}, {0xFF, 0x00, 0x80}}},
        {"palette.png",
         EncodePng(2, 1, SPNG_COLOR_TYPE_INDEXED, 8, {1, 0}, {{9, 8, 7}, {60, 70, 80}}),
         {{60, 70, 80}, {9, 8, 7}}},
        // Named otherwise, a PNG is known by its signature.
        {"picture.dat", EncodePng(2, 1, SPNG_COLOR_TYPE_GRAYSCALE, 8, {5, 6}), {{5, 5, 5}, {6, 6, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tells a failed EncodePng apart from a failure of the tool.
        ASSERT_FALSE(c.png.empty());
        WriteBytes(dir / c.name, c.png);
        const ToolResult run = RunTool({"convert", c.name, "out.bmp"}, dir.Path());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(BmpPixels(dir / "out.bmp"), c.expected);
    }
}

TEST(PngAndStreams, BrokenPngAndEmptyInputAreRefusedAndWriteNothing) {
    const ScratchDir dir;
    Bytes cut = EncodePng(2, 1, SPNG_COLOR_TYPE_GRAYSCALE, 8, {1, 2});
    // The last 12 bytes are the closing chunk and the 4 before them the checksum of the image data
    // chunk, so cutting 20 also takes 4 bytes of compressed data.
    cut.resize(cut.size() - 20);  // into the image data
    WriteBytes(dir / "cut.png", cut);
    WriteBytes(dir / "empty.bmp", Bytes{});
    // Taken once the inputs exist. Comparing the full set of names catches a leftover temporary
    // file as well as an unwanted output.
    const auto before = dir.Names();
    struct Case {
        const char* name;
        std::string line;
    };
    const Case cases[] = {
        {"a PNG cut short", "$T convert cut.png out.bmp"},
        {"nothing on standard input", "$T convert - out.png < empty.bmp"},
        {"a BMP signature on standard input that is no BMP", "printf 'BMxx' | $T convert - out.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The redirection is appended at the end and so applies to the last command of the line,
        // which is the tool in all three cases.
        EXPECT_EQ(RunShell(c.line + " 2>/dev/null", dir.Path()), 1);
        EXPECT_EQ(dir.Names(), before);
    }
}

TEST(PngAndStreams, InfoJsonDescribesEachFileAsOneObjectALine) {
    const ScratchDir dir;
    WriteBytes(dir / "photo.bmp", Bmp24(3, 2, std::vector<Rgb>(6)));
    WriteBytes(dir / "deep.png", EncodePng(2, 1, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 16, Bytes(16, 0)));
    Bytes rle8 = BmpHeaders(2, 2, 8, 1, 54 + 1024);
    // Makes 1086 bytes: 54 of headers, 256 palette entries of 4 bytes each, and 8 of pixel data.
    rle8.resize(54 + 1024 + 8);
    WriteBytes(dir / "rle8.bmp", rle8);
    WriteBytes(dir / "scan.raw", Bytes(12, 0));
    // A name with a quote, a tab and a byte that is not UTF-8 must still give valid JSON.
    const std::string oddName = "odd \"name\"\t\xFF.bmp";
    WriteBytes(dir / oddName, Bmp24(1, 1, {{}}));
    const ToolResult run =
        RunTool({"info", "--json", "photo.bmp", "deep.png", "rle8.bmp", "scan.raw", oddName}, dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = SplitLines(run.out);
    // Must hold before the loop below, which pairs line i with expected[i] in the order of the
    // arguments.
    ASSERT_EQ(lines.size(), 5u) << run.out;
    struct Expected {
        const char* path;
        const char* type;
        double width, height, bitCount;  // -1 for null
        const char* compression;         // null when absent
        const char* verdict;
    };
    // The depth of 64 is four channels of 16 bits. A RAW file has no header to give a width or
    // height, hence the -1 values. The bytes EF BF BD are U+FFFD in UTF-8, which stands in the
    // output for the stray FF of the name.
    const Expected expected[] = {
        {"photo.bmp", "bmp", 3, 2, 24, "none", "accepted"},
        {"deep.png", "png", 2, 1, 64, "deflate", "accepted"},
        {"rle8.bmp", "bmp", 2, 2, 8, "RLE8", nullptr},
        {"scan.raw", "raw", -1, -1, 8, "none", "needs size"},
        {"odd \"name\"\t\xEF\xBF\xBD.bmp", "bmp", 1, 1, 24, "none", "accepted"},
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const auto object = ParseJson(lines[i]);
        ASSERT_TRUE(object.has_value());
        const Expected& e = expected[i];
        EXPECT_EQ((*object)["path"].String(), e.path);
        EXPECT_EQ((*object)["type"].String(), e.type);
        // The first pair fixes the element type, a name with a double, that the braces after it
        // are converted to.
        for (const auto& [name, want] :
             {std::pair{"width", e.width}, {"height", e.height}, {"bit_count", e.bitCount}}) {
            if (want < 0) {
                EXPECT_TRUE((*object)[name].IsNull()) << name;
            } else {
                EXPECT_EQ((*object)[name].Number(), want) << name;
            }
        }
        EXPECT_EQ((*object)["compression"].String(), e.compression);
        // The verdict on compressed files belongs to the reader; only its form is fixed here.
        if (e.verdict != nullptr) {
            EXPECT_EQ((*object)["verdict"].String(), e.verdict);
        }
        // Compares two truth values, so it also holds for the RLE8 file, whose verdict is left
        // open: the reason is empty exactly when the file is accepted, and likewise the code is
        // ok.
        EXPECT_EQ((*object)["reason"].String().empty(), std::string((*object)["verdict"].String()) == "accepted");
        EXPECT_EQ((*object)["code"].String() == std::string("ok"),
                  std::string((*object)["verdict"].String()) == "accepted");
        // The nine are the eight names read above plus none to spare beyond the code, so a member
        // added to or dropped from the output has to be changed here too.
        EXPECT_EQ(object->Members().size(), 9u);
    }
}

TEST(PngAndStreams, HistogramStatisticsAsTextAndAsJsonWithTheCounts) {
    const ScratchDir dir;
    // (10,20,30) (10,20,40) / (200,20,30) (0,0,0), worked by hand:
    // red 0,10,10,200: mean 55, deviation sqrt(7025); green 0,20,20,20: mean 15,
    // deviation sqrt(75); blue 0,30,30,40: mean 25, deviation 15.
    WriteBytes(dir / "four.bmp", Bmp24(2, 2, {{10, 20, 30}, {10, 20, 40}, {200, 20, 30}, {0, 0, 0}}));
    const ToolResult text = RunTool({"histogram", "four.bmp", "--stats"}, dir.Path());
    ASSERT_EQ(text.status, 0) << text.err;
    const auto lines = SplitLines(text.out);
    ASSERT_EQ(lines.size(), 4u) << text.out;
    // After the pixel count come mean, deviation, median, minimum, maximum and mode. The deviation
    // divides by the number of pixels, not by one less: for red the squares 3025, 2025, 2025 and
    // 21025 add up to 28100, and a quarter of that is 7025.
    EXPECT_EQ(lines[1], "red                4     55.000     83.815     10    0  200   10");
    EXPECT_EQ(lines[2], "green              4     15.000      8.660     20    0   20   20");
    EXPECT_EQ(lines[3], "blue               4     25.000     15.000     30    0   40   30");

    // Through standard input, as JSON.
    ASSERT_EQ(RunShell("$T histogram - --json < four.bmp > four.json", dir.Path()), 0);
    const Bytes bytes = ReadBytes(dir / "four.json");
    const auto json = ParseJson(std::string(bytes.begin(), bytes.end()));
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ((*json)["path"].String(), "-");
    EXPECT_EQ((*json)["width"].Number(), 2);
    const auto& red = (*json)["red"];
    // An ASSERT, because the checks below index up to entry 200.
    ASSERT_EQ(red["counts"].Items().size(), 256u);
    EXPECT_EQ(red["counts"].Items()[10].Number(), 2);
    EXPECT_EQ(red["counts"].Items()[200].Number(), 1);
    EXPECT_EQ(red["pixels"].Number(), 4);
    EXPECT_DOUBLE_EQ(red["mean"].Number(), 55.0);
    EXPECT_NEAR(red["standard_deviation"].Number(), 83.815273071201, 1e-9);
    EXPECT_EQ(red["median"].Number(), 10);
    EXPECT_EQ(red["minimum"].Number(), 0);
    EXPECT_EQ(red["maximum"].Number(), 200);
    EXPECT_EQ(red["mode"].Number(), 10);
    // The variance is (625 + 25 + 25 + 225) / 4 = 225 with an exact root, so equality is asked
    // for; the root of 7025 has no exact double and gets a tolerance.
    EXPECT_EQ((*json)["blue"]["standard_deviation"].Number(), 15.0);
    EXPECT_EQ((*json)["green"]["counts"].Items()[20].Number(), 3);
}

TEST(PngAndStreams, ChartsComeOutAsPngWhenAsked) {
    const ScratchDir dir;
    // The three components differ, so a chart drawn from the wrong channel would have its bar in
    // another column.
    WriteBytes(dir / "one.bmp", Bmp24(1, 1, {{128, 64, 255}}));
    const ToolResult run = RunTool({"histogram", "one.bmp", "--charts", "c", "--to", "png"}, dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    // One bar of height 255 at the colour's column: rows 1 to 255, row 0 black.
    const struct {
        const char* name;
        std::size_t column;
        Rgb bar;
    } charts[] = {{"c-red.png", 128, {255, 0, 0}}, {"c-green.png", 64, {0, 255, 0}}, {"c-blue.png", 255, {0, 0, 255}}};
    for (const auto& chart : charts) {
        SCOPED_TRACE(chart.name);
        const auto png = DecodePngFile(dir / chart.name);
        ASSERT_TRUE(png.has_value());
        // Pixels are addressed as row * 256 + column below, which is valid only for this size.
        ASSERT_EQ(png->pixels.size(), 256u * 256u);
        EXPECT_EQ(png->pixels[chart.column], (Rgb{}));
        EXPECT_EQ(png->pixels[1 * 256 + chart.column], chart.bar);
        EXPECT_EQ(png->pixels[255 * 256 + chart.column], chart.bar);
        // The column beside the bar must be black. For blue the bar is in column 255, and the
        // remainder wraps to column 0 of the same row; without it the index would be 65536, one
        // past the end.
        EXPECT_EQ(png->pixels[255 * 256 + (chart.column + 1) % 256], (Rgb{}));
    }
}

}  // namespace
