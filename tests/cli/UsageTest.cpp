// The tool's help, and how it answers command lines that are wrong.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "image/ImageLimits.h"
#include "tests/cli/ToolRun.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace talo_test;

// Every way of asking for help must succeed with nothing on standard error, so that the text can
// be piped or searched like normal output.
TEST(Usage, HelpExplainsEveryCommandWithAnExample) {
    const ScratchDir dir;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        // Compared as a prefix of the output, so an entry may stop early, as the histogram one
        // does inside its --charts option.
        const char* usageLine;
    };
    const Case cases[] = {
        {"help", {"help"}, "Usage: talo-image COMMAND [ARGUMENTS]"},
        {"--help", {"--help"}, "Usage: talo-image COMMAND [ARGUMENTS]"},
        {"help info", {"help", "info"}, "Usage: talo-image info FILE..."},
        {"info --help", {"info", "--help"}, "Usage: talo-image info FILE..."},
        {"convert --help",
         {"convert", "--help"},
         "Usage: talo-image convert IN OUT [--from TYPE] [--size WxH] [--to bmp|png|jpeg|pnm] [--quality Q]"},
        {"histogram -h",
         {"histogram", "-h"},
         "Usage: talo-image histogram IN... [--sum] [--csv | --stats | --json] [--charts PREFIX"},
        {"help ycbcr", {"help", "ycbcr"}, "Usage: talo-image ycbcr IN OUT [--inverse]"},
        // Asking for help wins over missing arguments.
        {"ycbcr only --help", {"ycbcr", "--help"}, "Usage: talo-image ycbcr IN OUT [--inverse]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolResult run = RunTool(c.args, dir.Path());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        // rfind with position 0 can match only at the very start, which makes it a "starts with"
        // test; a usage line further down would not count.
        EXPECT_EQ(run.out.rfind(c.usageLine, 0), 0u) << run.out;
        EXPECT_NE(run.out.find("Example:\n  $ talo-image "), std::string::npos) << run.out;
    }
    const ToolResult overview = RunTool({"help"}, dir.Path());
    // The overview must list each command on a line of its own, indented by two spaces and
    // followed by a space, so a mention in running text does not pass.
    for (const char* command : {"info", "convert", "histogram", "ycbcr"}) {
        EXPECT_NE(overview.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
    }
}

// The expected figures are computed from the constant and the size function in
// image/ImageLimits.h, so changing the limit without changing the help text fails here.
TEST(Usage, HelpStatesTheReadersSizeLimit) {
    // The limit in digits with thousands separators, and the largest square it admits.
    std::string digits = std::to_string(talo::kMaxReaderImageBytes);
    // Works from the right, so positions still to come are not shifted by commas already put in:
    // "1234567" becomes "1234,567" with i = 7, then "1,234,567" with i = 4, and i = 1 ends the
    // loop. Since i is above 3 before each subtraction, it cannot wrap below zero.
    for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ",");
    // The loop tries side + 1 and steps only when that square is admitted, so it ends on the last
    // admitted side, not on the first refused one.
    std::int32_t side = 1;
    while (talo::Buffer24Bytes(side + 1, side + 1, talo::kMaxReaderImageBytes)) ++side;
    const ScratchDir dir;
    const std::string help = RunTool({"help"}, dir.Path()).out;
    const std::string square = std::to_string(side) + "x" + std::to_string(side);
    // Help text is wrapped: compare with the line ends taken out.
    std::string joined = help;
    // A phrase broken across two lines matches again once the line end is a space. The failure
    // output still prints the unjoined text, which is easier to read.
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    EXPECT_NE(joined.find(digits + " bytes"), std::string::npos) << help;
    EXPECT_NE(joined.find(square + " is the largest square"), std::string::npos) << help;
}

// All cases share one directory, so a file left behind by one case would also make the later ones
// fail; the first failing case name is the one to look at.
TEST(Usage, WrongCommandLinesExitWithTwoAndTouchNothing) {
    const ScratchDir dir;
    WriteBytes(dir / "a.bmp", Bmp24(1, 1, {{1, 2, 3}}));
    WriteBytes(dir / "a.raw", Bytes{1, 2, 3, 4});
    // Only names are compared: a new, renamed or deleted file is noticed, while a change inside
    // a.bmp or a.raw is not.
    const auto before = dir.Names();
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    // a.bmp and a.raw exist, so a case naming them as input cannot be refused for a missing file.
    // The size 4294967297 is 2^32 + 1, which would wrap to 1 in 32 bits and pass for a valid 1x1
    // picture; it must be refused instead.
    const Case cases[] = {
        {"no command", {}},
        {"unknown command", {"frobnicate"}},
        {"help for an unknown command", {"help", "nope"}},
        {"info without files", {"info"}},
        {"convert without OUT", {"convert", "a.bmp"}},
        {"convert with three files", {"convert", "a.bmp", "b.bmp", "c.bmp"}},
        {"unknown option", {"convert", "a.bmp", "b.bmp", "--bogus"}},
        {"option value missing", {"convert", "a.raw", "b.bmp", "--size"}},
        {"option given twice", {"histogram", "a.bmp", "--csv", "--csv"}},
        {"flag given a value", {"histogram", "a.bmp", "--csv=yes"}},
        {"RAW without a size", {"convert", "a.raw", "b.bmp"}},
        {"zero size", {"convert", "a.raw", "b.bmp", "--size", "0x2"}},
        {"size without height", {"convert", "a.raw", "b.bmp", "--size", "4"}},
        {"negative size", {"convert", "a.raw", "b.bmp", "--size=2x-2"}},
        {"size past 32 bits", {"convert", "a.raw", "b.bmp", "--size", "4294967297x1"}},
        {"size for a BMP input", {"convert", "a.bmp", "b.bmp", "--size", "1x1"}},
        {"unknown --from", {"convert", "a.bmp", "b.bmp", "--from", "gif"}},
        {"RAW output", {"convert", "a.bmp", "b.raw"}},
        {"output of unknown type", {"convert", "a.bmp", "b.gif"}},
        {"unknown --to", {"convert", "a.bmp", "b.bmp", "--to", "gif"}},
        {"counts as CSV and statistics", {"histogram", "a.bmp", "--csv", "--stats"}},
        {"CSV and JSON", {"histogram", "a.bmp", "--csv", "--json"}},
        {"chart type without charts", {"histogram", "a.bmp", "--to", "png"}},
        {"charts as RAW", {"histogram", "a.bmp", "--charts", "c", "--to", "raw"}},
        {"chart scale without charts", {"histogram", "a.bmp", "--scale", "max"}},
        {"unknown chart scale", {"histogram", "a.bmp", "--charts", "c", "--scale", "linear"}},
        {"chart scale in capitals", {"histogram", "a.bmp", "--charts", "c", "--scale=LOG"}},
        {"--to raw", {"convert", "a.bmp", "b.bmp", "--to", "raw"}},
        {"empty chart prefix", {"histogram", "a.bmp", "--charts="}},
        {"ycbcr without OUT", {"ycbcr", "a.bmp"}},
        {"ycbcr of a RAW file", {"ycbcr", "a.raw", "b.bmp"}},
        {"ycbcr to a RAW file", {"ycbcr", "a.bmp", "b.raw"}},
        {"--version with an argument", {"--version", "extra"}},
        {"charts to standard output", {"histogram", "a.bmp", "--charts", "-"}},
        {"charts to standard output, as --charts=-", {"histogram", "a.bmp", "--charts=-", "--to", "png"}},
        {"standard input twice", {"info", "-", "-"}},
        {"standard input twice, a file between", {"info", "-", "a.bmp", "-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolResult run = RunTool(c.args, dir.Path());
        // Status 2 is kept for wrong command lines; a picture over the pixel limit, as in the
        // stream tests, ends with 1. Scripts can tell the two apart.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        const auto lines = SplitLines(run.err);
        // An assertion rather than an expectation, because lines[0] below needs an element. It
        // leaves the whole test, so the remaining cases do not run after it fails.
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_EQ(lines[0].rfind("talo-image: ", 0), 0u) << lines[0];
        EXPECT_EQ(dir.Names(), before);
    }
}

// The picture itself is named "--csv". The first --csv is the option, the one after "--" is the
// file; were both taken as options, the run would end with 2, as "option given twice" does above.
TEST(Usage, OptionsMayStandAnywhereAndDoubleDashEndsThem) {
    const ScratchDir dir;
    WriteBytes(dir / "--csv", Bmp24(1, 1, {{1, 2, 3}}));
    const ToolResult run = RunTool({"histogram", "--csv", "--", "--csv"}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    // The CSV header shows that the first --csv still worked as an option. at(0) throws on empty
    // output, which fails the test instead of reading past the end.
    EXPECT_EQ(SplitLines(run.out).at(0), "value,red,green,blue");
}

// The directory stays empty, so a.bmp does not exist here: these messages appear only if the
// command line is judged before any input is opened.
TEST(Usage, MessagesNameWhatIsWrong) {
    const ScratchDir dir;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    };
    // In the last case the argument holds a real line break, while the message must show a
    // backslash and an n, which keeps the error on a single line.
    const Case cases[] = {
        {"unknown option",
         {"convert", "a.bmp", "b.bmp", "--bogus"},
         "talo-image: convert: unknown option '--bogus' (see 'talo-image help convert')"},
        {"unknown option with a value",
         {"info", "--colour=red", "a.bmp"},
         "talo-image: info: unknown option '--colour' (see 'talo-image help info')"},
        {"--version with an argument",
         {"--version", "extra"},
         "talo-image: --version takes no arguments (see 'talo-image help')"},
        {"charts to standard output",
         {"histogram", "a.bmp", "--charts", "-"},
         "talo-image: histogram: --charts needs a PREFIX of file names, not \"-\" (see 'talo-image help histogram')"},
        {"standard input twice",
         {"info", "-", "-"},
         "talo-image: info: '-' (standard input) can be given only once (see 'talo-image help info')"},
        {"a control character in a command",
         {"con\nvert"},
         "talo-image: unknown command 'con\\nvert' (see 'talo-image help')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolResult run = RunTool(c.args, dir.Path());
        EXPECT_EQ(run.status, 2);
        // The whole of standard error is compared, so an extra line or a missing final line end
        // fails too.
        EXPECT_EQ(run.err, std::string(c.message) + "\n");
    }
}

// Only the start is fixed, so the test need not change with each new version number.
TEST(Usage, VersionIsPrinted) {
    const ScratchDir dir;
    const ToolResult run = RunTool({"--version"}, dir.Path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("talo-image ", 0), 0u);
}

}  // namespace
