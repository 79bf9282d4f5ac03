#pragma once
// The one way to a picture file's reader and writer. A file is known by its content
// (its signature bytes) first; the name decides only for headerless RAW data. Errors
// of the file layer and allocation failures come back as codes (ReadError,
// OutOfMemory), never as exceptions.

#include <cstdint>
#include <span>
#include <string_view>

#include "formats/ImageCodec.h"

class CFile;
class CRgbImage;

// Opens path for reading as every reader does: without blocking, and only a regular
// file or a block device (NotRegularFile for a FIFO, terminal, socket or folder).
FormatResult OpenImageFile(const char* path, CFile& file);

// The format a file whose first bytes are head is read as: the content's, or RAW when
// the content shows none and the name ends in .raw.
ImageFormat DetectFormat(std::span<const std::uint8_t> head, std::string_view name);

// The facts of the header, and the verdict Decode would reach as far as the header
// shows. format Unknown lets the content decide; the file must be at its start and be
// able to seek back to it.
FormatResult InspectImage(CFile& file, std::string_view name, ImageFormat format, const DecodeOptions& options,
                          ImageFacts& facts);

// Reads the picture of an open file at its start, by the format given or (Unknown)
// the one the content shows.
FormatResult DecodeImage(CFile& file, std::string_view name, ImageFormat format, const DecodeOptions& options,
                         CRgbImage& image);

// The same, the picture handed to sink in bands (CImageCodec::DecodeBands): a BMP file
// of uncompressed rows, or a PNG file that is not interlaced, is never held whole.
FormatResult DecodeImageBands(CFile& file, std::string_view name, ImageFormat format, const DecodeOptions& options,
                              CBandSink& sink);

// Opens path once and reads its picture, the format known by content: what the
// window and every caller with a path uses. The options' defaults keep the image
// core's rules for short BMP and RAW files.
FormatResult DecodeImageFile(const char* path, CRgbImage& image, const DecodeOptions& options = {});

// Whether format can hold the picture at all (a size its header can state, a picture
// with pixels where the format needs them), so that a caller can know before it
// writes anything. Encode makes the same check.
FormatResult CheckEncodable(const CRgbImage& image, ImageFormat format);

// Writes the picture as format into file, from the file's position.
FormatResult EncodeImage(CRgbImage& image, ImageFormat format, const EncodeOptions& options, CFile& file);
