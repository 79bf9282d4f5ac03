#pragma once
// Which type an output file is written as. The image core writes BMP only.

#include <optional>
#include <string>
#include <string_view>

// True when OUT is to be written as BMP: --to bmp, or the name ends in .bmp. Otherwise
// reports the usage problem for command and returns false.
bool CheckBmpOutput(std::string_view command, const std::string& path, const std::optional<std::string>& toWord);
