#pragma once
// The histogram's way of reading a file, in bands, held to the whole decode: the same
// counts, every pixel once.

#include <cstddef>
#include <cstdint>

#include "formats/ImageFormat.h"

class CRgbImage;

// True when the bands of the bytes, read as format by the dispatch with the given pixel
// limit and without whole data, count as picture does, the same file decoded whole.
bool BandsCountAsPicture(const std::uint8_t* data, std::size_t size, ImageFormat format, std::int64_t maxPixels,
                         const CRgbImage& picture);
