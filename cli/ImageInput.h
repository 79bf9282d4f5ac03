#pragma once
// Reading an input picture for the subcommands, with the reason for a refusal in
// words: BMP and RAW through CRgbImage's readers, PNG through libspng. The path "-"
// is standard input, buffered whole and then read from memory by the same readers.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/ArgParser.h"
#include "cli/FileKind.h"
#include "image/BmpHeaderCheck.h"
#include "image/RgbImage.h"

struct InputSpec {
    FileKind type = FileKind::Unknown;  // Unknown: the content decides (PNG signature, else BMP)
    std::optional<ImageSize> rawSize;   // required for RAW
};

// The type an input is read as: the --from word when given, else the file name's
// extension (.bmp, .raw, .png); another name leaves it to the content. Empty when
// the --from word names no readable type.
std::optional<FileKind> InputTypeOf(const std::string& path, const std::optional<std::string>& fromWord);

// Reads path as request says. On refusal returns false and sets cause; the image is then
// unspecified and callers discard it. Causes read like ("not a BMP file (bad signature)", "No such file or directory", ...).
bool ReadImage(const std::string& path, const InputSpec& request, CRgbImage& image, std::string& cause);

// The whole content of a file, or of standard input for "-". False with the cause when
// it cannot be read or holds more than a picture file may.
bool ReadInputBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& cause);

// The BMP reader's verdict on a BMP file in memory.
BmpHeaderInfo InspectBmpBytes(std::span<const std::uint8_t> bytes);

// When an accepted BMP file ends before the pixel rows its headers promise, the
// shortfall in words ("the pixel data ends early: 10 of 30000 bytes"); empty otherwise.
// The core's reader fills such rows with black; the tool refuses the file instead.
std::string BmpShortfall(const BmpHeaderInfo& header, std::uint64_t fileLength);

// Why a file cannot be opened for reading, in the system's words; empty when it can.
std::string OpenFailureCause(const std::string& path);
