#pragma once
// What the codec harnesses share: the buffer's row padding, and a picture through a
// writer and back through its reader.

#include "formats/ImageFormat.h"
#include "image/RgbImage.h"

// True when every padding byte of every row is 0.
bool PaddingIsBlank(const CRgbImage& image);

// Writes image as format into an anonymous file in memory and reads it back into
// decoded; false when either step refuses.
bool RoundTrip(CRgbImage& image, ImageFormat format, CRgbImage& decoded);
