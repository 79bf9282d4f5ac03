// An interrupted or killed talo-image leaves no file it staged and dies by the signal.

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

        const pid_t child = ::fork();
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            if (null < 0 || ::chdir(dir.Path().c_str()) != 0) ::_exit(127);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            // As a shell starts it, whatever the test runner ignores (nohup, say).
            for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(signal, SIG_DFL);
            ::execl(TALO_IMAGE_EXE, TALO_IMAGE_EXE, "histogram", "in.bmp", "--charts", "p", nullptr);
            ::_exit(127);
        }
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

}  // namespace
