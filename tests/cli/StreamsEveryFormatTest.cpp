// Standard input and output carry every format as files do: what goes out through "-"
// is byte for byte the file the same command writes, and what comes in through "-"
// reads as the file itself does. Standard input that no reader knows is refused after
// its first block.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/cli/ToolRun.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace talo_test;

int RunShell(const std::string& line, const std::filesystem::path& dir) {
    const std::string command = "cd '" + dir.string() + "' && T='" TALO_IMAGE_EXE "' && " + line;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<Rgb> Picture(int width, int height) {
    std::vector<Rgb> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            pixels.push_back({static_cast<std::uint8_t>(x * 20), static_cast<std::uint8_t>(y * 30),
                              static_cast<std::uint8_t>((x + y) * 9)});
    }
    return pixels;
}

TEST(StreamsEveryFormat, StandardOutputAndInputCarryEachFormatAsFilesDo) {
    const ScratchDir dir;
    WriteBytes(dir / "in.bmp", Bmp24(11, 7, Picture(11, 7)));
    for (const std::string type : {"bmp", "png", "jpeg", "pnm"}) {
        SCOPED_TRACE(type);
        const std::string file = "file." + type;
        ASSERT_EQ(RunShell("$T convert in.bmp " + file + " --to " + type, dir.Path()), 0);
        ASSERT_EQ(RunShell("$T convert in.bmp - --to " + type + " > piped." + type, dir.Path()), 0);
        EXPECT_EQ(ReadBytes(dir / ("piped." + type)), ReadBytes(dir / file));
        ASSERT_EQ(RunShell("$T convert " + file + " from_file.bmp && cat " + file + " | $T convert - from_pipe.bmp",
                           dir.Path()),
                  0);
        EXPECT_EQ(ReadBytes(dir / "from_pipe.bmp"), ReadBytes(dir / "from_file.bmp"));
        const ToolResult info = RunTool({"info", file}, dir.Path());
        EXPECT_EQ(info.out.rfind(file + ": " + type + ", 11x7, ", 0), 0u) << info.out;
    }
    // Lossless formats keep every pixel through a pipe.
    ASSERT_EQ(RunShell("$T convert in.bmp - --to png | $T convert - - --to pnm | $T convert - back.bmp", dir.Path()),
              0);
    ASSERT_EQ(RunShell("$T convert in.bmp direct.bmp", dir.Path()), 0);
    EXPECT_EQ(ReadBytes(dir / "back.bmp"), ReadBytes(dir / "direct.bmp"));
}

TEST(StreamsEveryFormat, AJpegThroughAPipeIntoTheHistogram) {
    const ScratchDir dir;
    WriteBytes(dir / "in.bmp", Bmp24(8, 8, std::vector<Rgb>(64, {100, 150, 200})));
    ASSERT_EQ(RunShell("$T convert in.bmp photo.jpg --quality 100", dir.Path()), 0);
    ASSERT_EQ(RunShell("$T convert photo.jpg - --to png | $T histogram - --stats > stats.txt", dir.Path()), 0);
    const std::vector<std::string> lines = SplitLines(ReadText(dir / "stats.txt"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].rfind("red               64 ", 0), 0u) << lines[1];
}

TEST(StreamsEveryFormat, StandardInputNoReaderKnowsIsRefusedAfterItsFirstBlock) {
    const ScratchDir dir;
    // 64 MiB of zeros: refused as an unknown type, not read to the end (head stops
    // when the tool closes the pipe, and the shell sees a whole pipeline succeed).
    ASSERT_EQ(RunShell("head -c 64M /dev/zero | $T info - > verdict.txt", dir.Path()), 0);
    EXPECT_EQ(ReadText(dir / "verdict.txt").rfind("-: unknown type, refused: ", 0), 0u);
    // A header that the limit refuses is refused before the pixels are read.
    WriteBytes(dir / "in.bmp", Bmp24(40, 40, Picture(40, 40)));
    EXPECT_EQ(RunShell("cat in.bmp | $T convert - out.png --max-pixels 1000 2> err.txt", dir.Path()), 1);
    EXPECT_NE(ReadText(dir / "err.txt").find("has more than 1000 pixels"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
    EXPECT_EQ(RunShell("TALO_MAX_PIXELS=1000 $T convert in.bmp out.png 2> err.txt", dir.Path()), 1);
    EXPECT_EQ(RunShell("TALO_MAX_PIXELS=1600 $T convert in.bmp out.png", dir.Path()), 0);
}

}  // namespace

namespace {

TEST(StreamsEveryFormat, AFileRedirectedToStandardInputReadsAsTheFileAndFromWhereItStands) {
    const ScratchDir dir;
    WriteBytes(dir / "in.bmp", Bmp24(5, 3, Picture(5, 3)));
    ASSERT_EQ(RunShell("$T convert in.bmp direct.png && $T convert - redirected.png < in.bmp", dir.Path()), 0);
    EXPECT_EQ(ReadBytes(dir / "redirected.png"), ReadBytes(dir / "direct.png"));
    // Standard input already moved on: the picture starts where it stands.
    ASSERT_EQ(RunShell("{ printf 'BM'; cat in.bmp; } > prefixed && { head -c 2 >/dev/null; $T convert - moved.png; } "
                       "< prefixed",
                       dir.Path()),
              0);
    EXPECT_EQ(ReadBytes(dir / "moved.png"), ReadBytes(dir / "direct.png"));
}

}  // namespace
