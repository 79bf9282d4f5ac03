/*
 * Appends standard input to the caller's buffer chunk by chunk, growing it before each read and
 * trimming it to what arrived.
 */
#include "cli/StandardStreams.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

constexpr std::size_t kChunkBytes = 1u << 16;

}  // namespace

bool ReadStandardInput(std::vector<std::uint8_t>& bytes, std::size_t upTo, bool& ended, std::string& cause) {
    ended = false;
    // Bytes already held count towards upTo; a buffer that is full on entry returns true with
    // ended still false.
    while (bytes.size() < upTo) {
        const std::size_t used = bytes.size();
        // With upTo 100000 and an empty buffer, a full first read of 65536 leaves 34464 to ask
        // for.
        const std::size_t want = std::min<std::size_t>(kChunkBytes, upTo - used);
        bytes.resize(used + want);
        const ssize_t got = ::read(STDIN_FILENO, bytes.data() + used, want);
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
        if (got == 0) {
            ended = true;
            return true;
        }
    }
    return true;
}
