#pragma once
// Output pictures that appear whole or not at all: every picture of a command is
// written beside its target first (CFileReplacement), and only when all are written
// do they take their targets' names. A FIFO or character device target, such as
// /dev/stdout, is written in place.

#include <optional>
#include <span>
#include <string>

#include "image/RgbImage.h"

struct BmpOutput {
    std::string path;
    CRgbImage* image = nullptr;  // writing records the file's offsets in the image
};

struct OutputFailure {
    std::string path;
    std::string cause;  // in the system's words where the system gave a reason
};

// Writes every picture as a 24-bit BMP file, all or none.
std::optional<OutputFailure> WriteBmpFiles(std::span<const BmpOutput> outputs);
