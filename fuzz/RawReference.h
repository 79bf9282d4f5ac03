#pragma once
// An independent reading of a RAW file's bytes for harnesses to hold LoadRaw against.

#include <cstddef>
#include <cstdint>

#include "image/RgbImage.h"

// Aborts unless image holds width x height grey pixels taken from data top row first;
// pixels past the end of a non-empty file repeat its last byte.
void CheckRawPicture(const std::uint8_t* data, std::size_t size, std::int32_t width, std::int32_t height,
                     const CRgbImage& image);
