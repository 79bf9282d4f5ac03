#pragma once
// One plane of a picture shown on its own: the red, green or blue bytes, or the Y, Cb
// or Cr bytes of the image library's exact conversion (CRgbImage::RgbToYCbCr), as a
// grey picture of the same size.

#include <array>

#include "image/RgbImage.h"

enum class PictureChannel { Red, Green, Blue, Y, Cb, Cr };

inline constexpr std::array kPictureChannels{PictureChannel::Red, PictureChannel::Green, PictureChannel::Blue,
                                             PictureChannel::Y,   PictureChannel::Cb,    PictureChannel::Cr};

// The grey picture whose every pixel is (v, v, v), v the channel's byte of the same
// pixel of source.
CRgbImage ChannelPlane(const CRgbImage& source, PictureChannel channel);
