/*
 * Maps a picture format to the address of its codec object; Unknown, or a value outside the
 * enumerators, gives null.
 */
#include "formats/Codecs.h"

const CImageCodec* CodecFor(ImageFormat format) {
    switch (format) {
        case ImageFormat::Bmp: return &BmpCodec();
        case ImageFormat::Raw: return &RawCodec();
        case ImageFormat::Png: return &PngCodec();
        case ImageFormat::Jpeg: return &JpegCodec();
        case ImageFormat::Pnm: return &PnmCodec();
        case ImageFormat::Unknown: return nullptr;
    }
    return nullptr;
}
