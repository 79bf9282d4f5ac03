// talo-image info: the file as stored, and the reader's verdict in words.

#include <gtest/gtest.h>

#include "formats/BmpHeaderCheck.h"
#include "tests/cli/ToolRun.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace talo_test;

// Takes the reason from DescribeBmpVerdict, so a reworded verdict needs no change here. The
// cut-off pixel data cases spell out their text instead, because it carries byte counts.
std::string Refused(BmpVerdict verdict) { return std::string("refused: ") + DescribeBmpVerdict(verdict); }

TEST(InfoCommand, DescribesEachFileAsStored) {
    const ScratchDir dir;
    struct Case {
        const char* name;
        Bytes bytes;
        std::string expected;  // the line after "NAME: "
    };
    // BmpHeaders yields only the 54 header bytes. The resize adds the pixels as zeros, here 4 x 2
    // pixels of 4 bytes, or 32 bytes.
    Bytes bmp32 = BmpHeaders(4, 2, 32, 0, 54);
    bmp32.resize(54 + 4 * 4 * 2);
    // Compression 1 is RLE8, and the 1024 bytes are a palette of 256 four-byte entries.
    Bytes rle8 = BmpHeaders(2, 2, 8, 1, 54 + 1024);
    rle8.resize(54 + 1024 + 8);
    // Compression 2 is RLE4, which belongs to 4-bit pixels. At 8 bits the file is still described
    // as stored, but refused.
    Bytes rle4At8 = BmpHeaders(2, 2, 8, 2, 54 + 1024);
    rle4At8.resize(54 + 1024 + 8);
    // Four masks behind the 40-byte header, the top byte alpha; one 2 x 1 row.
    Bytes alpha32 = BmpHeaders(2, 1, 32, 6, 54 + 16);
    for (const std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) {
        // Lowest byte first, as BMP stores its integers: 0x00FF0000 becomes 00 00 FF 00.
        for (int i = 0; i < 4; ++i) alpha32.push_back(std::uint8_t(mask >> (8 * i)));
    }
    alpha32.resize(alpha32.size() + 8, 0x80);
    Bytes cut16 = BmpHeaders(3, 2, 16, 0, 54);
    // Two rows need 16 bytes and 8 + 3 = 11 are present, the numbers the expected message quotes.
    cut16.resize(54 + 8 + 3);  // rows of 8 bytes: 6 of pixels, 2 of padding
    Bytes unknownHeader = Bmp24(2, 3, std::vector<Rgb>(6));
    // The lowest byte of the size field, turning 40 into 66. Width and height stay where they
    // were, so the line can still say 2x3.
    unknownHeader[14] = 66;  // biSize
    // OS/2 1.x: a 12-byte header of 16-bit sizes, a palette of 3-byte entries.
    Bytes os2 = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 26 + 6, 0, 0, 0, 12, 0, 0, 0, 3, 0, 1, 0, 1, 0, 8, 0};
    // Two palette entries of 3 bytes, then a single row: three indices and one byte of padding.
    // The pixels thus start at 14 + 12 + 6 = 32, the offset given in the file header.
    os2.insert(os2.end(), {1, 2, 3, 4, 5, 6, 0, 1, 0, 0});
    Bytes thirteen = Bmp24(1, 1, {{}});
    // One byte short of the 14-byte file header, so no size or depth can be shown. The 50-byte
    // file below has that header but only 36 of the 40 bytes of the next one.
    thirteen.resize(13);
    Bytes cutRows = Bmp24(3, 2, std::vector<Rgb>(6));
    cutRows.resize(54 + 12 + 5);  // the second row stops after 5 of its 12 bytes
    Bytes fifty = Bmp24(1, 1, {{}});
    fifty.resize(50);
    const std::string kUnknown = "refused: not a BMP, PNG, JPEG or PNM file (and not named .raw, for headerless data)";
    const Case cases[] = {
        {"true24.bmp", Bmp24(3, 2, std::vector<Rgb>(6)), "bmp, 3x2, 24 bpp, accepted"},
        {"palette8.BMP", Bmp8(5, 1, {{1, 2, 3}}, {0, 0, 0, 0, 0}), "bmp, 5x1, 8 bpp, accepted"},
        // info gives the verdict convert gives: a file cut inside its rows is refused.
        {"cut_rows.bmp", cutRows, "bmp, 3x2, 24 bpp, refused: the pixel data ends early: 17 of 24 bytes"},
        {"bits32.bmp", bmp32, "bmp, 4x2, 32 bpp, accepted"},
        {"rle8.bmp", rle8, "bmp, 2x2, 8 bpp RLE8, accepted"},
        {"header66.bmp", unknownHeader, "bmp, 2x3, 24 bpp, " + Refused(BmpVerdict::UnsupportedHeaderSize)},
        {"os2.bmp", os2, "bmp, 3x1, 8 bpp, accepted"},
        {"rle4_at_8.bmp", rle4At8, "bmp, 2x2, 8 bpp RLE4, " + Refused(BmpVerdict::Compressed)},
        {"alpha32.bmp", alpha32, "bmp, 2x1, 32 bpp ALPHABITFIELDS, accepted, alpha ignored"},
        {"cut16.bmp", cut16, "bmp, 3x2, 16 bpp, refused: the pixel data ends early: 11 of 16 bytes"},
        // The content decides, not the name: "BA" is no signature a reader knows.
        {"ba_signature.bmp", Bytes{'B', 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "unknown type, " + kUnknown},
        {"thirteen_bytes.bmp", thirteen, "bmp, " + Refused(BmpVerdict::ShortFileHeader)},
        {"fifty_bytes.bmp", fifty, "bmp, " + Refused(BmpVerdict::ShortInfoHeader)},
        // Without a known extension the content decides.
        {"picture.dat", Bmp24(1, 1, {{}}), "bmp, 1x1, 24 bpp, accepted"},
        {"notes.txt", Bytes{'h', 'i', '\n'}, "unknown type, " + kUnknown},
        // A RAW file is named, not recognised: even bytes that spell BM stay grey levels.
        {"grey.raw", Bytes{'B', 'M', 7, 8, 9, 10}, "raw, 6 bytes, headerless: needs a size to be read (--size WxH)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir / c.name, c.bytes);
        const ToolResult run = RunTool({"info", c.name}, dir.Path());
        // A refused picture is still a successful answer from info. The status turns to 1 only
        // when a file cannot be read at all, as in the next test.
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, std::string(c.name) + ": " + c.expected + "\n");
    }
}

TEST(InfoCommand, AFileThatCannotBeOpenedDoesNotStopTheOthers) {
    const ScratchDir dir;
    WriteBytes(dir / "first.bmp", Bmp24(2, 2, std::vector<Rgb>(4)));
    WriteBytes(dir / "last.raw", Bytes(12, 0));
    std::filesystem::create_directory(dir / "folder.bmp");
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    // The tool has to recognise the file type rather than wait for data.
    ASSERT_EQ(::mkfifo((dir / "pipe.bmp").c_str(), 0600), 0);
    const ToolResult run =
        RunTool({"info", "first.bmp", "missing.bmp", "folder.bmp", "pipe.bmp", "last.raw"}, dir.Path());
    EXPECT_EQ(run.status, 1);
    const auto out = SplitLines(run.out);
    // Fatal, because the lines are indexed below. The two readable files stand first and last
    // among the arguments, so the second line proves that the tool went on after three failures.
    ASSERT_EQ(out.size(), 2u) << run.out;
    EXPECT_EQ(out[0], "first.bmp: bmp, 2x2, 24 bpp, accepted");
    EXPECT_EQ(out[1].rfind("last.raw: raw, 12 bytes", 0), 0u);
    const auto err = SplitLines(run.err);
    ASSERT_EQ(err.size(), 3u) << run.err;
    EXPECT_EQ(err[0], "talo-image: cannot read 'missing.bmp': No such file or directory");
    EXPECT_EQ(err[1], "talo-image: cannot read 'folder.bmp': Is a directory");
    EXPECT_EQ(err[2],
              "talo-image: cannot read 'pipe.bmp': not a regular file (a FIFO, terminal or socket is not read)");
}

TEST(InfoCommand, ControlCharactersInNamesAreEscapedSoEachFileKeepsOneLine) {
    const ScratchDir dir;
    WriteBytes(dir / "two\nlines.bmp", Bmp24(1, 1, {{1, 2, 3}}));
    // A tab and an ESC that starts a terminal colour sequence. The hex escape ends at the bracket,
    // which is not a hex digit.
    WriteBytes(dir / "tab\tand\x1b[31m.raw", Bytes(4, 0));
    // Backslashes must be doubled in the output, or a name holding a real backslash and an n would
    // look the same as one holding a newline.
    WriteBytes(dir / "back\\slash.raw", Bytes(2, 0));
    const ToolResult run =
        RunTool({"info", "two\nlines.bmp", "tab\tand\x1b[31m.raw", "back\\slash.raw", "gone\r.bmp"}, dir.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(SplitLines(run.out),
              (std::vector<std::string>{
                  "two\\nlines.bmp: bmp, 1x1, 24 bpp, accepted",
                  "tab\\tand\\x1B[31m.raw: raw, 4 bytes, headerless: needs a size to be read (--size WxH)",
                  "back\\\\slash.raw: raw, 2 bytes, headerless: needs a size to be read (--size WxH)",
              }));
    // Names in error messages go through the same escaping, so the carriage return cannot move the
    // cursor back over the line. This missing file is also the reason for status 1.
    EXPECT_EQ(run.err, "talo-image: cannot read 'gone\\r.bmp': No such file or directory\n");
}

}  // namespace
