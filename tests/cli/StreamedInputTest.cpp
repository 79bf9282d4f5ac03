// Standard input longer than its first block is read on as a stream in one pass: every
// format and BMP encoding gives through a pipe the picture the file gives, a short
// stream the file's verdict in the same words, and a header that is refused costs no
// more than the header (the stream behind it never ends).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "tests/cli/ToolRun.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace talo_test;

// More than the block of standard input that the tool inspects first (256 KiB).
constexpr std::size_t kPastTheFirstBlock = 400 * 1024;

int RunShell(const std::string& line, const std::filesystem::path& dir) {
    const std::string command = "cd '" + dir.string() + "' && T='" TALO_IMAGE_EXE "' && " + line;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Bytes Noise(std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    Bytes bytes(count);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

std::vector<std::array<std::uint8_t, 3>> Palette(std::size_t entries) {
    const Bytes noise = Noise(entries * 3, 7);
    std::vector<std::array<std::uint8_t, 3>> palette(entries);
    for (std::size_t i = 0; i < entries; ++i) palette[i] = {noise[3 * i], noise[3 * i + 1], noise[3 * i + 2]};
    return palette;
}

// An uncompressed BMP of noise rows, as tall as it takes to pass the first block.
Bmp NoiseBmp(std::int32_t width, std::uint16_t bitCount, bool topDown) {
    Bmp bmp;
    bmp.width = width;
    bmp.bitCount = bitCount;
    const std::size_t rowBytes = BmpRowBytes(width, bitCount);
    const auto rows = static_cast<std::int32_t>(kPastTheFirstBlock / rowBytes + 1);
    bmp.height = topDown ? -rows : rows;
    if (bitCount <= 8) bmp.palette = Palette(std::size_t{1} << bitCount);
    bmp.pixels = Noise(rowBytes * static_cast<std::size_t>(rows), bitCount);
    return bmp;
}

// RLE8 rows of runs and literal runs that cover every pixel, each ended by a line end.
Bmp Rle8Bmp() {
    Bmp bmp;
    bmp.width = 1000;
    bmp.height = 300;
    bmp.bitCount = 8;
    bmp.compression = 1;
    bmp.palette = Palette(256);
    const Bytes noise = Noise(std::size_t(bmp.width) * bmp.height, 11);
    for (std::int32_t y = 0; y < bmp.height; ++y) {
        for (std::int32_t x = 0; x < bmp.width; x += 10) {
            const std::uint8_t* p = &noise[std::size_t(y) * bmp.width + x];
            bmp.pixels.insert(bmp.pixels.end(), {5, p[0], 0, 5, p[1], p[2], p[3], p[4], p[5], 0});
        }
        bmp.pixels.insert(bmp.pixels.end(), {0, 0});
    }
    bmp.pixels.insert(bmp.pixels.end(), {0, 1});
    return bmp;
}

Bytes Pnm(char kind, int width, int height, int maxval) {
    const std::string header = "P" + std::string(1, kind) + "\n# noise\n" + std::to_string(width) + " " +
                               std::to_string(height) + "\n" + std::to_string(maxval) + "\n";
    const std::size_t samples = std::size_t(width) * height * (kind == '6' ? 3 : 1) * (maxval > 255 ? 2 : 1);
    Bytes bytes(header.begin(), header.end());
    Bytes data = Noise(samples, 5);
    // Samples above a maxval below 255 would be refused; keep them in range.
    if (maxval < 255)
        for (std::uint8_t& b : data) b = static_cast<std::uint8_t>(b % (maxval + 1));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

Bmp WithGap(Bmp bmp, std::uint32_t offBits) {
    bmp.offBits = offBits;
    return bmp;
}

struct Input {
    const char* name;
    Bytes bytes;
    const char* readAs = "";  // options that name the type, for data without a header
};

std::vector<Input> Inputs() {
    return {
        {"bmp24", BuildBmp(NoiseBmp(301, 24, false))},
        {"bmp24_top_down", BuildBmp(NoiseBmp(301, 24, true))},
        {"bmp8", BuildBmp(NoiseBmp(299, 8, false))},
        {"bmp4_top_down", BuildBmp(NoiseBmp(997, 4, true))},
        {"bmp1", BuildBmp(NoiseBmp(2001, 1, false))},
        {"bmp16", BuildBmp(NoiseBmp(333, 16, false))},
        {"bmp32_top_down", BuildBmp(NoiseBmp(250, 32, true))},
        {"bmp_rle8", BuildBmp(Rle8Bmp())},
        {"bmp_pixels_behind_the_first_block", BuildBmp(WithGap(NoiseBmp(64, 24, false), 300 * 1024))},
        {"p6", Pnm('6', 401, 400, 255)},
        {"p5_16bit", Pnm('5', 300, 700, 65535)},
        {"p6_maxval_100", Pnm('6', 300, 500, 100)},
        {"raw", Noise(700 * 600, 3), "--from raw --size 700x600"},
    };
}

TEST(StreamedInput, EveryFormatPastTheFirstBlockReadsAsTheFile) {
    const ScratchDir dir;
    std::vector<Input> inputs = Inputs();
    // Compressed files of noise are as large as their pictures.
    WriteBytes(dir / "noise.bmp", BuildBmp(NoiseBmp(301, 24, false)));
    ASSERT_EQ(RunShell("$T convert noise.bmp noise.png && $T convert noise.bmp noise.jpg --quality 100", dir.Path()),
              0);
    inputs.push_back({"png", ReadBytes(dir / "noise.png")});
    inputs.push_back({"jpeg", ReadBytes(dir / "noise.jpg")});
    // A small JPEG behind markers that pass the first block: its header is longer.
    WriteBytes(dir / "small.bmp", BuildBmp(NoiseBmp(16, 24, false)));
    ASSERT_EQ(RunShell("$T convert small.bmp small.jpg", dir.Path()), 0);
    Bytes fat = ReadBytes(dir / "small.jpg");
    Bytes markers;
    for (int i = 0; i < 5; ++i) {
        markers.insert(markers.end(), {0xFF, 0xEF, 0xFF, 0xFF});  // APP15, the longest a segment may be
        markers.insert(markers.end(), 65533, 0);
    }
    fat.insert(fat.begin() + 2, markers.begin(), markers.end());
    inputs.push_back({"jpeg_behind_long_markers", fat});
    for (const Input& input : inputs) {
        SCOPED_TRACE(input.name);
        ASSERT_GT(input.bytes.size(), 256u * 1024);
        WriteBytes(dir / "in", input.bytes);
        const std::string readAs = input.readAs;
        ASSERT_EQ(
            RunShell("$T convert in file.bmp " + readAs + " && cat in | $T convert - pipe.bmp " + readAs, dir.Path()),
            0);
        EXPECT_EQ(ReadBytes(dir / "pipe.bmp"), ReadBytes(dir / "file.bmp"));
        // The histogram reads the stream a band at a time; info reads it through.
        ASSERT_EQ(
            RunShell("$T histogram in " + readAs + " > file.txt && cat in | $T histogram - " + readAs + " > pipe.txt",
                     dir.Path()),
            0);
        EXPECT_EQ(ReadText(dir / "pipe.txt"), ReadText(dir / "file.txt"));
        if (readAs.empty()) {
            ASSERT_EQ(RunShell("$T info in > file.txt && cat in | $T info - > pipe.txt", dir.Path()), 0);
            EXPECT_EQ(ReadText(dir / "pipe.txt"), "-" + ReadText(dir / "file.txt").substr(2));
        }
    }
}

TEST(StreamedInput, AShortStreamIsRefusedAsTheShortFileIsInItsWords) {
    const ScratchDir dir;
    const Bytes bmp24 = BuildBmp(NoiseBmp(301, 24, false));
    const Bytes bmp8 = BuildBmp(NoiseBmp(299, 8, true));
    const Bytes gap = BuildBmp(WithGap(NoiseBmp(64, 24, false), 300 * 1024));
    const Bytes p6 = Pnm('6', 401, 400, 255);
    const Bytes raw = Noise(700 * 600, 3);
    struct Case {
        const char* name;
        const Bytes& bytes;
        std::size_t kept;
        const char* readAs;
        const char* cause;  // a part of the words, which the file's and the stream's share
    };
    const Case cases[] = {
        {"bmp24 cut inside a row", bmp24, 300'001, "", "the pixel data ends early: "},
        {"bmp8 top-down cut", bmp8, 280'000, "", "the pixel data ends early: "},
        {"bmp ending before its pixels", gap, 290 * 1024, "", "the pixel data ends early: 0 of "},
        {"p6 cut", p6, 400'000, "", "the pixel data ends early: "},
        {"raw cut", raw, 300'000, "--from raw --size 700x600", "the file holds 300000 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir / "short", Bytes(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(c.kept)));
        const std::string readAs = c.readAs;
        EXPECT_EQ(RunShell("$T convert short file.bmp " + readAs + " 2> file.txt", dir.Path()), 1);
        EXPECT_EQ(RunShell("cat short | $T convert - pipe.bmp " + readAs + " 2> pipe.txt", dir.Path()), 1);
        const std::string fileWords = ReadText(dir / "file.txt");
        EXPECT_NE(fileWords.find(c.cause), std::string::npos) << fileWords;
        EXPECT_EQ(ReadText(dir / "pipe.txt"),
                  "talo-image: cannot read '-'" + fileWords.substr(fileWords.find(':', 12)));
        EXPECT_FALSE(std::filesystem::exists(dir / "file.bmp"));
        EXPECT_FALSE(std::filesystem::exists(dir / "pipe.bmp"));
        if (readAs.empty()) {
            EXPECT_EQ(RunShell("$T info short > file.txt; cat short | $T info - > pipe.txt", dir.Path()), 0);
            EXPECT_EQ(ReadText(dir / "pipe.txt"), "-" + ReadText(dir / "file.txt").substr(5));
        }
    }
}

TEST(StreamedInput, AHeaderRefusedBeforeAStreamThatNeverEndsCostsOnlyTheHeader) {
    const ScratchDir dir;
    // Headers that state a picture larger than any buffer, and one within the default
    // limit but above --max-pixels; behind each, zeros that never end.
    WriteBytes(dir / "huge.bmp", BmpHeaders(60000, 60000, 24, 0, 54));
    const std::string pnm = "P6\n60000 60000\n255\n";
    WriteBytes(dir / "huge.ppm", Bytes(pnm.begin(), pnm.end()));
    WriteBytes(dir / "wide.bmp", BmpHeaders(2000, 1000, 8, 0, 1078));
    struct Case {
        const char* name;
        const char* command;
        const char* cause;
    };
    const Case cases[] = {
        {"bmp, convert", "convert - out.png", "is too large"},
        {"bmp, info", "info -", "is too large"},
        {"pnm, convert", "convert - out.png", "is too large"},
        {"bmp under --max-pixels, histogram", "histogram - --max-pixels 1000000", "has more than 1000000 pixels"},
    };
    const char* headers[] = {"huge.bmp", "huge.bmp", "huge.ppm", "wide.bmp"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // timeout ends a tool that would read on; it then exits with 124.
        const int status = RunShell(std::string("{ cat ") + headers[i] + "; exec cat /dev/zero; } | timeout 30 $T " +
                                        c.command + " > said.txt 2>&1",
                                    dir.Path());
        const std::string said = ReadText(dir / "said.txt");
        EXPECT_NE(status, 124) << said;
        EXPECT_NE(said.find(c.cause), std::string::npos) << said;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
    }
}

}  // namespace
