#pragma once
// Reading and writing pictures for the Python module, with the reason for a refusal
// in words: BMP through CRgbImage's reader, PNG through libspng (talo_png), by the
// content (the PNG signature, else BMP). Writing replaces the file whole or not at all.

#include <cstdint>
#include <span>
#include <string>

#include "image/RgbImage.h"

enum class PictureType { Bmp, Png };

// The type a word ("bmp", "PNG") or a file name's extension names; false when neither does.
bool PictureTypeOfName(const std::string& nameOrWord, PictureType& type);

// Decodes a whole file held in memory. False with the cause when it is refused.
bool DecodePicture(std::span<const std::uint8_t> bytes, CRgbImage& image, std::string& cause);

// Reads the file at path whole and decodes it; a FIFO, device or folder is refused.
bool ReadPicture(const std::string& path, CRgbImage& image, std::string& cause);

// Writes image to path as type through the one file replacement: the target keeps its
// owner and mode, stays behind its link, and is never left half written.
bool WritePicture(const std::string& path, CRgbImage& image, PictureType type, std::string& cause);
