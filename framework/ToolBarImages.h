#pragma once
// The button images of a toolbar: bitmap resource id cut into count images of
// width x height, left to right. Light grey (192, 192, 192), the strip's background,
// becomes transparent so the bar's own background shows through.
//
// The framework reads no image file itself: the program registers the decoder that
// turns a bitmap resource (a whole BMP file) into its picture.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <QImage>
#include <QPixmap>

// The picture of a BMP file, or nullopt when it cannot be read.
using BitmapDecoder = std::function<std::optional<QImage>(std::span<const std::uint8_t> bmpFile)>;

// Sets the decoder (empty to remove it) and returns the previous one. Without one no
// strip loads, and so no toolbar.
BitmapDecoder SetToolBarBitmapDecoder(BitmapDecoder decoder);

std::optional<std::vector<QPixmap>> LoadToolBarImages(unsigned bitmapId, int width, int height, int count);
