// Several inputs in one run of convert, ycbcr and histogram: each input's result is
// the one a run of its own gives, in the order of the inputs, a bad input on its own
// line, --sum the sum of the single runs, and the outputs flushed as a batch.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "tests/cli/JsonValue.h"
#include "tests/cli/ToolRun.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ThreadsOverride.h"

namespace {

using namespace talo_test;
namespace fs = std::filesystem;

// A picture of its own for each seed: width x height pixels of seeded colours.
Bytes Picture(int seed, std::int32_t width = 5, std::int32_t height = 3) {
    std::vector<Rgb> pixels;
    for (std::int32_t i = 0; i < width * height; ++i) {
        // The casts wrap modulo 256, so large pictures simply cycle through the values. Seed 1
        // starts at (37, 11, 254), and its pixel 300 has red 337 - 256 = 81. The same seed and
        // size give the same bytes on each run.
        pixels.push_back({static_cast<std::uint8_t>(seed * 37 + i), static_cast<std::uint8_t>(seed * 11 + 2 * i),
                          static_cast<std::uint8_t>(255 - seed - i)});
    }
    return Bmp24(width, height, pixels);
}

// Names p0.bmp, p1.bmp, ... with one picture each; the first ones largest, so that
// under parallel work they end last.
std::vector<std::string> WritePictures(const ScratchDir& dir, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back("p" + std::to_string(i) + ".bmp");
        // Indexes 0 and 1 give 900 x 451, index 2 gives 6 x 4 and index 5 gives 4 x 3. The small
        // widths run from 4 to 8, which brings in 24-bit BMP rows with 0, 1, 2 and 3 bytes of
        // padding.
        const std::int32_t side = i < 2 ? 900 : 4 + i % 5;
        WriteBytes(dir / names.back(), Picture(i, side, side / 2 + 1));
    }
    return names;
}

// Takes words by value and appends to that copy, so a test can reuse its list of names. The file
// names end up behind the fixed options.
std::vector<std::string> With(std::vector<std::string> words, const std::vector<std::string>& more) {
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

std::vector<std::string> Lines(const std::string& text) { return SplitLines(text); }

// Gives convert the same eight inputs in three ways: as arguments, as a NUL-separated list, and
// split between arguments and standard input. The folder must come out the same each time, so one
// set of expectations serves all three cases.
TEST(Batch, ConvertWritesEachInputAsASingleRunDoesAndReportsTheBadOneAlone) {
    const ScratchDir dir;
    const talo_test::ThreadsOverride threads("4");
    std::vector<std::string> names = WritePictures(dir, 6);
    // The BMP signature is there, but the file ends after 5 bytes, short of the 14-byte file
    // header, so decoding has to fail.
    WriteBytes(dir / "bad.bmp", Bytes{'B', 'M', 1, 2, 3});
    // The bad input sits at index 3, with good ones on both sides, so stopping at the first
    // failure would leave p3.bmp and the later outputs missing.
    names.insert(names.begin() + 3, "bad.bmp");
    fs::create_directory(dir / "sub");
    WriteBytes(dir / "sub" / "deep.bmp", Picture(9));
    names.push_back("sub/deep.bmp");
    std::string nulList;
    // The character '\0' is appended as a real byte. The string literal "\0" would append nothing,
    // because it is read as a C string of length zero.
    for (const auto& name : names) nulList += name + '\0';
    std::string lineList;
    // Starts at index 3 because the third case passes the first three names as arguments. Together
    // the two parts name all eight inputs once.
    for (std::size_t i = 3; i < names.size(); ++i) lineList += names[i] + "\n\n";  // empty lines are skipped
    // The temporary stream is closed at the end of the statement, so the list is complete on disk
    // before the tool runs. Writing a std::string goes by its length and keeps the NUL bytes.
    std::ofstream(dir / "nul.list") << nulList;
    std::ofstream(dir / "line.list") << lineList;
    const std::vector<std::string> firstThree(names.begin(), names.begin() + 3);

    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string stdinPath;
    };
    const Case cases[] = {
        {"names", With({"convert", "--to", "png", "--output-dir", "out"}, names), ""},
        {"a NUL-separated list", {"convert", "--files-from", "nul.list", "--to=png", "--output-dir=out/"}, ""},
        {"names and a list of lines on standard input",
         With({"convert", "--output-dir", "out", "--to", "png", "--files-from", "-"}, firstThree),
         dir.File("line.list")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An emptied folder for each case: outputs left by the case before would otherwise pass
        // the comparison even if this run wrote nothing.
        fs::remove_all(dir / "out");
        fs::create_directory(dir / "out");
        const ToolResult run = RunTool(c.args, dir.Path(), "", c.stdinPath);
        // One unreadable input turns the exit status to 1 although the other seven are converted.
        // Status 2 is what the tests below expect for a wrong command line.
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        const auto errors = Lines(run.err);
        ASSERT_EQ(errors.size(), 1u) << run.err;
        // rfind with position 0 can match just at the start, so this is a prefix test. The reason
        // after the colon is left open.
        EXPECT_EQ(errors[0].rfind("talo-image: cannot read 'bad.bmp': ", 0), 0u) << errors[0];
        std::set<std::string> expected;
        for (const auto& name : names) {
            if (name == "bad.bmp") continue;
            // The output is named by the stem alone: sub/deep.bmp becomes out/deep.png, without
            // its subfolder.
            const std::string stem = fs::path(name).stem().string();
            expected.insert(stem + ".png");
            // single.png is written anew for each name. The status is asserted before the
            // comparison, so a failed run cannot be compared through the previous picture's file.
            const ToolResult single = RunTool({"convert", name, "single.png"}, dir.Path());
            ASSERT_EQ(single.status, 0) << single.err;
            EXPECT_EQ(ReadBytes(dir / "out" / (stem + ".png")), ReadBytes(dir / "single.png")) << name;
        }
        // Directory iteration has no fixed order; the sets make the comparison independent of it.
        std::set<std::string> written;
        for (const auto& entry : fs::directory_iterator(dir / "out")) written.insert(entry.path().filename());
        EXPECT_EQ(written, expected);  // nothing else: no staged file left behind
    }
}

TEST(Batch, YCbCrOfManyEqualsYCbCrOfEach) {
    const ScratchDir dir;
    const std::vector<std::string> names = WritePictures(dir, 5);
    fs::create_directory(dir / "ycc");
    for (const bool inverse : {false, true}) {
        SCOPED_TRACE(inverse ? "inverse" : "forward");
        // Both passes read the original pictures. The inverse is not fed the forward results, so
        // this compares a batch with single runs and is no round trip. The second pass writes over
        // the files of the first.
        std::vector<std::string> args = With({"ycbcr", "--output-dir", "ycc"}, names);
        if (inverse) args.push_back("--inverse");
        const ToolResult run = RunTool(args, dir.Path());
        ASSERT_EQ(run.status, 0) << run.err;
        for (const auto& name : names) {
            std::vector<std::string> single{"ycbcr", name, "one.bmp"};
            if (inverse) single.push_back("--inverse");
            ASSERT_EQ(RunTool(single, dir.Path()).status, 0);
            EXPECT_EQ(ReadBytes(dir / "ycc" / (fs::path(name).stem().string() + ".bmp")), ReadBytes(dir / "one.bmp"))
                << name;
        }
    }
}

// The first two pictures have 405900 pixels each and the others at most 40, so with eight threads
// the small ones can be done well before p0.bmp. Lines printed as the work finishes would then
// come out in another order than the names.
TEST(Batch, HistogramPrintsEachInputInTheOrderGivenWhateverFinishesFirst) {
    const ScratchDir dir;
    const talo_test::ThreadsOverride threads("8");
    std::vector<std::string> names = WritePictures(dir, 24);
    WriteBytes(dir / "empty.bmp", Bytes{});
    names.insert(names.begin() + 5, "empty.bmp");
    const ToolResult run = RunTool(With({"histogram", "--json"}, names), dir.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find("'empty.bmp'"), std::string::npos);
    const auto lines = Lines(run.out);
    // 25 names give 24 lines: the failed input has no line or placeholder on standard output.
    ASSERT_EQ(lines.size(), names.size() - 1);
    std::size_t line = 0;
    for (const auto& name : names) {
        if (name == "empty.bmp") continue;
        SCOPED_TRACE(name);
        // The line index moves on just for readable names, so it stays in step with the output
        // after empty.bmp is skipped. The path check below then proves the order.
        const auto object = ParseJson(lines[line++]);
        ASSERT_TRUE(object.has_value()) << lines[line - 1];
        EXPECT_EQ((*object)["path"].String(), name);
        const ToolResult single = RunTool({"histogram", "--json", name}, dir.Path());
        const auto alone = ParseJson(single.out);
        ASSERT_TRUE(alone.has_value());
        for (const char* channel : {"red", "green", "blue"}) {
            const auto& ours = (*object)[channel]["counts"].Items();
            const auto& theirs = (*alone)[channel]["counts"].Items();
            // Asserted before the loop, which indexes up to 255.
            ASSERT_EQ(ours.size(), 256u);
            for (std::size_t v = 0; v < 256; ++v) EXPECT_EQ(ours[v].Number(), theirs[v].Number()) << channel << v;
        }
    }
}

TEST(Batch, TablesOfSeveralInputsAreNamed) {
    const ScratchDir dir;
    WriteBytes(dir / "a.bmp", Picture(1));
    // The comma in the name forces the CSV path column to be quoted; a.bmp shows that a plain name
    // is not.
    WriteBytes(dir / "b,c.bmp", Picture(2));
    const ToolResult csv = RunTool({"histogram", "--csv", "a.bmp", "b,c.bmp"}, dir.Path());
    ASSERT_EQ(csv.status, 0) << csv.err;
    const auto rows = Lines(csv.out);
    // One header for the whole table, then 256 rows per input: 513 rows, not 514.
    ASSERT_EQ(rows.size(), 1u + 2 * 256);
    EXPECT_EQ(rows[0], "path,value,red,green,blue");
    const auto single = Lines(RunTool({"histogram", "--csv", "b,c.bmp"}, dir.Path()).out);
    for (std::size_t v = 0; v < 256; ++v) {
        // Rows 1 to 256 belong to a.bmp and rows 257 to 512 to b,c.bmp. A single run has no path
        // column, so its row for value v, with the quoted name put in front, must equal row 257 +
        // v.
        EXPECT_EQ(rows[1 + 256 + v], "\"b,c.bmp\"," + single[1 + v]);
        EXPECT_EQ(rows[1 + v].rfind("a.bmp," + std::to_string(v) + ",", 0), 0u);
    }
    for (const char* kind : {"--stats", ""}) {
        SCOPED_TRACE(kind);
        std::vector<std::string> args{"histogram", "a.bmp", "b,c.bmp"};
        // The empty kind stands for the default table and must be left out: passed on, it would be
        // an argument of its own, an empty one.
        if (*kind != '\0') args.push_back(kind);
        const ToolResult run = RunTool(args, dir.Path());
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> aloneArgs{"histogram", "b,c.bmp"};
        if (*kind != '\0') aloneArgs.push_back(kind);
        const std::string alone = RunTool(aloneArgs, dir.Path()).out;
        // The braced list has a fixed length, so the default table needs some word in the last
        // place. "--" ends the options and, with nothing behind it, changes nothing.
        const std::string first = RunTool({"histogram", "a.bmp", *kind == '\0' ? "--" : kind}, dir.Path()).out;
        // The blocks are the single runs' texts unchanged under a heading. The heading is not CSV,
        // so the comma in b,c.bmp gets no quotes here.
        EXPECT_EQ(run.out, "a.bmp:\n" + first + "b,c.bmp:\n" + alone);
    }
}

// The counts of an input as CSV rows summed: [value][channel].
using Sums = std::map<int, std::array<unsigned long long, 3>>;
// Reads a table without a path column: "12,3,0,1" gives sums[12] = {3, 0, 1}. The loop starts
// behind the header, and a row that does not begin with four numbers is passed over, as one led by
// a file name would be.
Sums CsvCounts(const std::string& csv) {
    Sums sums;
    const auto rows = SplitLines(csv);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        int value = 0;
        unsigned long long r = 0, g = 0, b = 0;
        if (std::sscanf(rows[i].c_str(), "%d,%llu,%llu,%llu", &value, &r, &g, &b) == 4) sums[value] = {r, g, b};
    }
    return sums;
}

// Checks --sum against two independent answers: the single runs added up here, and one run over
// all.bmp, which holds the same pixels in one picture.
TEST(Batch, TheSumCountsEveryInputOnceAndChartsAsOnePictureOfAllTheirPixels) {
    const ScratchDir dir;
    const talo_test::ThreadsOverride threads("4");
    // Pictures of one width, so that one picture of all their rows can be built.
    const std::int32_t width = 7;
    std::vector<std::string> names;
    std::vector<Rgb> all;
    for (int i = 0; i < 9; ++i) {
        std::vector<Rgb> pixels;
        for (std::int32_t p = 0; p < width * (i + 1); ++p) {
            // Red lies in a range of its own for each picture, 0 to 2, then 20 to 22, up to 160 to
            // 162, so a picture left out or counted twice shows in the red counts. Picture 4 puts
            // all its 35 blue values at 255, the top of the range.
            pixels.push_back({static_cast<std::uint8_t>(i * 20 + p % 3), static_cast<std::uint8_t>(p % 11),
                              static_cast<std::uint8_t>(i == 4 ? 255 : p)});
        }
        names.push_back("s" + std::to_string(i) + ".bmp");
        WriteBytes(dir / names.back(), Bmp24(width, i + 1, pixels));
        all.insert(all.end(), pixels.begin(), pixels.end());
    }
    // The pictures have 1 to 9 rows, 45 together, so 315 pixels / 7 gives a height of 45 with no
    // remainder.
    WriteBytes(dir / "all.bmp", Bmp24(width, static_cast<std::int32_t>(all.size()) / width, all));
    // This file is not created. The sum must still cover the nine others, with one error line and
    // status 1.
    names.insert(names.begin() + 2, "missing.bmp");

    const ToolResult sum = RunTool(With({"histogram", "--sum", "--csv", "--charts", "sum"}, names), dir.Path());
    EXPECT_EQ(sum.status, 1);
    EXPECT_EQ(Lines(sum.err).size(), 1u) << sum.err;
    Sums expected;
    for (const auto& name : names) {
        if (name == "missing.bmp") continue;
        for (const auto& [value, counts] : CsvCounts(RunTool({"histogram", "--csv", name}, dir.Path()).out)) {
            // The map's operator[] creates a new entry with its three counts at zero, so adding to
            // a value seen for the first time is right.
            for (int c = 0; c < 3; ++c) expected[value][c] += counts[c];
        }
    }
    EXPECT_EQ(CsvCounts(sum.out), expected);
    // Equal as text too: a sum is one table without the path column that several inputs otherwise
    // bring.
    EXPECT_EQ(sum.out, RunTool({"histogram", "--csv", "all.bmp"}, dir.Path()).out);
    ASSERT_EQ(RunTool({"histogram", "all.bmp", "--charts", "one"}, dir.Path()).status, 0);
    for (const char* channel : {"red", "green", "blue"}) {
        EXPECT_EQ(ReadBytes(dir / (std::string("sum-") + channel + ".bmp")),
                  ReadBytes(dir / (std::string("one-") + channel + ".bmp")))
            << channel;
    }

    const ToolResult json = RunTool(With({"histogram", "--sum", "--json"}, names), dir.Path());
    const auto object = ParseJson(json.out);
    ASSERT_TRUE(object.has_value()) << json.out;
    EXPECT_EQ(Lines(json.out).size(), 1u);
    // Ten names were given; the missing one is not counted.
    EXPECT_EQ((*object)["inputs"].Number(), 9.0);
    const auto whole = ParseJson(RunTool({"histogram", "--json", "all.bmp"}, dir.Path()).out);
    ASSERT_TRUE(whole.has_value());
    for (const char* channel : {"red", "green", "blue"}) {
        // The statistics must come from the summed counts, not from averaging the pictures' own
        // figures. The pictures have 7 to 63 pixels, so the red mean over all pixels is about
        // 107.6, while the plain average of the nine means is about 81.
        for (const char* key : {"pixels", "mean", "standard_deviation", "median", "minimum", "maximum", "mode"}) {
            EXPECT_EQ((*object)[channel][key].Number(), (*whole)[channel][key].Number()) << channel << key;
        }
    }
    const ToolResult stats = RunTool(With({"histogram", "--sum", "--stats"}, names), dir.Path());
    EXPECT_EQ(stats.out, RunTool({"histogram", "--stats", "all.bmp"}, dir.Path()).out);
}

TEST(Batch, ChartsOfEachInputGoIntoTheOutputFolder) {
    const ScratchDir dir;
    const std::vector<std::string> names = WritePictures(dir, 4);
    fs::create_directory(dir / "charts");
    const ToolResult run =
        RunTool(With({"histogram", "--stats", "--output-dir", "charts", "--to", "png"}, names), dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    for (const auto& name : names) {
        ASSERT_EQ(RunTool({"histogram", name, "--charts", "one", "--to", "png"}, dir.Path()).status, 0);
        for (const char* channel : {"-red.png", "-green.png", "-blue.png"}) {
            // The stem serves as the chart prefix: p0.bmp gives charts/p0-red.png, to be equal to
            // one-red.png from the single run just made.
            EXPECT_EQ(ReadBytes(dir / "charts" / (fs::path(name).stem().string() + channel)),
                      ReadBytes(dir / (std::string("one") + channel)))
                << name << channel;
        }
    }
}

TEST(Batch, WrongBatchesExitWithTwoAndTouchNothing) {
    const ScratchDir dir;
    WriteBytes(dir / "a.bmp", Picture(1));
    WriteBytes(dir / "a.png", Picture(2));  // a BMP under a PNG name: the content decides
    fs::create_directory(dir / "sub");
    WriteBytes(dir / "sub" / "a.bmp", Picture(3));
    fs::create_directory(dir / "out");
    // The "-" line names standard input from inside a list. The same file is also standard input
    // for all the runs below, which makes the third case ask for standard input both as the list
    // and as a picture.
    std::ofstream(dir / "list") << "a.bmp\n-\n";
    const auto before = dir.Names();
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    // Outputs are named by stem, so a.bmp and sub/a.bmp would both become out/a.bmp, and so would
    // a.bmp and a.png under ycbcr. Standard input has no file name to take a stem from.
    const Case cases[] = {
        {"standard input twice", {"histogram", "-", "-"}},
        {"standard input as an input and as the list", {"histogram", "-", "--files-from", "-"}},
        {"standard input in a list read from standard input", {"histogram", "--files-from", "-"}},
        {"standard input into a folder", {"convert", "-", "--output-dir", "out"}},
        {"two inputs of one name", {"convert", "a.bmp", "sub/a.bmp", "--output-dir", "out"}},
        {"two inputs of one stem", {"ycbcr", "a.bmp", "a.png", "--output-dir", "out"}},
        {"several inputs without a folder", {"convert", "a.bmp", "a.png", "sub/a.bmp"}},
        {"a list without a folder", {"convert", "--files-from", "list"}},
        {"an empty folder name", {"convert", "a.bmp", "--output-dir="}},
        {"charts of several inputs to one prefix", {"histogram", "a.bmp", "sub/a.bmp", "--charts", "c"}},
        {"each input's charts beside a sum", {"histogram", "--sum", "a.bmp", "--output-dir", "out"}},
        {"a prefix and a folder", {"histogram", "a.bmp", "--charts", "c", "--output-dir", "out"}},
        {"RAW without a size among others", {"histogram", "a.bmp", "x.raw"}},
        {"an empty list name", {"histogram", "--files-from="}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolResult run = RunTool(c.args, dir.Path(), "", dir.File("list"));
        // Status 2 shows that the command line was refused before any input was opened: x.raw does
        // not exist, and a file that cannot be read would give 1.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
        EXPECT_EQ(dir.Names(), before);
        // The folder exists and could be written to, so an output made before the refusal would
        // show up here.
        EXPECT_TRUE(fs::is_empty(dir / "out"));
    }
}

TEST(Batch, AnOutputThatIsAnotherInputIsRefusedBeforeAnyIsWritten) {
    // Such an output would replace the other picture before or after it is read, as
    // the parallel work falls: its result and its file would depend on the timing.
    const ScratchDir dir;
    WriteBytes(dir / "x.bmp", Picture(1));
    WriteBytes(dir / "b.bmp", Picture(2));
    fs::create_directory(dir / "out");
    WriteBytes(dir / "out" / "x-red.bmp", Picture(3));  // a picture of the user's, named like a chart
    // A relative link target counts from the link's own folder, so out/x.png leads to b.bmp beside
    // out. Converting x.bmp to PNG would write to that very name.
    fs::create_symlink("../b.bmp", dir / "out" / "x.png");
    // A hard link has no target path to follow; just the identity of the file shows that
    // x-blue.bmp, the blue chart of x.bmp, is b.bmp.
    fs::create_hard_link(dir / "b.bmp", dir / "out" / "x-blue.bmp");
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"a chart named as another input", {"histogram", "--output-dir", "out", "x.bmp", "out/x-red.bmp"}},
        {"a chart that is another input through a hard link", {"histogram", "--output-dir", "out", "x.bmp", "b.bmp"}},
        {"an output that links to another input", {"convert", "--to", "png", "--output-dir", "out", "x.bmp", "b.bmp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = dir.Names();
        const Bytes user = ReadBytes(dir / "out" / "x-red.bmp");
        const Bytes other = ReadBytes(dir / "b.bmp");
        const ToolResult run = RunTool(c.args, dir.Path());
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
        EXPECT_EQ(dir.Names(), before);
        // The list of names alone would not show a file replaced under its own name, so the bytes
        // of both pictures are compared as well.
        EXPECT_EQ(ReadBytes(dir / "out" / "x-red.bmp"), user);
        EXPECT_EQ(ReadBytes(dir / "b.bmp"), other);
    }
    // An input's own output may replace it: its job reads it whole first.
    const ToolResult own = RunTool({"convert", "--to", "bmp", "--output-dir", ".", "x.bmp", "b.bmp"}, dir.Path());
    // The outputs are ./x.bmp and ./b.bmp, so each job replaces its own input and leaves the
    // other's alone.
    EXPECT_EQ(own.status, 0) << own.err;
}

TEST(Batch, AMissingFolderOrListIsOneFailureBeforeAnyInput) {
    const ScratchDir dir;
    WriteBytes(dir / "a.bmp", Picture(1));
    WriteBytes(dir / "file", Bytes{1});
    ::mkfifo((dir / "fifo").c_str(), 0600);  // nobody writes it: an empty list, not a wait
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* error;
        int status;
    };
    // a.bmp is readable, so in the first two cases the error can come from the folder alone. File
    // system failures give 1; a list that is read but names nothing gives 2, like a wrong command
    // line.
    const Case cases[] = {
        {"no folder", {"convert", "a.bmp", "--output-dir", "nope"}, "cannot write 'nope': No such file", 1},
        {"a file for a folder",
         {"convert", "a.bmp", "--output-dir", "file"},
         "cannot write 'file': Not a directory",
         1},
        {"no list", {"histogram", "--files-from", "nope"}, "cannot read 'nope': No such file", 1},
        {"a FIFO nobody writes", {"histogram", "--files-from", "fifo"}, "names no input", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolResult run = RunTool(c.args, dir.Path());
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    }
}

// The flushes and renames of one run, as strace records them; empty when strace is
// missing or may not trace here.
std::vector<std::string> TracedCalls(const ScratchDir& dir, const std::vector<std::string>& args) {
    // The leading :: is needed: the plain name would find this two-argument function first and
    // hide the global one. Several rename calls are listed because a rename may reach the kernel
    // through any of them.
    return ::TracedCalls(dir.Path(), args, "fsync,fdatasync,rename,renameat,renameat2");
}

TEST(Batch, ReplacedFilesAreFlushedBeforeTheirRenamesAndTheFolderOnceAtTheEnd) {
    const ScratchDir dir;
    const talo_test::ThreadsOverride threads("1");  // one order of calls
    const std::vector<std::string> names = WritePictures(dir, 3);
    fs::create_directory(dir / "out");
    // Gives each output an old file to replace, with contents that no converted picture can equal.
    for (const auto& name : names) WriteBytes(dir / "out" / name, Bytes{'o', 'l', 'd'});
    const auto replacing = TracedCalls(dir, With({"convert", "--output-dir", "out"}, names));
    if (replacing.empty()) GTEST_SKIP() << "strace is missing or may not trace here";
    // Two calls per file and one at the end, 2 x 3 + 1 = 7. The new contents are flushed before
    // the rename gives them the final name; otherwise a crash could leave that name on incomplete
    // data. The last fsync is for the folder, which holds the renames themselves.
    EXPECT_EQ(replacing,
              (std::vector<std::string>{"fsync", "renameat", "fsync", "renameat", "fsync", "renameat", "fsync"}));
    EXPECT_EQ(TracedCalls(dir, With({"convert", "--output-dir", "out", "--no-sync"}, names)),
              (std::vector<std::string>{"renameat", "renameat", "renameat"}));
    // The form with one input and one output path takes --no-sync as well.
    EXPECT_EQ(TracedCalls(dir, {"convert", "p0.bmp", "out/p0.bmp", "--no-sync"}),
              (std::vector<std::string>{"renameat"}));
    // The files were last written with --no-sync, so this also shows that leaving out the flushes
    // changes no contents and that the old bytes are gone.
    for (const auto& name : names) {
        ASSERT_EQ(RunTool({"convert", name, "one.bmp"}, dir.Path()).status, 0);
        EXPECT_EQ(ReadBytes(dir / "out" / name), ReadBytes(dir / "one.bmp")) << name;
    }
}

}  // namespace
