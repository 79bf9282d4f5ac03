#pragma once
// Output pictures that appear whole or not at all: every picture of a command is
// written beside its target first (CFileReplacement), and only when all are written
// do they take their targets' names. A FIFO or character device target, such as
// /dev/stdout, is written in place. An output named "-" goes to standard output,
// written straight through, in one pass, once every file has been committed.

#include <optional>
#include <span>
#include <string>

#include "formats/ImageCodec.h"
#include "formats/ImageFormat.h"
#include "image/RgbImage.h"
#include "platform/FileReplacement.h"

struct ImageOutput {
    std::string path;
    CRgbImage* image = nullptr;           // writing records the file's offsets in the image
    ImageFormat type = ImageFormat::Bmp;  // a format with a writer
};

struct OutputFailure {
    std::string path;
    std::string cause;  // in the system's words where the system gave a reason
};

// Writes every picture, all or none, through the formats' writers: BMP as a 24-bit
// file, PNG as 8-bit RGB. A picture that its type cannot hold fails before anything
// is written; standard output is written last, in one pass.
// durability says what the commit flushes (see CFileReplacement::CommitAll).
std::optional<OutputFailure> WriteImageFiles(std::span<const ImageOutput> outputs, const EncodeOptions& options = {},
                                             const CFileReplacement::Durability& durability = {});
