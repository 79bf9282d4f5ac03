/*
 * Checks a BMP file's headers first, then decodes the picture from the same open file and puts
 * into words how its pixels are stored.
 */
#include "app/PictureFacts.h"

#include "image/BmpHeaderCheck.h"
#include "image/RgbImage.h"
#include "platform/File.h"

namespace {

std::string DescribeEncoding(const BmpHeaderInfo& header) {
    const std::string text = "BMP " + std::to_string(header.bitCount) + "비트";
    switch (header.encoding) {
        case BmpEncoding::Indexed: return text + " 팔레트";
        case BmpEncoding::Rle8: return text + " RLE8";
        case BmpEncoding::Rle4: return text + " RLE4";
        case BmpEncoding::TrueColour: return text;
        case BmpEncoding::BitMasks: return text + " 비트 마스크";
    }
    return text;
}

}  // namespace

bool ReadPictureFile(const std::string& path, CRgbImage& picture, std::string& storedEncoding) {
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead)) return false;
    const BmpHeaderInfo header = ReadBmpHeaders(file);
    if (header.verdict != BmpVerdict::Accepted) return false;
    // The header check has read from this file, so decoding has to start again at its first byte.
    file.SeekToBegin();
    if (!picture.LoadBmp(file)) return false;
    // Set only once decoding has succeeded; on a refusal the caller's text stays as it was.
    storedEncoding = DescribeEncoding(header);
    return true;
}
