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
#include "platform/FileReplacement.h"

namespace {

std::string CauseOf(int error) {
    // The replacement refuses a socket or block device with EINVAL; say what it means.
    if (error == EINVAL) return "not a regular file, FIFO or character device";
    if (error == ENXIO) return "a FIFO that nobody reads";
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

// One file output on its way: its replacement and, where the picture had to be
// encoded before its length was known, the encoded file in memory.
struct Pending {
    const ImageOutput* output = nullptr;
    CFileReplacement* replacement = nullptr;
    CFile encoded;
};

// Encodes the picture into an anonymous file in memory, to learn its length.
std::optional<std::string> EncodeIntoMemory(const ImageOutput& output, const EncodeOptions& options, CFile& memory) {
    if (!memory.OpenMemory(output.path.c_str())) return CauseOf(errno);
    const FormatResult written = EncodeImage(*output.image, output.type, options, memory);
    if (!written.IsOk()) return written.cause;
    return std::nullopt;
}

// Begins the replacement of one output. The length is known beforehand for BMP; a
// target that must be written into needs it for the others too, which are then
// encoded into memory first.
std::optional<std::string> BeginOutput(Pending& pending, const EncodeOptions& options) {
    const ImageOutput& output = *pending.output;
    CFileReplacement& replacement = *pending.replacement;
    std::optional<std::uint64_t> length;
    if (output.type == ImageFormat::Bmp) length = output.image->GetBmpFileLength();
    if (replacement.Begin(output.path.c_str(), length)) return std::nullopt;
    if (!replacement.NeedsLength()) return CauseOf(replacement, errno);
    if (auto cause = EncodeIntoMemory(output, options, pending.encoded)) return cause;
    try {
        length = pending.encoded.GetLength();
    } catch (const CFileException& error) {
        return CauseOf(error.GetCause());
    }
    if (replacement.Begin(output.path.c_str(), length)) return std::nullopt;
    return CauseOf(replacement, errno);
}

// Writes one picture into its replacement's file: encoded there, or copied from memory.
std::optional<std::string> WriteOutput(Pending& pending, const EncodeOptions& options) {
    CFile& target = pending.replacement->File();
    if (!pending.encoded.IsOpen()) {
        const FormatResult written = EncodeImage(*pending.output->image, pending.output->type, options, target);
        if (!written.IsOk()) return written.cause;
        return std::nullopt;
    }
    try {
        std::vector<std::uint8_t> chunk(1u << 20);
        pending.encoded.SeekToBegin();
        for (std::size_t got; (got = pending.encoded.Read(chunk.data(), chunk.size())) != 0;)
            target.Write(chunk.data(), got);
    } catch (const CFileException& error) {
        return CauseOf(error.GetCause());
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
        Pending& next = pending.emplace_back();
        next.output = &output;
        next.replacement = &replacements.emplace_back();
        if (auto cause = BeginOutput(next, options)) return OutputFailure{output.path, *cause};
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
            if (auto cause = WriteOutput(p, options)) return OutputFailure{p.output->path, *cause};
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
