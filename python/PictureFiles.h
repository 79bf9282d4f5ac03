#pragma once
// Reading and writing pictures for the Python module through the formats' one
// dispatch: the content decides a file's format, a file that ends before its data or
// shrinks while it is read is refused, and a written file replaces its target whole
// (CFileReplacement). Every answer is the formats' result: a code and a cause.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "formats/FormatResult.h"
#include "formats/ImageCodec.h"
#include "formats/ImageFormat.h"
#include "image/RgbImage.h"

// Decodes a whole file held in memory; with a size, as headerless RAW data.
FormatResult DecodePicture(std::span<const std::uint8_t> bytes, CRgbImage& image,
                           const std::optional<RawSize>& rawSize = std::nullopt);

// Reads the file at path; a FIFO, device or folder is refused without waiting on it.
// With a size it is headerless RAW data; a name ending in .raw needs one.
FormatResult ReadPicture(const std::string& path, CRgbImage& image,
                         const std::optional<RawSize>& rawSize = std::nullopt);

// Writes image to path as format: the target keeps its owner and mode, stays behind
// its link, and is never left half written.
FormatResult WritePicture(const std::string& path, CRgbImage& image, ImageFormat format,
                          const EncodeOptions& options = {});
