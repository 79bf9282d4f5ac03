#pragma once
// The codec of each format, one object each; CodecFor (formats/ImageCodec.h) picks
// among them.

#include "formats/ImageCodec.h"

const CImageCodec& BmpCodec();
const CImageCodec& RawCodec();
const CImageCodec& PngCodec();
const CImageCodec& JpegCodec();
const CImageCodec& PnmCodec();
