#pragma once
// The two BMP header records as they lie in a file: little-endian, packed, encoded and
// decoded one field at a time so that the host's layout and byte order never matter.

#include <array>
#include <cstdint>

#include "framework/core/BitmapRecords.h"

inline constexpr std::size_t kFileHeaderBytes = kBitmapFileHeaderBytes;  // 14
inline constexpr std::size_t kInfoHeaderBytes = kBitmapInfoHeaderBytes;  // 40
inline constexpr std::uint16_t kBmpSignature = 0x4D42;                   // "BM" read little-endian

using FileHeaderBytes = std::array<std::uint8_t, kFileHeaderBytes>;
using InfoHeaderBytes = std::array<std::uint8_t, kInfoHeaderBytes>;

FileHeaderBytes EncodeFileHeader(const BITMAPFILEHEADER& header);
BITMAPFILEHEADER DecodeFileHeader(const FileHeaderBytes& bytes);
InfoHeaderBytes EncodeInfoHeader(const BITMAPINFOHEADER& header);
BITMAPINFOHEADER DecodeInfoHeader(const InfoHeaderBytes& bytes);
