#pragma once
// The program's BMP decoder for the framework's bitmap resources (the toolbar strip):
// the bytes of a BMP file read through CRgbImage::LoadBmp, so that the program's own
// reader, with its checks, reads every BMP the program shows.

#include <cstdint>
#include <optional>
#include <span>

#include <QImage>

// The file's picture as 24-bit colour; nullopt when LoadBmp refuses it. Errors of the
// file layer and allocation failures pass through, as they do out of LoadBmp.
std::optional<QImage> DecodeBmp(std::span<const std::uint8_t> bmpFile);
