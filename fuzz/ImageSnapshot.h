#pragma once
// What a harness knows about an image before and after a reader ran on it.

#include <cstdint>
#include <vector>

#include "image/RgbImage.h"

// Every field of an image that a refused load must leave alone.
struct ImageSnapshot {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;
    std::int32_t bytesPerPixel = 0;
    BITMAPFILEHEADER fileHeader{};
    BITMAPINFOHEADER infoHeader{};
    std::vector<std::uint8_t> pixels;

    static ImageSnapshot Take(const CRgbImage& image);
    bool Matches(const CRgbImage& image) const;
};

// A small image with a recognisable byte in every buffer position, padding included.
void FillWithPattern(CRgbImage& image);

// Aborts unless the image is width x height as Create leaves it: stride, buffer size,
// bytes per pixel and the headers that describe the buffer.
void CheckGeometry(const CRgbImage& image, std::int32_t width, std::int32_t height);
