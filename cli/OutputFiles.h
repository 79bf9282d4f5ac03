#pragma once
// Output pictures that appear whole or not at all: every picture of a command is
// written beside its target first (CFileReplacement), and only when all are written
// do they take their targets' names. A FIFO or character device target, such as
// /dev/stdout, is written in place. An output named "-" goes to standard output,
// written straight through once every file has been committed.

#include <optional>
#include <span>
#include <string>

#include "cli/FileKind.h"
#include "image/RgbImage.h"

struct ImageOutput {
    std::string path;
    CRgbImage* image = nullptr;     // writing records the file's offsets in the image
    FileKind type = FileKind::Bmp;  // Bmp or Png
};

struct OutputFailure {
    std::string path;
    std::string cause;  // in the system's words where the system gave a reason
};

// Writes every picture, all or none: BMP as a 24-bit file through CRgbImage::WriteBmp,
// PNG as 8-bit RGB.
std::optional<OutputFailure> WriteImageFiles(std::span<const ImageOutput> outputs);
