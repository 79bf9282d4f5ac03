// An interrupted or killed talo-image leaves no file it staged and dies by the signal.

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/support/BmpBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Unprivileged.h"

namespace {

using namespace talo_test;

bool HasHiddenName(const talo_test::ScratchDir& dir) {
    for (const std::string& name : dir.Names()) {
        if (name.starts_with(".")) return true;
    }
    return false;
}

// Starts the tool in dir with args, its output and errors to /dev/null and the signals
// a shell leaves at their defaults (whatever the test runner ignores: nohup, say); with
// environment as its whole environment where one is given. Returns the child's pid.
pid_t StartQuietly(const ScratchDir& dir, std::vector<std::string> args, std::vector<std::string> environment = {}) {
    const bool ownEnvironment = !environment.empty();
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    args.insert(args.begin(), TALO_IMAGE_EXE);
    std::vector<char*> argv;
    for (std::string& word : args) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null < 0 || ::chdir(dir.Path().c_str()) != 0) ::_exit(127);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(signal, SIG_DFL);
        if (ownEnvironment) ::execve(TALO_IMAGE_EXE, argv.data(), envp.data());
        else ::execv(TALO_IMAGE_EXE, argv.data());
        ::_exit(127);
    }
    return child;
}

TEST(Signal, InterruptedChartsLeaveNoStagedFileAndTheToolDiesByTheSignal) {
    struct Case {
        const char* name;
        int signal;
        bool readerLeaves;  // the signal comes from the FIFO's reader going away
    };
    const Case cases[] = {
        {"SIGINT", SIGINT, false},
        {"SIGTERM", SIGTERM, false},
        {"SIGHUP", SIGHUP, false},
        {"SIGKILL, which no handler sees", SIGKILL, false},
        {"SIGPIPE: the reader of a FIFO target goes away", SIGPIPE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const talo_test::HangGuard guard(30);
        const talo_test::ScratchDir dir;
        WriteBytes(dir / "in.bmp", Bmp24(2, 1, {{1, 2, 3}, {4, 5, 6}}));
        // The green chart goes to a FIFO that this test opens but never reads: once the
        // pipe is full the tool waits there, with the red chart staged beside its target.
        const std::string fifo = (dir / "p-green.bmp").string();
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);

        const pid_t child = StartQuietly(dir, {"histogram", "in.bmp", "--charts", "p"});
        ASSERT_GT(child, 0);
        // Bytes in the pipe: the red and blue charts are written and staged, without a
        // name, and the green one under way.
        pollfd ready{reader, POLLIN, 0};
        ASSERT_EQ(::poll(&ready, 1, 20000), 1);
        EXPECT_FALSE(HasHiddenName(dir));

        if (c.readerLeaves) {
            ::close(reader);
        } else {
            ASSERT_EQ(::kill(child, c.signal), 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (!c.readerLeaves) ::close(reader);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.signal);
        EXPECT_EQ(dir.Names(), (std::set<std::string>{"in.bmp", "p-green.bmp"}));
    }
}

// Runs the tool in dir with the signal-on-write library preloaded, signals at the first
// write into signalPath, and returns its wait status.
int RunSignalledOnWrite(const ScratchDir& dir, const std::vector<std::string>& args, const std::string& signalPath,
                        int signal, bool again = false) {
    std::vector<std::string> environment{std::string("LD_PRELOAD=") + TALO_SIGNAL_ON_WRITE_LIB,
                                         "TALO_SIGNAL_PATH=" + signalPath,
                                         "TALO_SIGNAL_NUMBER=" + std::to_string(signal), "TALO_THREADS=4",
                                         // A sanitizer runtime would otherwise insist on coming first.
                                         "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"};
    if (again) environment.push_back("TALO_SIGNAL_AGAIN=1");
    const pid_t child = StartQuietly(dir, args, environment);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
    return status;
}

TEST(Signal, AFileWrittenIntoIsWholeWhenASignalComesMidWayAndTheToolThenDies) {
    // A hard-linked target is written into; a signal between its first write and the
    // setting of its length used to leave it half new and half old.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* target;
        const char* reference;  // the same picture written alone, to a new name
        int signal = SIGTERM;
        bool again = false;  // signalled once more at the next write
    };
    const Case cases[] = {
        {"convert to BMP", {"convert", "a.bmp", "t.bmp"}, "t.bmp", "a.bmp"},
        {"convert to PNG, encoded in memory first", {"convert", "a.bmp", "t.png"}, "t.png", "a.png"},
        {"a batch across threads",
         {"convert", "--output-dir", "out", "a.bmp", "b.bmp", "c.bmp", "d.bmp"},
         "out/a.bmp",
         "a.bmp"},
        {"SIGPIPE, raised again by the next write", {"convert", "a.bmp", "t.bmp"}, "t.bmp", "a.bmp", SIGPIPE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const talo_test::HangGuard guard(30);
        const ScratchDir dir;
        std::vector<Rgb> pixels;
        for (int i = 0; i < 7 * 5; ++i) pixels.push_back({static_cast<std::uint8_t>(i * 7), 200, 3});
        for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp"}) WriteBytes(dir / name, Bmp24(7, 5, pixels));
        std::filesystem::create_directory(dir / "ref");
        std::filesystem::create_directory(dir / "out");
        const int made = RunSignalledOnWrite(dir, {"convert", "a.bmp", std::string("ref/") + c.reference}, "", 0);
        ASSERT_TRUE(WIFEXITED(made) && WEXITSTATUS(made) == 0);
        const Bytes expected = ReadBytes(dir / "ref" / c.reference);
        const Bytes old(expected.size() * 3, 0xEE);  // longer, so that a stale tail shows
        WriteBytes(dir / c.target, old);
        std::filesystem::create_hard_link(dir / c.target, dir / "other-name");

        const int status = RunSignalledOnWrite(dir, c.args, (dir / c.target).string(), c.signal, c.again);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.signal);
        EXPECT_EQ(ReadBytes(dir / c.target), expected);
        EXPECT_EQ(std::filesystem::hard_link_count(dir / c.target), 2u);
        EXPECT_EQ(ReadBytes(dir / "other-name"), expected);
        EXPECT_FALSE(HasHiddenName(dir));
    }
}

}  // namespace
