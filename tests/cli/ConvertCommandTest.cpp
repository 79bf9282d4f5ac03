// talo-image convert: Load, then Save; nothing written when the input is refused.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sys/stat.h>

#include "image/RgbImage.h"
#include "tests/cli/ToolRun.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace talo_test;

// One level is enough for a pixel, because a grey byte has to come back as equal red, green and
// blue.
struct Grey {
    std::int32_t x;
    std::int32_t y;
    std::uint8_t level;
};

// The same six grey levels go through three ways of settling the file types, and each result is
// read back through CRgbImage instead of being compared byte by byte. The name grey.dat does not
// end in .raw, so that case passes --from, and c.out passes --to for the same reason.
TEST(ConvertCommand, RawFileBecomesABmpFileThatReadsBack) {
    const ScratchDir dir;
    WriteBytes(dir / "grey.raw", Bytes{10, 20, 30, 40, 50, 60, 99});  // one byte more than 3x2
    WriteBytes(dir / "grey.dat", Bytes{10, 20, 30, 40, 50, 60});
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* out;
    };
    const Case cases[] = {
        {"type from the extension", {"convert", "grey.raw", "a.bmp", "--size", "3x2"}, "a.bmp"},
        {"--from raw", {"convert", "--from=raw", "grey.dat", "b.bmp", "--size=3X2"}, "b.bmp"},
        {"--to bmp", {"convert", "grey.raw", "c.out", "--to", "BMP", "--size", "3x2"}, "c.out"},
    };
    // RAW rows run top first and left to right, so pixel (x, y) is byte y * 3 + x: (2, 1) is byte
    // 5, level 60. Checking both ends of both rows exposes a flipped or shifted picture.
    const Grey expected[] = {{0, 0, 10}, {2, 0, 30}, {0, 1, 40}, {2, 1, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolResult run = RunTool(c.args, dir.Path());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        // A row of 3 pixels takes 9 bytes and is padded to 12, so two rows behind the 54 header
        // bytes make 78.
        EXPECT_EQ(std::filesystem::file_size(dir / c.out), 54u + 12 * 2);
        CRgbImage back;
        // Fatal on failure, since the pixel loop below relies on a loaded 3x2 image.
        ASSERT_TRUE(back.LoadBmp((dir / c.out).c_str()));
        ASSERT_EQ(back.GetWidth(), 3);
        ASSERT_EQ(back.GetHeight(), 2);
        for (const Grey& g : expected) {
            std::uint8_t r = 0, gr = 0, b = 0;
            back.GetPixel(g.x, g.y, r, gr, b);
            EXPECT_EQ(r, g.level);
            EXPECT_EQ(gr, g.level);
            EXPECT_EQ(b, g.level);
        }
    }
}

TEST(ConvertCommand, PaletteBmpBecomesTheSame24BitPicture) {
    const ScratchDir dir;
    const std::vector<Rgb> palette{{255, 0, 0}, {0, 128, 255}};
    // The index rows are 0 1 1 and 1 0 0, which no mirroring maps onto themselves, so a flipped
    // result cannot pass.
    WriteBytes(dir / "in.bmp", Bmp8(3, 2, palette, {0, 1, 1, 1, 0, 0}));
    // The new file has 78 bytes; if the old 500 were only overwritten at the front, the size check
    // below would fail.
    WriteBytes(dir / "out.bmp", Bytes(500, 0xEE));  // a longer file is replaced whole
    const ToolResult run = RunTool({"convert", "in.bmp", "out.bmp"}, dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(std::filesystem::file_size(dir / "out.bmp"), 54u + 12 * 2);
    CRgbImage back;
    ASSERT_TRUE(back.LoadBmp((dir / "out.bmp").c_str()));
    ASSERT_EQ(back.GetWidth(), 3);
    ASSERT_EQ(back.GetHeight(), 2);
    const std::uint8_t indices[2][3] = {{0, 1, 1}, {1, 0, 0}};
    for (std::int32_t y = 0; y < 2; ++y) {
        for (std::int32_t x = 0; x < 3; ++x) {
            std::uint8_t r = 0, g = 0, b = 0;
            back.GetPixel(x, y, r, g, b);
            // The palette is looked up here independently of the tool: pixel (2, 0) has index 1
            // and must read 0, 128, 255.
            const Rgb& want = palette[indices[y][x]];
            EXPECT_EQ((std::array{r, g, b}), (std::array{want.red, want.green, want.blue})) << x << "," << y;
        }
    }
    // A temporary file left beside the output would show up as a third name.
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"in.bmp", "out.bmp"}));
}

// Each case must fail with status 1 and one line on standard error, and must leave the directory
// as it was. All inputs are made first, so that one snapshot of the names serves every case.
TEST(ConvertCommand, RefusedInputWritesNothing) {
    const ScratchDir dir;
    WriteBytes(dir / "ba.bmp", Bytes{'B', 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Bytes bmp16 = BmpHeaders(2, 2, 16, 1, 54);  // RLE8 codes at 16 bits
    // Two 16-bit pixels make a 4-byte row, so 8 bytes complete both rows and the file cannot be
    // refused for missing pixel data.
    bmp16.resize(54 + 8);
    WriteBytes(dir / "bits16.bmp", bmp16);
    WriteBytes(dir / "short.raw", Bytes{1, 2, 3, 4});
    Bytes cutRows = Bmp8(3, 2, {}, std::vector<std::uint8_t>(6));
    // Rows of 3 indices are padded to 4 bytes, 8 in all; dropping the last byte gives the 7 of 8
    // in the expected message.
    cutRows.resize(cutRows.size() - 1);
    WriteBytes(dir / "cut_rows.bmp", cutRows);
    WriteBytes(dir / "notes.txt", Bytes{'h', 'i'});
    std::filesystem::create_directory(dir / "folder.bmp");
    std::filesystem::create_directory(dir / "folder.raw");
    // A plain open of a FIFO for reading waits until a writer comes, and none does here, so the
    // tool has to recognise the file type to answer at all.
    ASSERT_EQ(::mkfifo((dir / "pipe.bmp").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe.raw").c_str(), 0600), 0);
    // An existing output with known content shows whether a refused run truncates or replaces it.
    WriteBytes(dir / "out.bmp", Bytes{'o', 'l', 'd'});
    const auto before = dir.Names();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* in;
        // Null where only the start of the message is checked, not its wording after the file
        // name.
        const char* cause;
    };
    const Case cases[] = {
        {"missing file", {"convert", "missing.bmp", "out.bmp"}, "missing.bmp", "No such file or directory"},
        {"a directory", {"convert", "folder.bmp", "out.bmp"}, "folder.bmp", "Is a directory"},
        {"bad signature", {"convert", "ba.bmp", "out.bmp"}, "ba.bmp", nullptr},
        {"RLE8 at 16 bits per pixel", {"convert", "bits16.bmp", "out.bmp"}, "bits16.bmp", nullptr},
        {"unknown name, not a BMP", {"convert", "notes.txt", "out.bmp"}, "notes.txt", nullptr},
        {"BMP rows cut short",
         {"convert", "cut_rows.bmp", "out.bmp"},
         "cut_rows.bmp",
         "the pixel data ends early: 7 of 8 bytes"},
        {"RAW shorter than its size",
         {"convert", "short.raw", "out.bmp", "--size", "3x2"},
         "short.raw",
         "the file holds 4 bytes, 3x2 needs 6"},
        {"RAW missing", {"convert", "gone.raw", "out.bmp", "--size", "3x2"}, "gone.raw", "No such file or directory"},
        {"RAW a directory", {"convert", "folder.raw", "out.bmp", "--size", "3x2"}, "folder.raw", "Is a directory"},
        {"a FIFO, which nobody writes",
         {"convert", "pipe.bmp", "out.bmp"},
         "pipe.bmp",
         "not a regular file (a FIFO, terminal or socket is not read)"},
        {"RAW a FIFO",
         {"convert", "pipe.raw", "out.bmp", "--size", "3x2"},
         "pipe.raw",
         "not a regular file (a FIFO, terminal or socket is not read)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolResult run = RunTool(c.args, dir.Path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        const auto lines = SplitLines(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        const std::string prefix = std::string("talo-image: cannot read '") + c.in + "': ";
        // With a start position of 0, rfind can match only at the beginning, which makes this a
        // prefix test.
        EXPECT_EQ(lines[0].rfind(prefix, 0), 0u) << lines[0];
        if (c.cause != nullptr) {
            EXPECT_EQ(lines[0], prefix + c.cause);
        }
        EXPECT_EQ(dir.Names(), before);
        // The list of names would not reveal a changed out.bmp, so its content is compared too.
        EXPECT_EQ(ReadBytes(dir / "out.bmp"), (Bytes{'o', 'l', 'd'}));
    }
}

// The input is valid in every case, so a failure can come only from the output path.
TEST(ConvertCommand, UnwritableOutputIsReportedAndLeavesNoTrace) {
    const ScratchDir dir;
    WriteBytes(dir / "in.bmp", Bmp24(1, 1, {{1, 2, 3}}));
    std::filesystem::create_directory(dir / "taken.bmp");
    ASSERT_EQ(::mkfifo((dir / "unread.bmp").c_str(), 0600), 0);
    // The relative target is resolved in the link's own directory, so the link leads back to
    // itself and following it ends in an error.
    std::filesystem::create_symlink("loop.bmp", dir / "loop.bmp");
    const auto before = dir.Names();
    struct Case {
        const char* name;
        const char* out;
        const char* cause;
    };
    const Case cases[] = {
        {"missing directory", "nowhere/out.bmp", "No such file or directory"},
        {"a directory in the way", "taken.bmp", "Is a directory"},
        {"a FIFO that nobody reads", "unread.bmp", "a FIFO that nobody reads"},
        {"a link to itself", "loop.bmp", "Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolResult run = RunTool({"convert", "in.bmp", c.out}, dir.Path());
        EXPECT_EQ(run.status, 1);
        // The whole of standard error is compared, including the final newline, so a second
        // message would fail the case.
        EXPECT_EQ(run.err, std::string("talo-image: cannot write '") + c.out + "': " + c.cause + "\n");
        EXPECT_EQ(dir.Names(), before);
        // A file left inside the directory is looked for separately, because the names were taken
        // for the scratch directory itself.
        EXPECT_TRUE(std::filesystem::is_empty(dir / "taken.bmp"));
    }
}

TEST(ConvertCommand, AnInputShortenedWhileItIsReadIsRefused) {
    // The size is checked on the descriptor the reader uses, before and after the read:
    // a file cut after the first check is caught by the second, not read with holes.
    const ScratchDir dir;
    // 64 x 64 grey levels need 4096 bytes, exactly what the file holds at first, so it is refused
    // only because of the later cut to 100.
    WriteBytes(dir / "in.raw", Bytes(64 * 64, 77));
    ::setenv("LD_PRELOAD", TALO_SHRINK_ON_READ_LIB, 1);
    ::setenv("TALO_SHRINK_PATH", (dir / "in.raw").c_str(), 1);
    ::setenv("TALO_SHRINK_BYTES", "100", 1);
    // A sanitizer runtime would otherwise insist on coming first.
    const char* const sanitizerOptions = std::getenv("ASAN_OPTIONS");
    // Copied before the variable is overwritten, because the pointer from getenv may not survive a
    // later setenv.
    const std::string previousOptions = sanitizerOptions != nullptr ? sanitizerOptions : "";
    ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0", 1);
    const ToolResult run = RunTool({"convert", "in.raw", "out.bmp", "--size", "64x64"}, dir.Path());
    // The child has inherited the variables by now. They are removed before the checks, so that
    // programs started by later tests do not load the library.
    for (const char* name : {"LD_PRELOAD", "TALO_SHRINK_PATH", "TALO_SHRINK_BYTES", "ASAN_OPTIONS"}) ::unsetenv(name);
    if (sanitizerOptions != nullptr) ::setenv("ASAN_OPTIONS", previousOptions.c_str(), 1);
    EXPECT_EQ(std::filesystem::file_size(dir / "in.raw"), 100u);  // the cut did happen
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "talo-image: cannot read 'in.raw': the file was shortened while it was read\n");
    // No out.bmp and no temporary file may remain, although the input passed its first check.
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"in.raw"}));
}

}  // namespace
