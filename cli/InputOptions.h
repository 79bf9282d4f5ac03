#pragma once
// The input options the reading commands share: --from TYPE and --size WxH (convert
// and histogram), --max-pixels N (every command that reads a picture).

#include <optional>
#include <string>

#include "cli/ArgParser.h"
#include "cli/ImageInput.h"

inline constexpr OptionSpec kFromOption{"--from", true};
inline constexpr OptionSpec kSizeOption{"--size", true};
inline constexpr OptionSpec kMaxPixelsOption{"--max-pixels", true};

// Sets the tool's pixel limit from --max-pixels when given; false after a usage
// message for a value that is no positive whole number.
bool ApplyMaxPixels(std::string_view command, const CParsedArgs& args);

// The input request for path from --from and --size; empty after a usage message
// (unknown type word, malformed size, RAW without a size, size for a BMP file).
std::optional<InputSpec> InputSpecFromArgs(std::string_view command, const std::string& path, const CParsedArgs& args);
