#include "cli/OutputFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <unistd.h>
#include <vector>

#include "cli/SignalCleanup.h"
#include "cli/StandardStreams.h"
#include "formats/ImageDispatch.h"
#include "formats/PictureOutput.h"
#include "platform/FileReplacement.h"

namespace {

std::string CauseOf(int error) {
    // The replacement refuses a socket or block device with EINVAL; say what it means.
    if (error == EINVAL) return "not a regular file, FIFO or character device";
    if (error == ENXIO) return "a FIFO that nobody reads";
    // An error of 0 carries no reason, so it is worded as EIO.
    return std::strerror(error != 0 ? error : EIO);
}

// Why a replacement failed, in words; the kinds refused get their own.
std::string CauseOf(const CFileReplacement& replacement, int error) {
    if (error == EINVAL || error == ENXIO) return CauseOf(error);
    return replacement.Cause().empty() ? CauseOf(error) : replacement.Cause();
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

// One file output on its way: its replacement and the picture bound for it.
struct Pending {
    Pending(const ImageOutput& out, CFileReplacement& into, const EncodeOptions& options)
        : output(&out), replacement(&into), picture(*out.image, out.type, options) {}
    const ImageOutput* output;
    CFileReplacement* replacement;
    CPictureOutput picture;
};

// Begins the replacement of one output, its length reserved where it is written into.
std::optional<std::string> BeginOutput(Pending& pending) {
    const FormatResult begun = pending.picture.Begin(*pending.replacement, pending.output->path.c_str());
    if (begun.IsOk()) return std::nullopt;
    if (pending.picture.ReplacementRefused()) return CauseOf(*pending.replacement, errno);
    return begun.cause;
}

// Writes one picture into its replacement's file.
std::optional<std::string> WriteOutput(Pending& pending) {
    try {
        const FormatResult written = pending.picture.Write(*pending.replacement);
        if (!written.IsOk()) return written.cause;
    } catch (const std::bad_alloc&) {
        return std::string("not enough memory");
    }
    return std::nullopt;
}

}  // namespace

std::optional<OutputFailure> WriteImageFiles(std::span<const ImageOutput> outputs, const EncodeOptions& options,
                                             const CFileReplacement::Durability& durability) {
    std::deque<CFileReplacement> replacements;  // a deque keeps each one in place
    std::deque<Pending> pending;
    const ImageOutput* toStandardOutput = nullptr;
    // Every target is begun, its length reserved where it is written into, before any
    // is written: such a file changes as it is written, so it waits for all the others.
    for (const ImageOutput& output : outputs) {
        // Checked before anything is written, so that no output appears for a picture
        // one of them cannot hold.
        if (const FormatResult fits = CheckEncodable(*output.image, output.type); !fits.IsOk())
            return OutputFailure{output.path, fits.cause};
        if (output.path == kStandardStreamName) {
            toStandardOutput = &output;
            continue;
        }
        Pending& next = pending.emplace_back(output, replacements.emplace_back(), options);
        if (auto cause = BeginOutput(next)) return OutputFailure{output.path, *cause};
    }
    std::vector<CFileReplacement*> order;
    std::vector<const ImageOutput*> orderOutput;  // which output each replacement writes
    // Files that are written into come last, after every stream (which may wait for its
    // reader): from their first byte to the commit nothing waits, and a terminating
    // signal is held meanwhile, so that none is left half new and half old.
    enum class Kind { Replaced, Stream, IntoFile };
    const auto kindOf = [](const CFileReplacement& r) {
        return !r.InPlace() ? Kind::Replaced : r.IntoRegularFile() ? Kind::IntoFile : Kind::Stream;
    };
    std::optional<CSignalsHeld> held;
    for (const Kind kind : {Kind::Replaced, Kind::Stream, Kind::IntoFile}) {
        for (Pending& p : pending) {
            if (kindOf(*p.replacement) != kind) continue;
            if (kind == Kind::IntoFile && !held) held.emplace();
            if (auto cause = WriteOutput(p)) return OutputFailure{p.output->path, *cause};
            order.push_back(p.replacement);
            orderOutput.push_back(p.output);
        }
    }
    std::size_t failed = 0;
    if (!CFileReplacement::CommitAll(order, &failed, durability)) {
        return OutputFailure{orderOutput[failed]->path, CauseOf(*order[failed], errno)};
    }
    held.reset();
    if (toStandardOutput != nullptr) {
        if (const auto cause = WriteToStandardOutput(*toStandardOutput, options))
            return OutputFailure{kStandardStreamName, *cause};
    }
    return std::nullopt;
}
