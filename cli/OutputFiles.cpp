#include "cli/OutputFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <unistd.h>
#include <vector>

#include "cli/StandardStreams.h"
#include "formats/ImageDispatch.h"
#include "platform/FileReplacement.h"

namespace {

std::string CauseOf(int error) {
    // The replacement refuses a socket or block device with EINVAL; say what it means.
    if (error == EINVAL) return "not a regular file, FIFO or character device";
    if (error == ENXIO) return "a FIFO that nobody reads";
    return std::strerror(error != 0 ? error : EIO);
}

// Writes one picture to standard output in one pass, straight through: no seek, no
// copy of the file in memory. A duplicate of the descriptor is written, so that
// standard output stays open for what follows.
std::optional<std::string> WriteToStandardOutput(const ImageOutput& output, const EncodeOptions& options) {
    if (::isatty(STDOUT_FILENO)) return std::string("standard output is a terminal; redirect it to a file or a pipe");
    // Whatever printf has buffered goes first, so that the picture is not interleaved.
    std::fflush(stdout);
    const int fd = ::dup(STDOUT_FILENO);
    CFile file;
    if (fd < 0 || !file.Attach(fd, kStandardStreamName, true)) {
        if (fd >= 0) ::close(fd);
        return CauseOf(errno);
    }
    const FormatResult written = EncodeImage(*output.image, output.type, options, file);
    if (!written.IsOk()) return written.cause;
    return std::nullopt;
}

}  // namespace

std::optional<OutputFailure> WriteImageFiles(std::span<const ImageOutput> outputs, const EncodeOptions& options,
                                             const CFileReplacement::Durability& durability) {
    std::deque<CFileReplacement> replacements;  // a deque keeps each one in place
    std::vector<CFileReplacement*> order;
    std::vector<std::size_t> orderIndex;  // which output each replacement writes
    const ImageOutput* toStandardOutput = nullptr;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const ImageOutput& output = outputs[i];
        // Checked before anything is written, so that no output appears for a picture
        // one of them cannot hold.
        if (const FormatResult fits = CheckEncodable(*output.image, output.type); !fits.IsOk())
            return OutputFailure{output.path, fits.cause};
        if (output.path == kStandardStreamName) {
            toStandardOutput = &output;
            continue;
        }
        CFileReplacement& replacement = replacements.emplace_back();
        if (!replacement.Begin(output.path.c_str())) return OutputFailure{output.path, CauseOf(errno)};
        const FormatResult written = EncodeImage(*output.image, output.type, options, replacement.File());
        if (!written.IsOk()) return OutputFailure{output.path, written.cause};
        order.push_back(&replacement);
        orderIndex.push_back(i);
    }
    std::size_t failed = 0;
    if (!CFileReplacement::CommitAll(order, &failed, durability)) {
        return OutputFailure{outputs[orderIndex[failed]].path, CauseOf(errno)};
    }
    if (toStandardOutput != nullptr) {
        if (const auto cause = WriteToStandardOutput(*toStandardOutput, options))
            return OutputFailure{kStandardStreamName, *cause};
    }
    return std::nullopt;
}
