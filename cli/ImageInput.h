#pragma once
// Reading an input picture for the subcommands through the formats' dispatch, with the
// reason for a refusal in words. The path "-" is standard input, whose header is read
// and checked before the rest of it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/ArgParser.h"
#include "formats/ImageCodec.h"
#include "formats/ImageFormat.h"
#include "platform/File.h"

class CRgbImage;

struct InputSpec {
    ImageFormat type = ImageFormat::Unknown;  // Unknown: the content decides
    std::optional<ImageSize> rawSize;         // required for RAW
};

// The type an input is read as: the --from word when given, else RAW for a name
// ending in .raw (headerless data has no signature to show it), else the content's.
// Empty when the --from word names no readable type.
std::optional<ImageFormat> InputTypeOf(const std::string& path, const std::optional<std::string>& fromWord);

// The name the dispatch is given for an input: none for standard input ("-").
std::string_view InputNameFor(const std::string& path);

// The decoding options of a request: whole data only (a tool must not turn a
// truncated file into a picture), the RAW size, and the tool's pixel limit.
DecodeOptions DecodeOptionsFor(const InputSpec& request);

// Reads path as request says, through one descriptor: the size is checked on the file
// being read, before and after the read, so that a file renamed over the input or
// shortened meanwhile is refused rather than read with holes. On refusal returns the
// code and cause; the image is then unspecified and callers discard it.
FormatResult ReadImage(const std::string& path, const InputSpec& request, CRgbImage& image);

// The same, with the cause alone ("not a BMP file (bad signature)", "No such file or
// directory", ...).
bool ReadImage(const std::string& path, const InputSpec& request, CRgbImage& image, std::string& cause);

// Opens path for reading, or for "-" standard input: its first block is read into
// standardInput (which must outlive file) and inspected before anything more is read,
// so that a file the header shows is refused costs no more than that block (a header
// longer than the block is kept whole, up to 16 MiB, and inspected then); file then
// serves that block and reads the rest on from the stream as the decoder asks, in one
// forward pass (a sequential file, whose length is known only at its end). request
// decides the format and options of that check. A regular file redirected to standard
// input, from its start, is read in place.
FormatResult OpenInputSource(const std::string& path, const InputSpec& request, CFile& file,
                             std::vector<std::uint8_t>& standardInput);
