#pragma once
// What the formats suites share: a picture compared with raw RGB reference bytes, and
// files read through the dispatch from bytes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/ImageDispatch.h"
#include "image/RgbImage.h"

namespace talo_test {

// Pixels of image that differ from reference (RGB, top row first); -1 for another size.
std::int64_t CountWrongPixels(const CRgbImage& image, const std::vector<std::uint8_t>& reference, std::int32_t width,
                              std::int32_t height);

// True when every row's padding is 0, as a BMP file would write it out.
bool PaddingIsBlank(const CRgbImage& image);

// The bytes decoded through the dispatch (the content decides), as a file of that
// name would be.
FormatResult DecodeBytes(const std::vector<std::uint8_t>& bytes, CRgbImage& image, const DecodeOptions& options = {},
                         const std::string& name = {});

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path);

// A small colourful picture: every pixel differs from its neighbours.
CRgbImage Sample(std::int32_t width, std::int32_t height);

// image written as format by the formats' writer, as the bytes of the file.
std::vector<std::uint8_t> EncodeBytes(CRgbImage& image, ImageFormat format, const EncodeOptions& options = {});

}  // namespace talo_test
