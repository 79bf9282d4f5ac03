#pragma once
// Which type an output is written as: BMP, PNG, JPEG or PNM.

#include <optional>
#include <string>
#include <string_view>

#include "cli/ArgParser.h"
#include "formats/ImageCodec.h"
#include "formats/ImageFormat.h"

// The type of OUT: the --to word when given, else the name's extension; standard
// output ("-") is BMP unless --to says otherwise. Empty after reporting the usage
// problem for command.
std::optional<ImageFormat> OutputTypeFor(std::string_view command, const std::string& path,
                                         const std::optional<std::string>& toWord);

// --png-level fast|default|small: how hard a PNG output is compressed.
inline constexpr OptionSpec kPngLevelOption{"--png-level", true};

// The writers' options from the --png-level word (absent: the default), which only a
// PNG output takes. Empty after reporting the usage problem for command.
std::optional<EncodeOptions> EncodeOptionsFor(std::string_view command, ImageFormat outType,
                                              const std::optional<std::string>& levelWord);
