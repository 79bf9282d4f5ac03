#pragma once
// Test helpers for cases that depend on who runs them, and a bound on cases that could
// hang.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace talo_test {

constexpr uid_t kNobody = 65534;  // uid and gid of the user "nobody"

inline bool RunningAsRoot() { return ::geteuid() == 0; }

// Runs body as an unprivileged user and returns its result (0-255). As root, body runs
// in a child process switched to uid and gid 65534, as setpriv would do it, so that
// permission checks apply as they do for an ordinary user; otherwise it runs here.
// -1 when the child could not switch or did not end normally.
inline int RunUnprivileged(const std::function<int()>& body) {
    if (!RunningAsRoot()) return body();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
            ::setresuid(kNobody, kNobody, kNobody) != 0) {
            ::_exit(255);
        }
        ::_exit(body() & 0xFF);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    const int result = WEXITSTATUS(status);
    return result == 255 ? -1 : result;
}

// Ends the test process with SIGALRM when the scope is not left within seconds, so
// that a read or open that blocks fails the test instead of stalling the suite.
class HangGuard {
public:
    explicit HangGuard(unsigned seconds) { ::alarm(seconds); }
    ~HangGuard() { ::alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

}  // namespace talo_test
