#pragma once
// A picture as the bytes of a BMP or PNG file, for outputs that are not files of
// their own (standard output).

#include <cstdint>
#include <string>
#include <vector>

#include "cli/FileKind.h"
#include "image/RgbImage.h"

// Encodes image as kind (Bmp or Png) into bytes; false with the cause when it cannot.
// BMP goes through CRgbImage::WriteBmp, the one BMP writer, into an anonymous file in
// memory that no folder shows.
bool EncodeImage(CRgbImage& image, FileKind kind, std::vector<std::uint8_t>& bytes, std::string& cause);
