/*
 * Stages each picture through its own CFileReplacement, then commits them all in one call. An
 * early return destroys the replacements before CommitAll has run, and the failure it returns
 * pairs the path at fault with a cause in words.
 */
#include "cli/OutputFiles.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <new>
#include <vector>

#include "framework/core/FileReplacement.h"

namespace {

std::string CauseOf(int error) {
    // The replacement refuses a socket or block device with EINVAL; say what it means.
    if (error == EINVAL) return "not a regular file, FIFO or character device";
    if (error == ENXIO) return "a FIFO that nobody reads";
    // An error of 0 carries no reason, so it is worded as EIO.
    return std::strerror(error != 0 ? error : EIO);
}

}  // namespace

std::optional<OutputFailure> WriteBmpFiles(std::span<const BmpOutput> outputs) {
    std::deque<CFileReplacement> replacements;  // a deque keeps each one in place
    std::vector<CFileReplacement*> order;
    for (const BmpOutput& output : outputs) {
        CFileReplacement& replacement = replacements.emplace_back();
        if (!replacement.Begin(output.path.c_str())) return OutputFailure{output.path, CauseOf(errno)};
        try {
            if (!output.image->WriteBmp(replacement.File())) {
                return OutputFailure{output.path, "the picture is too large for a BMP file"};
            }
        } catch (const CFileException& error) {
            return OutputFailure{output.path, CauseOf(error.GetCause())};
        } catch (const std::bad_alloc&) {
            return OutputFailure{output.path, "not enough memory"};
        }
        // One pointer per output, in the same order, so the index CommitAll stores in failed also
        // picks the right entry of outputs.
        order.push_back(&replacement);
    }
    std::size_t failed = 0;
    if (!CFileReplacement::CommitAll(order, &failed)) return OutputFailure{outputs[failed].path, CauseOf(errno)};
    return std::nullopt;
}
