#pragma once
// The image-type code of a name, worked out the plain way, for harnesses to hold
// GetFileType against.

#include <cstdint>
#include <string_view>

// The text after the last '.', ASCII letters lower-cased, compared whole with "bmp"
// and "raw".
std::uint8_t ExpectedFileType(std::string_view name);
