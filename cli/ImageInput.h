#pragma once
// Reading an input picture for the subcommands, with the reason for a refusal in
// words: BMP and RAW through CRgbImage's readers, PNG through libspng. The path "-"
// is standard input, buffered whole and then read from memory by the same readers.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/ArgParser.h"
#include "cli/FileKind.h"
#include "platform/File.h"
#include "image/BmpHeaderCheck.h"
#include "image/RgbImage.h"

struct InputSpec {
    FileKind type = FileKind::Unknown;  // Unknown: the content decides (PNG signature, else BMP)
    std::optional<ImageSize> rawSize;   // required for RAW
};

// The type an input is read as: the --from word when given, else the file name's
// extension (.bmp, .raw, .png); another name, and "-", leave it to the content. Empty
// when the --from word names no readable type.
std::optional<FileKind> InputTypeOf(const std::string& path, const std::optional<std::string>& fromWord);

// Reads path as request says, through one descriptor: the size is checked on the file
// being read, before and after the read, so that a file renamed over the input or
// shortened meanwhile is refused rather than read with holes. On refusal returns false
// and sets cause; the image is then unspecified and callers discard it. Causes read like
// ("not a BMP file (bad signature)", "No such file or directory", ...).
bool ReadImage(const std::string& path, const InputSpec& request, CRgbImage& image, std::string& cause);

// When an accepted BMP file ends before the pixel rows its headers promise, the
// shortfall in words ("the pixel data ends early: 10 of 30000 bytes"); empty otherwise.
// The core's reader fills such rows with black; the tool refuses the file instead.
std::string BmpShortfall(const BmpHeaderInfo& header, std::uint64_t fileLength);

// Opens an input as the core's readers do: without blocking, and only a regular file
// or a block device. False with the cause when it cannot be read.
bool OpenInput(const std::string& path, CFile& file, std::string& cause);

// Opens path as OpenInput does, or for "-" reads standard input whole into
// standardInput (which must outlive file) and serves file from it.
bool OpenInputSource(const std::string& path, CFile& file, std::vector<std::uint8_t>& standardInput,
                     std::string& cause);
