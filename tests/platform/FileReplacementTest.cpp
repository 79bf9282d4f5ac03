// CFileReplacement's life cycle: nothing is visible before Commit, several files are
// committed together, and the table of temporary files serves a signal handler.
// The kinds of target are tested through the BMP writer (tests/image).

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sched.h>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

#include "platform/FileReplacement.h"
#include "tests/support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;

// This is checked at compile time, so a change that makes replacements copyable stops the build.
// The tests below build them in place and hand them to CommitAll by pointer.
static_assert(!std::is_copy_constructible_v<CFileReplacement>);

// Each test gets a folder of its own, so the exact listings taken through Names() hold only what
// that test and the code under test put there.
class FileReplacementTest : public ::testing::Test {
protected:
    FileReplacementTest() {
        // mkdtemp writes the chosen name over the six X's, so it needs a writable buffer and not a
        // literal. m_dir takes the string only after that call.
        std::string pattern = (fs::temp_directory_path() / "talo-replace-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        m_dir = pattern;
    }
    ~FileReplacementTest() override {
        // With an error code the removal reports a file system error instead of throwing it; an
        // exception leaving a destructor would end the test program.
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }
    // The stream is a temporary, so the text is flushed and the file closed by the end of the
    // statement, before the next step looks at it.
    void Put(const std::string& name, const std::string& text) const { std::ofstream(PathOf(name)) << text; }
    // A missing file reads as an empty string, so this can't tell a missing file from an empty
    // one; the tests use Names() or exists for that.
    std::string Read(const std::string& name) const {
        std::ifstream in(PathOf(name));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The directory iterator leaves out just "." and "..", so a temporary file whose name starts
    // with a dot is listed too.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir)) names.insert(entry.path().filename().string());
        return names;
    }
    // The one name in the folder besides the given ones.
    std::set<std::string> Temporaries(const std::set<std::string>& known) const {
        std::set<std::string> extra;
        for (const std::string& name : Names()) {
            // Whatever is not expected counts, so a new target that appeared too early would show
            // up here as well as a leftover temporary.
            if (!known.contains(name)) extra.insert(name);
        }
        return extra;
    }

    fs::path m_dir;
};

TEST_F(FileReplacementTest, NothingIsVisibleBeforeCommitAndAnUncommittedFileVanishes) {
    Put("old.txt", "old");
    {
        // The inner block ends without a Commit, so the destructor alone has to discard the staged
        // contents before the checks that follow.
        CFileReplacement replacement;
        ASSERT_TRUE(replacement.Begin(PathOf("old.txt").c_str()));
        replacement.File().Write("new contents", 12);
        EXPECT_EQ(Read("old.txt"), "old");
        EXPECT_TRUE(Temporaries({"old.txt"}).empty());  // staged without a name
    }
    EXPECT_EQ(Read("old.txt"), "old");
    EXPECT_EQ(Names(), (std::set<std::string>{"old.txt"}));

    CFileReplacement replacement;
    ASSERT_TRUE(replacement.Begin(PathOf("old.txt").c_str()));
    replacement.File().Write("new", 3);
    ASSERT_TRUE(replacement.Commit());
    EXPECT_EQ(Read("old.txt"), "new");
    EXPECT_EQ(Names(), (std::set<std::string>{"old.txt"}));
    EXPECT_FALSE(replacement.Commit());  // once only
}

TEST_F(FileReplacementTest, SeveralFilesAppearTogetherOrNotAtAll) {
    const std::vector<std::string> names{"red.bmp", "green.bmp", "blue.bmp"};
    Put("green.bmp", "old green");
    // A deque keeps its elements in place when it grows at the end, so the pointers collected in
    // order stay valid through the loop.
    std::deque<CFileReplacement> replacements;
    std::vector<CFileReplacement*> order;
    for (const std::string& name : names) {
        CFileReplacement& r = replacements.emplace_back();
        ASSERT_TRUE(r.Begin(PathOf(name).c_str()));
        // Each file holds its own name as contents, so the check after the commit would also
        // notice two files that were swapped.
        r.File().Write(name.data(), name.size());
        order.push_back(&r);
    }
    EXPECT_TRUE(Temporaries({"green.bmp"}).empty());
    EXPECT_FALSE(fs::exists(PathOf("red.bmp")));
    EXPECT_EQ(Read("green.bmp"), "old green");

    ASSERT_TRUE(CFileReplacement::CommitAll(order));
    for (const std::string& name : names) EXPECT_EQ(Read(name), name);
    // An exact match of the listing shows both that the three targets exist and that no temporary
    // file stayed beside them.
    EXPECT_EQ(Names(), (std::set<std::string>(names.begin(), names.end())));
}

TEST_F(FileReplacementTest, AFailureBeforeTheRenamesLeavesEveryTargetAsItWas) {
    Put("a.txt", "old a");
    Put("b.txt", "old b");
    CFileReplacement first;
    CFileReplacement second;
    ASSERT_TRUE(first.Begin(PathOf("a.txt").c_str()));
    ASSERT_TRUE(second.Begin(PathOf("b.txt").c_str()));
    first.File().Write("new a", 5);
    second.File().Write("new b", 5);
    second.File().Close();  // as if its contents could not be finished
    // The sound file comes first. If CommitAll renamed each file as soon as it was ready, a.txt
    // would already read "new a" when b.txt fails.
    CFileReplacement* const both[] = {&first, &second};
    // 99 is no index into the list, so the 1 expected below must have been stored by CommitAll.
    std::size_t failed = 99;
    EXPECT_FALSE(CFileReplacement::CommitAll(both, &failed));
    EXPECT_EQ(failed, 1u);
    EXPECT_EQ(Read("a.txt"), "old a");
    EXPECT_EQ(Read("b.txt"), "old b");
    EXPECT_EQ(Names(), (std::set<std::string>{"a.txt", "b.txt"}));
}

TEST_F(FileReplacementTest, ARenameFailingAfterAnotherTakesBackTheFileAlreadyCreated) {
    // A folder that turns read-only between the writing and the commit refuses the
    // rename; only an unprivileged user is held to that.
    fs::permissions(m_dir, fs::perms::all);
    const std::string first = PathOf("a/new.txt");
    const std::string second = PathOf("b/new.txt");
    const std::string lockedFolder = PathOf("b");
    // The body reports by number: 0 for success and 10 to 14 for the step that failed. An ASSERT
    // macro can't be used in it, because that returns no value.
    const int outcome = talo_test::RunUnprivileged([&] {
        // The folders are made inside the body so that the unprivileged user owns them and may
        // change their modes later.
        if (::mkdir(PathOf("a").c_str(), 0700) != 0 || ::mkdir(lockedFolder.c_str(), 0700) != 0) return 10;
        CFileReplacement one;
        CFileReplacement two;
        if (!one.Begin(first.c_str()) || !two.Begin(second.c_str())) return 11;
        one.File().Write("1", 1);
        two.File().Write("2", 1);
        // Write permission goes only after both files are staged and written, so what fails is
        // giving the second file its name in b.
        if (::chmod(lockedFolder.c_str(), 0500) != 0) return 12;
        // The order matters: a/new.txt is created first, and the failure at index 1 then has to
        // undo it.
        CFileReplacement* const both[] = {&one, &two};
        std::size_t failed = 99;
        if (CFileReplacement::CommitAll(both, &failed)) return 13;
        ::chmod(lockedFolder.c_str(), 0700);
        return failed == 1 ? 0 : 14;
    });
    EXPECT_EQ(outcome, 0);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::is_empty(PathOf("a")));
}

// Runs body in a child process that sees an empty /proc, where unnamed files cannot be
// linked and the replacement falls back to named temporary files; -1 when such a
// child cannot be made here (it needs root).
int WithoutProc(const std::function<int()>& body) {
    if (!talo_test::RunningAsRoot()) return -1;
    // The mounts are changed in a child with its own mount namespace, so the test program keeps
    // its /proc.
    const pid_t child = ::fork();
    if (child == 0) {
        // The mounts are made private before /proc is covered; with shared propagation the empty
        // tmpfs could spread to the parent's namespace.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", "/proc", "tmpfs", MS_NOSUID | MS_NODEV, "size=4k") != 0) {
            ::_exit(255);
        }
        ::_exit(body() & 0xFF);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    // 255 is kept for a failed setup, so a body must not return it. Other results from 0 to 254
    // arrive unchanged: a 17 from the body comes out as 17.
    return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

TEST_F(FileReplacementTest, WithoutUnnamedFilesANamedTemporaryIsStagedAndRemovedOnEveryPath) {
    Put("kept.txt", "kept");
    const int outcome = WithoutProc([&] {
        {
            // One replacement has an existing target and one a new name, so the removal is tried
            // on both kinds. Their destructors then run with the staged files already gone.
            CFileReplacement replacing;
            CFileReplacement creating;
            if (!replacing.Begin(PathOf("kept.txt").c_str()) || !creating.Begin(PathOf("new.txt").c_str())) return 10;
            if (Temporaries({"kept.txt"}).size() != 2u) return 11;
            // What a signal handler does: the named files go, the targets stay.
            CFileReplacement::RemoveStagedFiles();
            if (Names() != std::set<std::string>{"kept.txt"} || Read("kept.txt") != "kept") return 12;
            if (replacing.Commit()) return 13;  // what was removed cannot be committed
        }
        CFileReplacement replacement;
        if (!replacement.Begin(PathOf("kept.txt").c_str())) return 14;
        replacement.File().Write("new", 3);
        // Exactly one extra name also shows that the two replacements of the block above left
        // nothing behind.
        if (Temporaries({"kept.txt"}).size() != 1u) return 15;
        if (!replacement.Commit()) return 16;
        return Read("kept.txt") == "new" && Names() == std::set<std::string>{"kept.txt"} ? 0 : 17;
    });
    if (outcome == -1) GTEST_SKIP() << "a mount namespace without /proc needs root";
    EXPECT_EQ(outcome, 0);
}

TEST_F(FileReplacementTest, AProcessKilledBeforeCommitLeavesTheFolderAsItWas) {
    // SIGKILL cannot be caught: nothing of ours may have a name until Commit links it.
    enum class Point { AfterBegin, HalfWritten, AllWrittenAndFlushed };
    struct Case {
        const char* name;
        bool replacing;
        Point point;
    };
    const Case cases[] = {
        {"replacing, killed while staging", true, Point::AfterBegin},
        {"replacing, killed while writing", true, Point::HalfWritten},
        {"replacing, killed before the rename", true, Point::AllWrittenAndFlushed},
        {"creating, killed while writing", false, Point::HalfWritten},
        {"creating, killed before the link", false, Point::AllWrittenAndFlushed},
    };
    // One mebibyte, written in two halves of 524288 bytes, so that the second case dies with half
    // of its contents staged.
    const std::string contents(1 << 20, 'n');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.replacing) Put("target.bin", "old");
        // The listing is taken before the fork. It holds target.bin when replacing and is empty
        // when creating, and the same must be found after the kill.
        const std::set<std::string> before = Names();
        const pid_t child = ::fork();
        if (child == 0) {
            CFileReplacement replacement;
            // A failed Begin exits normally with 1, which the WIFSIGNALED check in the parent
            // turns into a test failure.
            if (!replacement.Begin(PathOf("target.bin").c_str(), contents.size())) ::_exit(1);
            if (c.point != Point::AfterBegin) replacement.File().Write(contents.data(), contents.size() / 2);
            if (c.point == Point::AllWrittenAndFlushed) {
                replacement.File().Write(contents.data(), contents.size() - contents.size() / 2);
                replacement.File().Flush();
            }
            ::kill(::getpid(), SIGKILL);
            ::_exit(2);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGKILL);
        // No destructor ran in the child, so the folder can only be unchanged if the staged file
        // had no name.
        EXPECT_EQ(Names(), before);
        if (c.replacing) {
            EXPECT_EQ(Read("target.bin"), "old");
        }
        // The next case must start without a target unless it puts one there. Removing a file that
        // does not exist is no error, so the creating cases pass through here too.
        fs::remove(PathOf("target.bin"));
    }
}

}  // namespace
