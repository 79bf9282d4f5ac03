#pragma once
// The picture file types talo-image reads and writes, and how a name or a --from/--to
// word names one: the core's rule for bmp and raw (the text after the last '.', in any
// case, or the whole word), and the same rule for png.

#include <string_view>

enum class FileKind { Unknown, Bmp, Raw, Png };

FileKind FileKindOfName(std::string_view nameOrWord);

// "bmp", "raw", "png" or "unknown".
const char* FileKindWord(FileKind kind);
