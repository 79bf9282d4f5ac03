// The band reading of codecs that read a picture only whole.

#include "formats/ImageCodec.h"
#include "image/RgbImage.h"

// Decodes the whole picture first and starts the sink only on success, so a refused file never
// reaches it. The band points into the local image and is valid only during the Band call.
FormatResult CImageCodec::DecodeBands(CFile& file, const DecodeOptions& options, CBandSink& sink) const {
    CRgbImage image;
    if (FormatResult decoded = Decode(file, options, image); !decoded.IsOk()) return decoded;
    sink.Start(image.GetWidth(), image.GetHeight(), 1);
    sink.Band(0, PictureBand{image.GetPixels(), static_cast<std::size_t>(image.GetStride()),
                             static_cast<std::size_t>(image.GetWidth()), static_cast<std::size_t>(image.GetHeight())});
    return FormatResult::Success();
}
