#pragma once
// PNG pictures for talo-image, through libspng: any PNG in (alpha and 16-bit samples
// are reduced to 8-bit RGB), 24-bit RGB PNG out. The image core itself knows BMP and
// RAW only; this stays with the tool.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image/RgbImage.h"

// True when bytes begin with the eight-byte PNG signature.
bool HasPngSignature(std::span<const std::uint8_t> bytes);

struct PngHeaderInfo {
    bool valid = false;
    std::string reason;  // why not valid
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t bitCount = 0;  // bits per pixel as stored: channels x bit depth
    bool interlaced = false;
};

// The header of a PNG in memory, and whether a picture of its size can be read.
PngHeaderInfo InspectPng(std::span<const std::uint8_t> bytes);

// Decodes a PNG in memory into image. False with the cause for a file that is not a
// whole, well-formed PNG or whose picture is larger than a reader takes.
bool DecodePng(std::span<const std::uint8_t> bytes, CRgbImage& image, std::string& cause);

// Encodes image as an 8-bit RGB PNG. False with the cause for an empty picture, which
// PNG cannot hold, or when memory runs out.
bool EncodePng(const CRgbImage& image, std::vector<std::uint8_t>& png, std::string& cause);
