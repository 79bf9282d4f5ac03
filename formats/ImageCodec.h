#pragma once
// The interface every format's codec keeps: Inspect tells what a file holds from its
// header, Decode reads it into a picture, Encode writes a picture. Each reads or writes
// from the file's current position (its start, for a whole file) and answers with a
// FormatResult; errors of the file layer and allocation failures are turned into
// codes by the dispatch (formats/ImageDispatch.h), which callers normally go through.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "formats/FormatResult.h"
#include "formats/ImageFormat.h"

class CFile;
class CRgbImage;

struct RawSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct DecodeOptions {
    // The most pixels a picture may have; 0 leaves only the buffer's own limit.
    std::int64_t maxPixels = 0;
    // Refuse a file that ends before the pixel data its header promises (Truncated)
    // or that shrinks while it is read (Shortened). Without it, BMP and RAW keep the
    // image core's rules: what a short file lacks is black (RAW repeats its last byte).
    bool wholeData = false;
    // The size of headerless RAW data; RAW without it is NeedsSize.
    std::optional<RawSize> rawSize;
    // Only the verdict is wanted: the data is decoded and checked as for a picture, but
    // every row goes into one, so the image ends up one row high and the memory is a
    // row's (a progressive JPEG still needs its coefficients). BMP and RAW, which their
    // headers judge whole, read nothing.
    bool verifyOnly = false;
};

// How hard the PNG writer compresses. Fast and Default suit photos: zlib's run-length
// strategy behind the cheaper row filters (none, up, average: Fast) or the average
// and Paeth filters (Default), the better one taken for each row; Small tries every
// filter for each row and zlib's level 9, for screenshots and charts, several times
// slower.
enum class PngLevel { Fast, Default, Small };

struct EncodeOptions {
    int quality = 90;          // JPEG, 1 to 100
    bool progressive = false;  // JPEG: progressive scans instead of one baseline scan
    PngLevel pngLevel = PngLevel::Default;
};

// What a file holds as stored, as far as its header tells.
struct ImageFacts {
    ImageFormat format = ImageFormat::Unknown;
    // As stored: a top-down BMP's height is negative. A JPEG's are the picture's, after
    // its EXIF orientation (which its encoding names).
    std::optional<std::int64_t> width, height;
    std::optional<int> bitCount;  // bits per pixel as stored
    std::string encoding;         // "none", "RLE8", "deflate", "baseline", ...
    bool alphaIgnored = false;    // the file has alpha, which pictures drop
};

// A band of a picture's rows as a band reader hands it on: rows rows of width stored
// pixels (blue, green, red), stride bytes apart, in no promised order.
struct PictureBand {
    const std::uint8_t* pixels = nullptr;
    std::size_t stride = 0;
    std::size_t width = 0;
    std::size_t rows = 0;
};

// Takes a picture in bands. Start comes once, before any band, with the picture's size
// and the number of workers; each Band call names its worker, below that number, and
// different workers' calls may run at once.
class CBandSink {
public:
    virtual ~CBandSink() = default;
    virtual void Start(std::int32_t width, std::int32_t height, std::size_t workers) = 0;
    virtual void Band(std::size_t worker, const PictureBand& band) = 0;
};

class CImageCodec {
public:
    virtual ~CImageCodec() = default;
    virtual ImageFormat Format() const = 0;
    // The header's facts, and whether Decode with these options would take the file
    // as far as the header shows.
    virtual FormatResult Inspect(CFile& file, const DecodeOptions& options, ImageFacts& facts) const = 0;
    // Reads the picture. On refusal the image is unspecified, and callers discard it.
    virtual FormatResult Decode(CFile& file, const DecodeOptions& options, CRgbImage& image) const = 0;
    // Reads the picture as Decode does, handed to sink in bands. This one decodes the
    // whole picture and hands it on as one band; a codec that can read in bands keeps
    // no more than a band a worker.
    virtual FormatResult DecodeBands(CFile& file, const DecodeOptions& options, CBandSink& sink) const;
    // Writes the picture whole into file. Writing records the file's offsets in a
    // BMP picture's headers, hence the non-const image.
    virtual FormatResult Encode(CRgbImage& image, const EncodeOptions& options, CFile& file) const = 0;
};

// The codec of a format; null for Unknown.
const CImageCodec* CodecFor(ImageFormat format);

// The picture-size checks every decoder makes before allocating: the buffer's own
// limit and the caller's maxPixels. Ok, or TooLarge with the size in the cause.
FormatResult CheckPictureSize(std::int64_t width, std::int64_t height, const DecodeOptions& options);
