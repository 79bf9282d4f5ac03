#pragma once
// Which type an output is written as: BMP, PNG, JPEG or PNM.

#include <optional>
#include <string>
#include <string_view>

#include "formats/ImageFormat.h"

// The type of OUT: the --to word when given, else the name's extension; standard
// output ("-") is BMP unless --to says otherwise. Empty after reporting the usage
// problem for command.
std::optional<ImageFormat> OutputTypeFor(std::string_view command, const std::string& path,
                                         const std::optional<std::string>& toWord);
