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

// Writes one picture into its replacement's file; the cause when that fails.
std::optional<std::string> WritePicture(const ImageOutput& output, CFile& file) {
    try {
        if (output.type == FileKind::Png) {
            std::vector<std::uint8_t> png;
            std::string cause;
            if (!EncodePng(*output.image, png, cause)) return cause;
            file.Write(png.data(), png.size());
            return std::nullopt;
        }
        if (!output.image->WriteBmp(file)) return std::string("the picture is too large for a BMP file");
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
    std::vector<CFileReplacement*> order;
    std::vector<std::size_t> orderIndex;  // which output each replacement writes
    std::vector<std::uint8_t> forStandardOutput;
    bool toStandardOutput = false;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const ImageOutput& output = outputs[i];
        if (output.path == kStandardStreamName) {
            std::string cause;
            if (!EncodeImage(*output.image, output.type, forStandardOutput, cause)) {
                return OutputFailure{output.path, cause};
            }
            toStandardOutput = true;
            continue;
        }
        CFileReplacement& replacement = replacements.emplace_back();
        if (!replacement.Begin(output.path.c_str())) return OutputFailure{output.path, CauseOf(errno)};
        if (const auto cause = WritePicture(output, replacement.File())) return OutputFailure{output.path, *cause};
        order.push_back(&replacement);
        orderIndex.push_back(i);
    }
    std::size_t failed = 0;
    if (!CFileReplacement::CommitAll(order, &failed)) {
        return OutputFailure{outputs[orderIndex[failed]].path, CauseOf(errno)};
    }
    std::string cause;
    if (toStandardOutput && !WriteStandardOutput(forStandardOutput, cause)) {
        return OutputFailure{kStandardStreamName, cause};
    }
    return std::nullopt;
}
