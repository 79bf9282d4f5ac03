#pragma once
// The picture formats the readers and writers know, how a name or a type word names
// one, and how a file's first bytes show one.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

enum class ImageFormat : std::uint8_t { Unknown, Bmp, Raw, Png, Jpeg, Pnm };

// Enough of a file's start for every signature the content test knows.
inline constexpr std::size_t kSignatureBytes = 8;

// The format a file name's extension or a type word names: the text after the last
// '.', or the whole word, in any letter case: bmp, raw, png, jpg/jpeg/jpe, pnm/ppm/pgm.
ImageFormat FormatOfName(std::string_view nameOrWord);

// The format whose signature the bytes start with; Unknown for none (RAW has none).
ImageFormat FormatOfContent(std::span<const std::uint8_t> head);

// "bmp", "raw", "png", "jpeg", "pnm" or "unknown".
const char* FormatWord(ImageFormat format);
