#pragma once
// The checks every codec harness makes of one input, whatever the format: a refusal
// says why; an accepted file was accepted by the header check too and has the size it
// declares, blank row padding, the same pixels whether short data is refused or
// filled in, and survives its own writer (pixel for pixel where the format is lossless).

#include <cstddef>
#include <cstdint>

#include "formats/ImageFormat.h"

// -1 (not kept in the corpus) for inputs too large to search with, else 0.
int CheckCodecInput(ImageFormat format, bool lossless, const std::uint8_t* data, std::size_t size);
