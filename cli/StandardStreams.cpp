#include "cli/StandardStreams.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "image/ImageLimits.h"

namespace {

static_assert(kMaxInputFileBytes > static_cast<std::uint64_t>(talo::kMaxReaderImageBytes));
constexpr std::size_t kChunkBytes = 1u << 16;

}  // namespace

bool NamesStandardInputTwice(std::span<const std::string> inputs) {
    return std::count(inputs.begin(), inputs.end(), kStandardStreamName) > 1;
}

bool ReadStandardInput(std::vector<std::uint8_t>& bytes, std::string& cause) {
    bytes.clear();
    for (;;) {
        if (bytes.size() + kChunkBytes > kMaxInputFileBytes) {
            cause = "standard input holds more than a picture may";
            return false;
        }
        const std::size_t used = bytes.size();
        bytes.resize(used + kChunkBytes);
        const ssize_t got = ::read(STDIN_FILENO, bytes.data() + used, kChunkBytes);
        if (got < 0 && errno == EINTR) {
            bytes.resize(used);
            continue;
        }
        if (got < 0) {
            cause = std::strerror(errno);
            bytes.resize(used);
            return false;
        }
        bytes.resize(used + static_cast<std::size_t>(got));
        if (got == 0) return true;
    }
}

bool WriteStandardOutput(std::span<const std::uint8_t> bytes, std::string& cause) {
    if (::isatty(STDOUT_FILENO)) {
        cause = "standard output is a terminal; redirect it to a file or a pipe";
        return false;
    }
    // Whatever printf has buffered goes first, so that the picture is not interleaved.
    std::fflush(stdout);
    while (!bytes.empty()) {
        const ssize_t put = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) {
            cause = std::strerror(errno);
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(put));
    }
    return true;
}
