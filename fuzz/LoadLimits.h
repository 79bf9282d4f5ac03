#pragma once
// How big a picture a harness lets the readers build. Declarations within the readers'
// own limit but past these are legal but only slow the search, so harnesses skip them;
// declarations past the readers' limit still run, since they must be refused.

#include <cstdint>

// Pictures up to this many pixels are checked pixel by pixel: enough for one row
// longer than 64 KiB at 8 bits, and for many rows of short ones.
inline constexpr std::int64_t kMaxFuzzPixels = std::int64_t{1} << 17;

// Larger pictures, up to a 24-bit buffer of this size, run too and are checked at a
// sample of places: huge declared sizes over a few bytes of data, whose missing
// pixels the reader must cost neither time nor memory.
inline constexpr std::int64_t kMaxFuzzBufferBytes = std::int64_t{64} << 20;
