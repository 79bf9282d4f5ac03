/*
 * Runs the tool in a child process and turns what it leaves behind, an exit status and text files,
 * into values that tests compare. One path forks and execs directly, so arguments reach the tool
 * without any shell quoting; the other builds a shell line around strace and cuts its log down to
 * call names. Both keep their own files in a scratch directory apart from the one under test.
 */
#include "tests/cli/ToolRun.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/FileBytes.h"
#include "tests/support/ScratchDir.h"

namespace {

constexpr unsigned kToolSeconds = 30;

}  // namespace

ToolResult RunTool(const std::vector<std::string>& args, const std::filesystem::path& dir,
                   const std::string& stdoutPath, const std::string& stdinPath) {
    // The captures live outside dir, so that tests can list dir exactly.
    const talo_test::ScratchDir capture;
    // A relative stdoutPath is opened before the chdir below, so it counts from the test's own
    // working directory; a relative stdinPath is opened after it and counts from dir.
    const std::string outPath = stdoutPath.empty() ? (capture.Path() / "out").string() : stdoutPath;
    const std::string errPath = (capture.Path() / "err").string();

    std::vector<std::string> words{TALO_IMAGE_EXE};
    words.insert(words.end(), args.begin(), args.end());
    // The pointers lead into words, which must not change from here until execv; the null entry
    // ends the list as execv requires.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Setup failures end with 127, as a failed execv does. _exit keeps the child from flushing
        // stdio buffers copied from the test process.
        if (out < 0 || err < 0 || ::chdir(dir.c_str()) != 0) ::_exit(127);
        if (!stdinPath.empty()) {
            const int in = ::open(stdinPath.c_str(), O_RDONLY);
            if (in < 0 || ::dup2(in, STDIN_FILENO) < 0) ::_exit(127);
        }
        // The alarm outlives exec: a run that blocks (on a FIFO, say) ends by SIGALRM
        // and fails its test instead of stalling the suite.
        ::alarm(kToolSeconds);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ToolResult result;
    int wstatus = 0;
    if (child < 0 || ::waitpid(child, &wstatus, 0) != child) return result;
    // A run ended by a signal, the alarm included, keeps the default status -1, yet its captured
    // text is still read.
    if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    if (stdoutPath.empty()) result.out = talo_test::ReadText(outPath);
    result.err = talo_test::ReadText(errPath);
    return result;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> TracedCalls(const std::filesystem::path& dir, const std::vector<std::string>& args,
                                     const std::string& calls) {
    const talo_test::ScratchDir logDir;
    const std::string log = (logDir / "calls").string();
    // LeakSanitizer cannot stop a traced process; a sanitizer build runs without it here.
    std::string command = "cd '" + dir.string() + "' && ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o '" + log +
                          "' -e trace=" + calls + " " TALO_IMAGE_EXE;
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " >/dev/null 2>&1";
    // strace passes on the exit status of the program it traces, so a run in which the tool fails
    // also gives an empty list.
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(log);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        const std::size_t open = line.find('(');
        // With -f a line may start with a process id: "1234 fsync(3) = 0" has start 5 and open 10,
        // which gives "fsync". Lines without a parenthesis are skipped.
        const std::size_t start = line.find_first_not_of("0123456789 ");
        if (open != std::string::npos && start != std::string::npos) names.push_back(line.substr(start, open - start));
    }
    return names;
}
