#pragma once
// The input options that convert and histogram share: --from bmp|raw|png and --size WxH.

#include <optional>
#include <string>

#include "cli/ArgParser.h"
#include "cli/ImageInput.h"

inline constexpr OptionSpec kFromOption{"--from", true};
inline constexpr OptionSpec kSizeOption{"--size", true};

// The input request for path from --from and --size; empty after a usage message
// (unknown type word, malformed size, RAW without a size, size for a BMP file).
std::optional<InputSpec> InputSpecFromArgs(std::string_view command, const std::string& path, const CParsedArgs& args);
