#include "cli/OutputFiles.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <new>
#include <vector>

#include "cli/ImageEncoding.h"
#include "cli/PngCodec.h"
#include "cli/StandardStreams.h"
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

struct Pending {
    const ImageOutput* output = nullptr;
    CFileReplacement* replacement = nullptr;
    std::vector<std::uint8_t> png;  // a PNG is encoded first, to know its length
};

// Writes one picture into its replacement's file; the cause when that fails.
std::optional<std::string> WritePicture(const Pending& pending) {
    CFile& file = pending.replacement->File();
    try {
        if (pending.output->type == FileKind::Png) {
            file.Write(pending.png.data(), pending.png.size());
            return std::nullopt;
        }
        if (!pending.output->image->WriteBmp(file)) return std::string("the picture is too large for a BMP file");
        return std::nullopt;
    } catch (const CFileException& error) {
        return CauseOf(error.GetCause());
    } catch (const std::bad_alloc&) {
        return std::string("not enough memory");
    }
}

}  // namespace

std::optional<OutputFailure> WriteImageFiles(std::span<const ImageOutput> outputs) {
    std::deque<CFileReplacement> replacements;  // a deque keeps each one in place
    std::vector<Pending> pending;
    std::vector<std::uint8_t> forStandardOutput;
    bool toStandardOutput = false;
    // Every target is begun, its length reserved, before any is written: a file that
    // is written into changes as it is written, so it waits until all others are ready.
    for (const ImageOutput& output : outputs) {
        if (output.path == kStandardStreamName) {
            std::string cause;
            if (!EncodeImage(*output.image, output.type, forStandardOutput, cause)) {
                return OutputFailure{output.path, cause};
            }
            toStandardOutput = true;
            continue;
        }
        Pending& next = pending.emplace_back();
        next.output = &output;
        std::uint64_t length = 0;
        try {
            if (output.type == FileKind::Png) {
                std::string cause;
                if (!EncodePng(*output.image, next.png, cause)) return OutputFailure{output.path, cause};
                length = next.png.size();
            } else {
                length = output.image->GetBmpFileLength();
            }
        } catch (const std::bad_alloc&) {
            return OutputFailure{output.path, "not enough memory"};
        }
        next.replacement = &replacements.emplace_back();
        if (!next.replacement->Begin(output.path.c_str(), length)) {
            return OutputFailure{output.path, CauseOf(*next.replacement, errno)};
        }
    }
    std::vector<CFileReplacement*> order;
    std::vector<const ImageOutput*> orderOutput;  // which output each replacement writes
    for (const bool inPlace : {false, true}) {
        for (const Pending& p : pending) {
            if (p.replacement->InPlace() != inPlace) continue;
            if (const auto cause = WritePicture(p)) return OutputFailure{p.output->path, *cause};
            order.push_back(p.replacement);
            orderOutput.push_back(p.output);
        }
    }
    std::size_t failed = 0;
    if (!CFileReplacement::CommitAll(order, &failed)) {
        return OutputFailure{orderOutput[failed]->path, CauseOf(*order[failed], errno)};
    }
    std::string cause;
    if (toStandardOutput && !WriteStandardOutput(forStandardOutput, cause)) {
        return OutputFailure{kStandardStreamName, cause};
    }
    return std::nullopt;
}
