/*
 * Builds one list of inputs from two sources: GatherInputs copies the names given directly, has
 * ReadList fetch the text of a list file and SplitNameList cut it into names, and appends those.
 * The checks on "-" and on an empty result come last, since either source can cause them. Failures
 * are reported here, so a caller has just the status to pass on.
 */
#include "cli/InputList.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "cli/Diagnostics.h"
#include "cli/ExitStatus.h"
#include "cli/StandardStreams.h"

namespace {

// A list is text, not a picture, yet no list may make the tool read for ever from a
// device: a cap far above any real list of names.
constexpr std::size_t kMaxListBytes = std::size_t{1} << 30;

bool ReadAll(int fd, std::string& text, std::string& cause) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A signal that arrives before any data is no error: the read is tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            cause = std::strerror(errno);
            return false;
        }
        if (got == 0) return true;
        // Checked before appending, so text never grows past the cap; a list of exactly 1 GiB
        // still passes.
        if (text.size() + static_cast<std::size_t>(got) > kMaxListBytes) {
            cause = "the list holds more than 1 GiB";
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

// The list's text. A FIFO (a shell's <(...)) is opened without waiting for a writer;
// then one with no writer reads as empty instead of blocking.
bool ReadList(const std::string& path, std::string& text, std::string& cause) {
    if (path == kStandardStreamName) return ReadAll(STDIN_FILENO, text, cause);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        cause = std::strerror(errno);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    // Blocking mode is restored before the first read; otherwise a FIFO whose writer is slow would
    // fail with EAGAIN instead of being waited for.
    const bool read = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && ReadAll(fd, text, cause);
    // ReadAll sets its own cause, so an empty one means fcntl failed. errno is read before close,
    // which may change it.
    if (!read && cause.empty()) cause = std::strerror(errno);
    ::close(fd);
    return read;
}

}  // namespace

std::vector<std::string> SplitNameList(std::string_view text) {
    const char separator = text.find('\0') != std::string_view::npos ? '\0' : '\n';
    std::vector<std::string> names;
    std::size_t start = 0;
    // With "a\n\nb" (size 4), end is 1, 2 and 4: "a" is taken, the empty line skipped, "b" taken,
    // and start = 5 ends the loop. The last name thus needs no separator after it.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start) names.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

int GatherInputs(std::string_view command, const std::vector<std::string>& names,
                 const std::optional<std::string>& filesFrom, std::vector<std::string>& inputs) {
    inputs = names;
    if (filesFrom) {
        if (filesFrom->empty()) return ReportUsage(command, "--files-from needs a FILE (or - for standard input)");
        std::string text;
        std::string cause;
        if (!ReadList(*filesFrom, text, cause)) {
            ReportCannotRead(*filesFrom, cause);
            return kExitFailure;
        }
        const std::vector<std::string> listed = SplitNameList(text);
        inputs.insert(inputs.end(), listed.begin(), listed.end());
    }
    // Names are compared as text, so "./-" counts as an ordinary file.
    const auto standardInputs = std::count(inputs.begin(), inputs.end(), std::string(kStandardStreamName));
    if (filesFrom && *filesFrom == kStandardStreamName && standardInputs > 0) {
        return ReportUsage(command, "standard input holds the list of --files-from -, so '-' cannot be an input too");
    }
    if (standardInputs > 1) return ReportUsage(command, "'-' (standard input) can be given only once");
    if (inputs.empty())
        return ReportUsage(command, filesFrom ? "the list of --files-from names no input" : "needs an IN");
    return kExitSuccess;
}
