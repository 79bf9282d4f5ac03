// Where talo-image writes: links followed and permissions kept, /dev/stdout into a
// pipe written in place, a full disk reported in the system's words, and a replaced
// file flushed to disk before it takes the target's name.

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "tests/cli/ToolRun.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;
using namespace talo_test;

Bytes Picture() {
    std::vector<Rgb> pixels;
    for (int i = 0; i < 6; ++i) pixels.push_back({std::uint8_t(40 * i), std::uint8_t(200 - i), 7});
    return Bmp24(3, 2, pixels);
}

// What convert writes for Picture(), taken from a run into a new regular file.
Bytes Converted(const talo_test::ScratchDir& dir, const std::string& ending = ".bmp") {
    const ToolResult run = RunTool({"convert", "in.bmp", "reference" + ending}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    Bytes bytes = ReadBytes(dir / ("reference" + ending));
    fs::remove(dir / ("reference" + ending));
    return bytes;
}

mode_t ModeOf(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST(OutputTarget, LinksStayLinksAndModesAndOwnersAreKept) {
    const talo_test::ScratchDir dir;
    WriteBytes(dir / "in.bmp", Picture());
    const Bytes expected = Converted(dir);
    WriteBytes(dir / "real.bmp", Bytes{'o', 'l', 'd'});
    ::chmod((dir / "real.bmp").c_str(), 0640);
    fs::create_symlink("real.bmp", dir / "link.bmp");
    WriteBytes(dir / "private.bmp", Bytes{'o', 'l', 'd'});
    ::chmod((dir / "private.bmp").c_str(), 0600);

    ASSERT_EQ(RunTool({"convert", "in.bmp", "link.bmp"}, dir.Path()).status, 0);
    EXPECT_TRUE(fs::is_symlink(dir / "link.bmp"));
    EXPECT_EQ(ReadBytes(dir / "real.bmp"), expected);
    EXPECT_EQ(ModeOf(dir / "real.bmp") & 07777, 0640u);

    ASSERT_EQ(RunTool({"convert", "in.bmp", "private.bmp"}, dir.Path()).status, 0);
    EXPECT_EQ(ReadBytes(dir / "private.bmp"), expected);
    EXPECT_EQ(ModeOf(dir / "private.bmp") & 07777, 0600u);

    std::set<std::string> names{"in.bmp", "link.bmp", "private.bmp", "real.bmp"};
    if (talo_test::RunningAsRoot()) {
        names.insert("theirs.bmp");
        WriteBytes(dir / "theirs.bmp", Bytes{'o', 'l', 'd'});
        ASSERT_EQ(::chown((dir / "theirs.bmp").c_str(), talo_test::kNobody, talo_test::kNobody), 0);
        ASSERT_EQ(RunTool({"convert", "in.bmp", "theirs.bmp"}, dir.Path()).status, 0);
        struct stat st {};
        ASSERT_EQ(::stat((dir / "theirs.bmp").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, talo_test::kNobody);
        EXPECT_EQ(st.st_gid, talo_test::kNobody);
    }
    EXPECT_EQ(dir.Names(), names);  // no temporary file left
}

TEST(OutputTarget, AFolderThatRefusesNewNamesIsNamedAsTheCause) {
    struct Case {
        const char* name;
        const char* target;  // in the folder "locked", which the user may not write
        int mode;            // of the file there beforehand; 0 for none
        int status;
        std::string err;
    };
    const Case cases[] = {
        {"a new file: the folder is to blame", "locked/new.bmp", 0, 1,
         "talo-image: cannot write 'locked/new.bmp': the folder 'locked' cannot be written\n"},
        {"a writable file: written into", "locked/open.bmp", 0666, 0, ""},
        {"a writable PNG file, whose length is learned first: written into", "locked/open.png", 0666, 0, ""},
        {"a read-only file: the file is to blame", "locked/ro.bmp", 0444, 1,
         "talo-image: cannot write 'locked/ro.bmp': Permission denied\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const talo_test::ScratchDir dir;
        ::chmod(dir.Path().c_str(), 0755);
        WriteBytes(dir / "in.bmp", Picture());
        const Bytes expected = Converted(dir, fs::path(c.target).extension().string());
        fs::create_directory(dir / "locked");
        if (c.mode != 0) {
            WriteBytes(dir / c.target, Bytes{'o', 'l', 'd'});
            ::chmod((dir / c.target).c_str(), c.mode);
        }
        ::chmod((dir / "locked").c_str(), 0555);
        ToolResult run;
        const int outcome = talo_test::RunUnprivileged([&] {
            run = RunTool({"convert", "in.bmp", c.target}, dir.Path());
            if (run.status != c.status) return 1;
            return run.err == c.err ? 0 : 2;
        });
        ::chmod((dir / "locked").c_str(), 0755);
        EXPECT_EQ(outcome, 0) << (talo_test::RunningAsRoot() ? "as uid 65534" : run.err);
        if (c.mode == 0) {
            EXPECT_TRUE(fs::is_empty(dir / "locked"));
        }
        if (c.mode != 0) {
            const Bytes old{'o', 'l', 'd'};
            EXPECT_EQ(ReadBytes(dir / c.target), c.status == 0 ? expected : old);
            EXPECT_EQ(ModeOf(dir / c.target) & 07777, static_cast<unsigned>(c.mode));
            EXPECT_EQ(std::distance(fs::directory_iterator(dir / "locked"), fs::directory_iterator{}), 1);
        }
    }
}

TEST(OutputTarget, StandardOutputThatIsAPipeIsWrittenInPlace) {
    const talo_test::HangGuard guard(30);
    const talo_test::ScratchDir dir;
    const talo_test::ScratchDir pipeDir;
    WriteBytes(dir / "in.bmp", Picture());
    const Bytes expected = Converted(dir);
    const std::string pipe = (pipeDir / "stdout").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    // The tool's standard output is the FIFO's writing end; this thread drains it.
    std::string received;
    std::thread reader([&] {
        std::ifstream in(pipe, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        received = all.str();
    });
    const ToolResult run = RunTool({"convert", "in.bmp", "/dev/stdout", "--to", "bmp"}, dir.Path(), pipe);
    reader.join();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Bytes(received.begin(), received.end()), expected);
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"in.bmp"}));
}

TEST(OutputTarget, AFullDiskIsReportedInTheSystemsWords) {
    if (!talo_test::RunningAsRoot()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    const talo_test::ScratchDir dir;
    const fs::path full = dir / "full";
    fs::create_directory(full);
    if (::mount("tmpfs", full.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0) {
        GTEST_SKIP() << "a 64 KiB tmpfs cannot be mounted here (needs CAP_SYS_ADMIN)";
    }
    WriteBytes(dir / "in.raw", Bytes(200 * 200, 99));  // a 120 KiB picture once written
    const ToolResult run = RunTool({"convert", "in.raw", "full/out.bmp", "--size", "200x200"}, dir.Path());
    const auto leftovers = fs::is_empty(full);
    ::umount2(full.c_str(), MNT_DETACH);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "talo-image: cannot write 'full/out.bmp': No space left on device\n");
    EXPECT_TRUE(leftovers);
}

// The flushes, renames and links of one run of the tool, as strace records them; empty
// when strace is missing or may not trace here.
std::vector<std::string> TracedCalls(const talo_test::ScratchDir& dir, const std::vector<std::string>& args) {
    return ::TracedCalls(dir.Path(), args, "fsync,fdatasync,rename,renameat,renameat2,link,linkat");
}

TEST(OutputTarget, AReplacedFileIsFlushedBeforeItsRenameAndTheFolderAfter) {
    const talo_test::ScratchDir dir;
    WriteBytes(dir / "in.bmp", Picture());
    WriteBytes(dir / "old.bmp", Bytes{'o', 'l', 'd'});
    const auto replacing = TracedCalls(dir, {"convert", "in.bmp", "old.bmp"});
    if (replacing.empty()) GTEST_SKIP() << "strace is missing or may not trace here";
    // Staged without a name, linked in under a hidden one, renamed over the old file.
    EXPECT_EQ(replacing, (std::vector<std::string>{"fsync", "linkat", "renameat", "fsync"}));
    // A new file has no old contents to lose: no flush, and its own name at once.
    EXPECT_EQ(TracedCalls(dir, {"convert", "in.bmp", "new.bmp"}), (std::vector<std::string>{"linkat"}));
}

}  // namespace
